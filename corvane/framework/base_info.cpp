/*
 * Carries a collector's run from its stored arguments to its closing status, with helpers for
 * buffers and the report date. RunReport blocks in the modal dialog while the collection thread
 * calls Prepare on the same object. The two threads share m_bRunning, whose value at the end
 * decides the status written.
 */
#include "base_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/wtext.h"

namespace corvane {

CBaseInfo::CBaseInfo() = default;

CBaseInfo::~CBaseInfo() = default;

void CBaseInfo::StoreServerReport(const WString& serverName, LPCWSTR reportType, LPCWSTR dbName)
{
    m_strServerName = serverName;
    m_strSource = serverName;
    m_strReportType = TextOf(reportType);
    m_strDbName = TextOf(dbName);
}

void CBaseInfo::RunReport(CProgressDlg*& progressDlg)
{
    // Declared before the dialog, so the link is cut only after the dialog
    // has waited for the collection thread.
    struct Link {
        CProgressDlg*& slot;
        ~Link() { slot = nullptr; }
    } link{progressDlg};

    CProgressDlg dialog;  // no parent window
    dialog.m_pCollector = this;
    progressDlg = &dialog;
    dialog.DoModal();
    dialog.EndDialog(1);  // ended already by the close notice: no effect
}

int CBaseInfo::Prepare()
{
    try {
        // A flag still at 1 means that nobody cancelled, giving "D" and 1; a cleared flag gives
        // "C" and 0. An exception also ends in 0.
        if (m_bRunning.load(std::memory_order_relaxed)) {
            SetStatus(OLESTR("D"));
            return 1;
        }
        SetStatus(OLESTR("C"));
        return 0;
    } catch (...) {
        m_strMessage = CurrentExceptionText(OLESTR("BaseInfo::Prepare"));
        CErrorLog().WriteError(0, m_strMessage, OLESTR("Prepare"), OLESTR(""), OLESTR(""));
    }
    return 0;
}

BYTE* CBaseInfo::ReinitializeMemoryBlock(BYTE* block, DWORD oldSize, DWORD newSize)
{
    try {
        // A size of 0 still asks for one byte, so a null answer means only that the allocation
        // failed.
        if (!block) return static_cast<BYTE*>(std::malloc(newSize ? newSize : 1));
        if (oldSize < newSize) {
            auto* grown = static_cast<BYTE*>(std::realloc(block, newSize));
            // A failed realloc leaves the old block allocated, and the caller gets only null back,
            // so it is freed here.
            if (!grown) std::free(block);
            return grown;
        }
        // The block is not shrunk: with sizes 10 and 4, bytes 4 to 9 are overwritten and all 10
        // stay allocated. Equal sizes overwrite nothing.
        std::memset(block + newSize, 0xCC, oldSize - newSize);
        return block;
    } catch (...) {
        CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("ReinitializeMemoryBlock")),
                               OLESTR("ReinitializeMemoryBlock"), OLESTR(""), OLESTR(""));
        return block;
    }
}

void CBaseInfo::FreeMemoryBlock(BYTE* block) { std::free(block); }

WString FormatReportDate(const std::tm& local)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours 0 and 12 both show as 12, and 13 as 01; AM or PM tells them apart.
    int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%02d %s, %04d %02d:%02d:%02d %s", local.tm_mday, kMonths[local.tm_mon % 12],
                  local.tm_year + 1900, hour12, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    return FromUtf8(text);
}

}  // namespace corvane
