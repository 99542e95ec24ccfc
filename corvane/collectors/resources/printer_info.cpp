// The printers report ("Printers"): every printer the server holds, read at
// level 2 and written to tblPrinter.
//
// The printer list is asked for with room for one record; a server with
// more to tell answers ERROR_INSUFFICIENT_BUFFER with the bytes it needs,
// and the list is asked for once more with a buffer of that size.  A text
// the server leaves out (a printer it does not share has no share name) is
// written as an empty text.
#include <vector>

#include "corvane/collectors/resources/resource_info.h"
#include "corvane/collectors/resources/resource_table.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/printing.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

const WCHAR kPrinterArea[] = OLESTR("Printer Information");

}  // namespace

void ResourceInfo::GetPrinterInfo()
{
    try {
        m_strMessage = OLESTR("Collecting Printer resources for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);

        WString server = m_strServerName;  // two backslashes and the name
        std::vector<BYTE> buffer(sizeof(PRINTER_INFO_2W));
        DWORD needed = 0;
        DWORD count = 0;
        auto list = [&] {
            return EnumPrintersW(PRINTER_ENUM_NAME, server.data(), 2, buffer.data(), static_cast<DWORD>(buffer.size()),
                                 &needed, &count);
        };
        if (!list()) {
            DWORD status = GetLastError();
            const WCHAR* step = OLESTR("GetPrinterInfo-1");
            if (status == ERROR_INSUFFICIENT_BUFFER) {
                buffer.assign(needed, 0);
                status = list() ? ERROR_SUCCESS : GetLastError();
                step = OLESTR("GetPrinterInfo-2");
            }
            if (status != ERROR_SUCCESS) {
                m_dwLastStatus = status;
                SetErrorMessage(*this, status, kPrinterArea, step, 0, WString());
                return;
            }
        }

        m_pProgressDlg->SetRange(static_cast<LONG>(count));
        m_pProgressDlg->EnableCancel(TRUE);
        ResourceTable table(*this, OLESTR("tblPrinter"), OLESTR("GetPrinterInfo"), kPrinterArea);
        table.TakeRecordset();
        const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        for (DWORD i = 0; m_bRunning && i < count; ++i) {
            const PRINTER_INFO_2W& printer = printers[i];
            const WString name = TextOf(printer.pPrinterName);
            ReportRow row;
            row.Text(OLESTR("Host Name"), m_strServerName)
                .Text(OLESTR("Printer Name"), name)
                .Text(OLESTR("Port Name"), TextOf(printer.pPortName))
                .Text(OLESTR("Share Name"), TextOf(printer.pShareName))
                .Text(OLESTR("Driver Name"), TextOf(printer.pDriverName));
            if (!table.Write(row, name)) break;
            m_pProgressDlg->SetPos(static_cast<LONG>(i));
        }
        table.Close();
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetPrinterInfo-2"), kPrinterArea);
    }
}

}  // namespace corvane
