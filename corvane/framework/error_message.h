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

// The exception being handled (call inside a catch block), recorded by the
// collectors' convention: the message text becomes "Exception in
// <operation>, Code(HEX) = <code>", reported with code 0, the item
// "Unspecified error.", `area` as step and the message as detail.
void SetExceptionMessage(CBaseInfo& collector, const WString& operation, const WString& area);

}  // namespace corvane
