// Whether a computer runs a 64-bit Windows, as the registry collectors ask
// it before choosing the view a key is opened in.
#pragma once

#include "platform/wintypes.h"

namespace corvane {

class CProgressDlg;

// Reads PROCESSOR_ARCHITECTURE from the session manager's environment key of
// `serverName` (connecting quietly, reports through `progressDlg`'s
// collector) and answers non-zero unless it is "x86", letter case ignored.
// When the key cannot be opened: 0, and an error-log line "Registry key
// opening failed" with `serverText` as its step.
int CheckX64RegistryPath(const WString& serverName, CProgressDlg& progressDlg, const WString& serverText);

}  // namespace corvane
