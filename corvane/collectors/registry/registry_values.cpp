// The values of one key: one tblRegistry row per value, with its data as
// text for the types the report shows.
#include <vector>

#include "corvane/collectors/registry/local_computer.h"
#include "corvane/collectors/registry/registry_enum.h"
#include "corvane/collectors/registry/registry_info.h"
#include "corvane/collectors/registry/x64_registry_path.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/decimal_text.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

const WCHAR kValuesTable[] = OLESTR("tblRegistry");
const WCHAR kValuesArea[] = OLESTR("Registry Key Value(s)");

}  // namespace

// The type picks the reader. A type without a case gives an empty text, and the caller then leaves
// the data column unset.
WString CRegistryInfo::ValueText(CRemoteRegKey& key, const WString& name, LONG type)
{
    WString text;
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            key.GetStringValue(name.c_str(), text);  // as stored, not expanded
            break;
        case REG_BINARY:
            // The data itself is not read; this fixed text only shows that the value is binary.
            text = OLESTR("<Binary Value>");
            break;
        case REG_DWORD: {
            DWORD number = 0;
            key.GetDwordValue(name.c_str(), number);
            // The number is shown as signed: 0xFFFFFFFF comes out as -1, and 2147483647 is the
            // largest that stays positive.
            text = DecimalText(static_cast<int>(number));
            break;
        }
        case REG_MULTI_SZ: {
            std::vector<WString> strings;
            key.GetMultiStringValues(name.c_str(), strings);
            // Each string is followed by the separator, the last one too: "a" and "b" give "a; b;
            // ", and an empty list gives an empty text.
            for (const WString& string : strings) text += string + OLESTR("; ");
            break;
        }
        default:
            break;
    }
    return text;
}

void CRegistryInfo::CollectRegKeyValue()
{
    CRemoteRegKey key;
    MyDatabase table;
    try {
        m_strMessage = OLESTR("Collecting Registry Key Value for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);

        const bool local = IsThisComputer(m_strServerName);
        const bool x64 = local && CheckX64RegistryPath(m_strServerName, *m_pProgressDlg, m_strServerName) != 0;
        // The view comes from the same rule as the subkey listing, so both reports open a given
        // path in the same view.
        const RegistryView view = CRegistryEnum::ViewFor(local, x64, m_strKeyPath);
        m_dwLastStatus = static_cast<DWORD>(key.RConnect(m_strServerName.c_str(), m_hRootKey, m_strKeyPath.c_str(),
                                                         *m_pProgressDlg, 0, Settings().interactive.c_str(), view));
        if (m_dwLastStatus != ERROR_SUCCESS) {
            m_strMessage = OLESTR("Key Values : ") + m_strReportType;
            SetErrorMessage(*this, m_dwLastStatus, m_strMessage, OLESTR("CollectRegKeyValue-1"), 0, WString());
            return;
        }

        const DWORD count = key.GetValueCount();
        // A key without values opens no table, hence the IsOpen test before Close.
        if (count > 0) table.Open(m_strDbName, OLESTR("Select * from tblRegistry where 1=2"), FALSE);
        // Cancel ends the list after the value in hand.
        for (DWORD index = 0; m_bRunning && index < count; ++index) {
            WString name;
            key.GetValueName(index, name);
            const LONG type = key.GetValueType(name.c_str());
            // GetValueType returns the type, so a failure has to be read from the key's last
            // status.
            if (key.GetLastStatus() != ERROR_SUCCESS) {
                m_strMessage = OLESTR("Key Value: ") + m_strReportType;
                SetErrorMessage(*this, static_cast<DWORD>(key.GetLastStatus()), m_strMessage,
                                OLESTR("CollectRegKeyValue-2"), 0, WString());
                // Leaves the loop and not the method, so that the table and the key are still
                // closed below.
                break;
            }
            // Stored column by column; a table that does not open fails the
            // first row at its first save, which ends the list through the
            // handler below.
            const WString valueName = name.empty() ? WString(OLESTR("(Default)")) : name;
            // From here on two names are in use: the row and its error report take valueName,
            // while the registry is asked by `name`, which is empty for the key's default value.
            PendingRow row(table);
            row.Text(OLESTR("Host Name"), m_strServerName)
                .Text(OLESTR("Domain Name"), m_strDomainName)
                .Text(OLESTR("Key Path"), m_strReportType);
            // The identifying columns are saved first, then the name, then the data. If either of
            // the first two saves fails, the value's data is not read at all.
            if (row.Save() && row.SaveText(OLESTR("Value Name"), valueName)) {
                const WString text = ValueText(key, name, type);
                // A value without text to show keeps its row, with the name but no data.
                if (!text.empty()) row.Text(OLESTR("Value Data"), text);
                row.Save();
            }
            // Asked once after all the saves, so a value gives at most one report, whichever
            // column was refused.
            if (row.Failed()) ReportRefusedRow(*this, valueName, kValuesTable, kValuesArea);
        }
        if (table.IsOpen()) table.Close();
        key.CloseKeys();
    } catch (...) {
        // The exception stops here, so a domain run goes on to its next server.
        SetExceptionMessage(*this, OLESTR("CollectRegKeyValue"), kValuesArea);
    }
}

}  // namespace corvane
