// The collection thread's procedure and the module's current collector: the
// collector of the run being shown.  One run at a time can be shown per
// module; a second dialog going modal replaces the current collector.
#pragma once

#include "corvane/framework/base_info.h"
#include "platform/wintypes.h"

namespace corvane {

void SetCurrentCollector(CBaseInfo* collector);
CBaseInfo* CurrentCollector();

// Runs Prepare of the current collector; `progressDialog` is the
// CProgressDlg that started the thread.  Exit code 0.
UINT CollectData(LPVOID progressDialog);

}  // namespace corvane
