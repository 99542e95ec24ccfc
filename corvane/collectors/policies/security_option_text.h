// The display text of one security option's current value, as the security
// configuration editor's description of the option ("Reg Values") says to
// show it: by its display type, 0 a switch, 1 a number with its unit, 2 a
// text, 3 a choice among "value|text" entries, 4 a list of texts.
#pragma once

#include <vector>

#include "platform/wintypes.h"

namespace corvane {

class CRemoteRegKey;

// `option` is the option's own key, whose value `valueName` holds the
// setting; `description` its description key.  `scratch` is the
// collector's message text, which holds the unit and the value text looked
// for on the way.
WString SecurityOptionText(CRemoteRegKey& option, CRemoteRegKey& description, const WString& valueName,
                           DWORD displayType, WString& scratch);

// The text of the choice whose value (the part before its first "|") is
// `value`; `value` itself when no choice has it.
WString ChoiceText(const std::vector<WString>& choices, const WString& value);

// A multi-string setting: its only entry; otherwise the entries that hold
// `current`, each from its first line break on (the whole entry when it has
// none), one per line, in order.
WString MultiStringText(const std::vector<WString>& entries, const WString& current);

}  // namespace corvane
