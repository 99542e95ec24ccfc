// The computers a selection names: rows of the host application's own table
// (a plain selection or a scan profile) in database-file mode, or the rows
// of its rsEnumeration recordset in host-recordset mode.  Each named computer
// is asked for its server information (reconnecting where the settings
// allow); those that answer form the host list, in the selection's order.
#include <new>
#include <vector>

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/database/ado_calls.h"
#include "corvane/database/host_recordset.h"
#include "corvane/database/my_database.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/handles.h"
#include "platform/kernel.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

// The host list of a selection: copies of the level-101 records, each still
// pointing into the buffer NetServerGetInfo gave it, which the list owns.
class SelectedHosts {
public:
    // False when the list could not grow; it is then unchanged.
    bool Append(platform::NetBuffer<SERVER_INFO_101>& record)
    {
        try {
            m_records.reserve(m_records.size() + 1);
            m_buffers.reserve(m_buffers.size() + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
        m_records.push_back(*record.get());
        m_buffers.push_back(std::move(record));
        return true;
    }
    const SERVER_INFO_101* Records() const { return m_records.data(); }
    DWORD Count() const { return static_cast<DWORD>(m_records.size()); }

private:
    std::vector<SERVER_INFO_101> m_records;
    std::vector<platform::NetBuffer<SERVER_INFO_101>> m_buffers;
};

// The selection query of a scan option in database-file mode, with the
// values bound to its placeholders.  Names match in any letter case: the
// database compares text that way (Jet does, and the report tables declare
// it), so the query itself is plain SQL both understand.
bool SelectionQuery(enumSCANOPTION scanOption, const WString& domain, const WString& profile, WString& query,
                    std::vector<WString>& values)
{
    switch (scanOption) {
        case SELECTEDSERVERS:
            query = OLESTR("Select * from tblDomainSummaryHostsList where [Domain Name] = ?");
            values = {domain};
            return true;
        case SELECTED_SERVERS_FROM_SCAN_PROFILE:
            query = OLESTR("Select * from tblProfileComputerList where [Domain Name] = ? and [Profile Name] = ?");
            values = {domain, profile};
            return true;
        default:
            return false;
    }
}

// The text of a "Host Name" value; false for a null or non-text value.
bool HostNameOf(const VARIANT& value, WString& name)
{
    if (value.vt != VT_BSTR || !value.bstrVal) return false;
    name.assign(value.bstrVal, SysStringLen(value.bstrVal));
    return true;
}

struct VariantHolder : VARIANT {
    VariantHolder() { VariantInit(this); }
    ~VariantHolder() { VariantClear(this); }
    VariantHolder(const VariantHolder&) = delete;
    VariantHolder& operator=(const VariantHolder&) = delete;
};

// One computer of the selection: its server information joins the host
// list, or the reason it cannot is reported.
class HostStep {
public:
    HostStep(DomainInfo& info, WString errorItem, bool fileMode)
        : m_info(info), m_errorItem(std::move(errorItem)), m_fileMode(fileMode)
    {
    }

    void TakeUp(const WString& name, SelectedHosts& hosts)
    {
        m_info.m_strCurrentHost = name;
        platform::NetBuffer<SERVER_INFO_101> record;
        DWORD status = Ask(name, record);
        if (status == 0) return Add(record, hosts);
        if (status == ERROR_MORE_DATA) return Report(status, OLESTR("EnumSelectedServersInDomain-3"));
        if ((status == ERROR_ACCESS_DENIED || status == ERROR_LOGON_FAILURE) && Settings().MayReconnect()) {
            HWND owner = m_info.m_pProgressDlg ? m_info.m_pProgressDlg->GetSafeHwnd() : nullptr;
            DWORD connected = ConnectToComputer(name.c_str(), m_info.m_pszUserName, m_info.m_pszPassword, owner);
            if (connected != 0) return Report(connected, OLESTR("EnumSelectedServersInDomain-2"));
            status = Ask(name, record);
            if (status == 0) return Add(record, hosts);
            return Report(status, OLESTR("EnumSelectedServersInDomain-3"));
        }
        Report(status, OLESTR("EnumSelectedServersInDomain-1"));
    }

private:
    DWORD Ask(const WString& name, platform::NetBuffer<SERVER_INFO_101>& record)
    {
        m_info.m_dwLastStatus = NetServerGetInfo(const_cast<LMSTR>(name.c_str()), 101, record.put());
        return m_info.m_dwLastStatus;
    }
    void Add(platform::NetBuffer<SERVER_INFO_101>& record, SelectedHosts& hosts)
    {
        if (!hosts.Append(record)) {
            m_info.m_errorLog.WriteLine(OLESTR("realloc failed. GetLastError() = ") +
                                        FromUtf8(std::to_string(GetLastError())));
            return;
        }
        if (m_fileMode) m_info.m_errorLog.WriteLine(OLESTR("realloc success"));
    }
    void Report(DWORD status, const WCHAR* step) { SetErrorMessage(m_info, status, m_errorItem, step, 0, WString()); }

    DomainInfo& m_info;
    WString m_errorItem;
    bool m_fileMode;
};

}  // namespace

int DomainInfo::EnumSelectedServersInDomain(enumSCANOPTION scanOption, int kind)
{
    SelectedHosts hosts;
    MyDatabase selection;
    try {
        m_pProgressDlg->EnableCancel(FALSE);
        WString controller;
        if (!GetDomainController(controller)) return 0;

        const WString errorItem = kind == kDomainSummaryReport ? OLESTR("Summary")
                                  : kind == kShareReport       ? OLESTR("Shares")
                                                               : OLESTR("Applications");
        m_strMessage = ToLowerText(m_strDomainName);
        const bool fileMode = Settings().isMDB != 0;
        HostStep step(*this, errorItem, fileMode);

        if (fileMode) {
            WString query;
            std::vector<WString> values;
            if (!SelectionQuery(scanOption, m_strMessage, m_strScanProfileName, query, values)) {
                // No selection belongs to this option: nothing is chosen.
                SetErrorMessage(*this, ERROR_INVALID_PARAMETER, errorItem, OLESTR("EnumSelectedServersInDomain"), 0,
                                WString());
                return 1;
            }
            LONG count = 0;
            selection.Open(m_strDbName, query, values, FALSE);
            // A selection that cannot be read is no empty selection: the
            // step ends through its handler, as without a host recordset.
            if (!selection.IsOpen()) comrt::RaiseComError(E_POINTER, IID__Recordset);
            for (; !selection.IsEOF(); selection.MoveNext()) ++count;
            selection.Close();
            if (count > 0) m_pProgressDlg->SetRange(count);

            selection.Open(m_strDbName, query, values, FALSE);
            for (LONG index = 0; selection.IsOpen() && !selection.IsEOF(); selection.MoveNext(), ++index) {
                m_pProgressDlg->SetPos(index);
                VariantHolder value;
                WString name;
                if (selection.Get(OLESTR("Host Name"), &value) != 0 || !HostNameOf(value, name)) continue;
                step.TakeUp(name, hosts);
            }
            selection.Close();
        } else {
            comrt::ComPtr<_Recordset> recordset = FindHostRecordset(
                Settings().rsEnumeration, PatternItems::Numbered(OLESTR("EnumSelectedServersInDomain")));
            if (!recordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
            comrt::ThrowIfFailed(recordset->MoveFirst(), IID__Recordset);
            LONG count = 0;
            for (; !RecordsetAtEnd(recordset.Get()); ++count)
                comrt::ThrowIfFailed(recordset->MoveNext(), IID__Recordset);
            if (count > 0) m_pProgressDlg->SetRange(count);
            comrt::ThrowIfFailed(recordset->MoveFirst(), IID__Recordset);
            for (LONG index = 0; !RecordsetAtEnd(recordset.Get()); ++index) {
                m_pProgressDlg->SetPos(index);
                VariantHolder value;
                comrt::ThrowIfFailed(FieldOf(recordset.Get(), OLESTR("Host Name"))->get_Value(&value), IID_Field);
                WString name;
                if (HostNameOf(value, name)) step.TakeUp(name, hosts);
                comrt::ThrowIfFailed(recordset->MoveNext(), IID__Recordset);
            }
        }
        if (hosts.Count() > 0 && kind != kNoDomainReport)
            HandOnHostList(kind, hosts.Records(), hosts.Count(), scanOption);
    } catch (...) {
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), OLESTR("EnumSelectedServers"), 1,
                        OLESTR("Exception in EnumSelectedServersInDomain"));
    }
    if (selection.IsOpen()) selection.Close();
    return 1;
}

}  // namespace corvane
