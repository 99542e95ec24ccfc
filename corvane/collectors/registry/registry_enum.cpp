/*
 * Lists the direct subkeys of one registry key, a table row for each. EnumRegistryKey only stores
 * the request; Prepare later splits the stored path, lists the key, and writes the status row. The
 * root key and key path pass between these steps as members, so the split has to come before the
 * listing. The listing handles its own failures, so the closing steps of Prepare still follow a
 * failed connection. Clearing m_bRunning stops the loop before its next subkey.
 */
#include "corvane/collectors/registry/registry_enum.h"

#include "corvane/collectors/registry/local_computer.h"
#include "corvane/collectors/registry/registry_path.h"
#include "corvane/collectors/registry/x64_registry_path.h"
#include "corvane/database/my_database.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

const WString kConnectRegistry = OLESTR("Connect to registry");
const WString kEnumerateStep = OLESTR("EnumerateRegistry");

}  // namespace

int CRegistryEnum::EnumRegistryKey(LPCWSTR serverName, LPCWSTR regPath, LPCWSTR dbName, LPCWSTR)
{
    return RunPreparation(m_pProgressDlg, [&] { StoreServerReport(PrefixedServerName(serverName), regPath, dbName); });
}

int CRegistryEnum::Prepare()
{
    // Cancel stays off while the path is split and the key is opened; EnumerateRegistry turns it
    // on once it is connected.
    m_pProgressDlg->EnableCancel(FALSE);
    InitRegistryElements();
    EnumerateRegistry();
    CBaseInfo::Prepare();  // the status row
    m_pProgressDlg->PostCloseNotice();
    return 1;
}

HKEY CRegistryEnum::RootKeyOf(const WString& rootName) { return RegistryRootOf(rootName); }

RegistryView CRegistryEnum::ViewFor(bool local, bool x64, const WString& keyPath)
{
    const size_t branch = keyPath.find(OLESTR("Wow6432Node"));
    // "SOFTWARE\Wow6432Node\Vendor" has the branch at position 9 and gets the native view on a
    // local 64-bit computer. A path that begins with the branch name is found at 0 and keeps the
    // default view.
    return local && x64 && branch != WString::npos && branch > 0 ? RegistryView::Native : RegistryView::Default;
}

void CRegistryEnum::InitRegistryElements()
{
    try {
        // Cleared before the split, so that a split that throws does not leave the root of an
        // earlier path behind.
        m_hRootKey = nullptr;
        RegistryPath path = SplitRegistryPath(m_strReportType);
        m_strRootName = std::move(path.rootName);
        m_strKeyPath = std::move(path.keyPath);
        m_hRootKey = path.root;
    } catch (...) {
        // The exception is logged and goes no further: Prepare continues with EnumerateRegistry,
        // the root key still null.
        CErrorLog().WriteError(0, CurrentExceptionText(OLESTR("InitRegistryElements")), OLESTR("InitRegistryElements"),
                               m_strSource, m_strReportType);
    }
}

int CRegistryEnum::CheckX64RegistryPath(const WString& serverText)
{
    // The namespace is needed here: inside the class the bare name finds this member, which hides
    // the free function and does not take these arguments.
    return corvane::CheckX64RegistryPath(m_strServerName, *m_pProgressDlg, serverText);
}

void CRegistryEnum::EnumerateRegistry()
{
    CRemoteRegKey key;
    MyDatabase table;
    try {
        m_strMessage = OLESTR("Collecting Registry Keys...");
        m_pProgressDlg->SetStatusText(m_strMessage);

        const bool local = IsThisComputer(m_strServerName);
        // The check runs only for the local computer. For a remote one x64 is false, and ViewFor
        // gives the default view whatever the path.
        const bool x64 = local && CheckX64RegistryPath(m_strServerName) != 0;
        const RegistryView view = ViewFor(local, x64, m_strKeyPath);

        m_dwLastStatus = static_cast<DWORD>(key.RConnect(m_strServerName.c_str(), m_hRootKey, m_strKeyPath.c_str(),
                                                         *m_pProgressDlg, 0, Settings().interactive.c_str(), view));
        // Returning leaves only the listing; Prepare still writes the status row and posts the
        // close notice.
        if (m_dwLastStatus != ERROR_SUCCESS) {
            SetErrorMessage(*this, m_dwLastStatus, kConnectRegistry, kEnumerateStep, 0, WString());
            return;
        }

        m_pProgressDlg->EnableCancel(TRUE);
        // Read once, before the loop: a count of 3 gives the range 3 and the positions 0, 1 and 2.
        // With a count of 0 the loop does not run and the table is not opened, which is why IsOpen
        // is asked before Close.
        const DWORD count = key.GetSubKeyCount();
        m_pProgressDlg->SetRange(static_cast<LONG>(count));
        for (DWORD index = 0; m_bRunning && index < count; ++index) {
            m_pProgressDlg->SetPos(static_cast<LONG>(index));
            WString name;
            key.GetSubKeyName(index, name);
            if (name.empty()) {
                // A registry key never has an empty name: the subkey could
                // not be read.  When it is simply gone (removed while the
                // list was read) the listing ends; any other failure is
                // reported once, as the key can no longer be read.
                const LONG status = key.GetLastCallStatus();
                if (status != ERROR_NO_MORE_ITEMS && status != ERROR_SUCCESS)
                    SetErrorMessage(*this, static_cast<DWORD>(status), m_strReportType, kEnumerateStep, 0, WString());
                break;
            }
            // A table that does not open fails the first row at Update,
            // which ends the listing through the handler below: one error
            // row, not one per subkey.
            if (index == 0) table.Open(m_strDbName, OLESTR("Select * from tblRegistryEnum where 1=2"), FALSE);
            ReportRow row;
            row.Text(OLESTR("Host Name"), m_strServerName)
                .Text(OLESTR("Root Key"), m_strReportType)
                .Text(OLESTR("Sub Key"), name)
                .Text(OLESTR("Key Type"), OLESTR("branch"));
            // A refused row is reported under its subkey's name and the loop goes on; only an
            // exception ends the listing from here.
            if (!AddDatabaseRow(table, row)) ReportRefusedRow(*this, name, OLESTR("tblRegistryEnum"), kEnumerateStep);
        }
        if (table.IsOpen()) table.Close();
        key.CloseKeys();
    } catch (...) {
        m_strMessage = CurrentExceptionText(kEnumerateStep);
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), kConnectRegistry, 1, m_strMessage);
    }
}

}  // namespace corvane
