// Short English texts for the status codes the runtime and the servers
// answer, for messages that show a failure to a person.
#pragma once

#include "../wintypes.h"

namespace comrt {

// "Type mismatch." for DISP_E_TYPEMISMATCH, and so on; a code without a text
// gives "Unknown error 0x80001234.".
WString HResultText(HRESULT hr);

}  // namespace comrt
