// Recording a report error: one error-log line through the collector's own
// writer and one tblError row in the current output mode.  The progress
// dialog offers it for its linked collector; it uses nothing of the dialog.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

// `code` 0 means "no system status": the row then carries the step as its
// item and the caller's item as its message.  With `useDetail` non-zero the
// log line names `detail` instead of `step` (collectors pass the exception
// text of the step there).
void SetErrorMessage(CBaseInfo& collector, DWORD code, const WString& item, const WString& step, int useDetail,
                     const WString& detail);

}  // namespace corvane
