#include "collect_data.h"

#include <atomic>

#include "corvane/framework/error_log.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"

namespace corvane {

namespace {

std::atomic<CBaseInfo*> g_currentCollector{nullptr};

}  // namespace

void SetCurrentCollector(CBaseInfo* collector) { g_currentCollector.store(collector); }

CBaseInfo* CurrentCollector() { return g_currentCollector.load(); }

UINT CollectData(LPVOID progressDialog)
{
    try {
        if (CBaseInfo* collector = CurrentCollector()) {
            collector->Prepare();
            return 0;
        }
    } catch (...) {
        try {
            CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("BaseInfo::CollectData")), OLESTR("CollectData"),
                                   OLESTR(""), OLESTR(""));
        } catch (...) {
        }
    }
    // Prepare ended through an exception (or there was nothing to run), so
    // no close notice came: post it here, or the dialog would stay open and
    // the report call would never return.  A notice Prepare did post before it failed makes this
    // one fall on an ended dialog, where it has no effect.
    static_cast<CProgressDlg*>(progressDialog)->PostCloseNotice();
    return 0;
}

}  // namespace corvane
