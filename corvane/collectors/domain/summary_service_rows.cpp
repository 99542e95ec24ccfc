// The domain summary's service rows: which web, mail, telnet and FTP
// services a computer runs.  Servers are asked about each service by name;
// workstations get texts that depend on their Windows version, and are only
// asked about FTP when they run the web service.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "platform/kernel.h"
#include "platform/wtext.h"

namespace corvane {

namespace {

struct ServerService {
    const WCHAR* name;
    const WCHAR* text;
    const WCHAR* deniedItem;  // null: a failure is not reported
    const WCHAR* deniedStep;
};
constexpr ServerService kServerServices[] = {
    {OLESTR("IISADMIN"), OLESTR("Running with : IIS"), OLESTR("IIS information"), OLESTR("PrepareDomainSummary-18")},
    {OLESTR("MSExchangeSA"), OLESTR("Running with : Microsoft Exchange Server"), OLESTR("Exchange Server information"),
     OLESTR("PrepareDomainSummary-19")},
    {OLESTR("W3SVC"), OLESTR("Running with : TCP service"), nullptr, nullptr},
    {OLESTR("TLNTSVR"), OLESTR("Running with : TELNET service"), nullptr, nullptr},
    {OLESTR("MSFTPSVC"), OLESTR("Running with : FTP service"), nullptr, nullptr},
};

bool SameService(LPCWSTR a, const WCHAR* b) { return ToLowerText(TextOf(a)) == ToLowerText(b); }

}  // namespace

void DomainInfo::StoreServiceRows(MyDatabase& table, const SERVER_INFO_101& host)
{
    const WString& name = m_strCurrentHost;
    auto store = [&](const WString& text) { StoreHostAttributeInDB(table, m_strDomainName, name, text); };

    if (host.sv101_type & (SV_TYPE_SERVER_NT | SV_TYPE_DOMAIN_CTRL | SV_TYPE_DOMAIN_BAKCTRL)) {
        for (const ServerService& service : kServerServices) {
            if (IsService(name.c_str(), service.name) == 1) {
                store(service.text);
                continue;
            }
            const DWORD code = GetLastError();
            if (service.deniedItem && code == ERROR_ACCESS_DENIED)
                SetErrorMessage(*this, code, service.deniedItem, service.deniedStep, 0, WString());
        }
        return;
    }

    // A workstation: FTP is asked about only when the web service runs.
    struct WorkstationCheck {
        const WCHAR* name;
        const WCHAR* deniedItem;
        const WCHAR* deniedStep;
    };
    auto check = [&](const WorkstationCheck& service) {
        WString text;
        const DWORD result = CheckWorkstationForService(host, service.name, text);
        if (result == ERROR_SUCCESS)
            store(text);
        else if (result == ERROR_ACCESS_DENIED)
            SetErrorMessage(*this, result, service.deniedItem, service.deniedStep, 0, WString());
        return result;
    };
    if (check({OLESTR("W3SVC"), OLESTR("TCP information"), OLESTR("PrepareDomainSummary-21")}) == ERROR_SUCCESS)
        check({OLESTR("MSFTPSVC"), OLESTR("FTP information"), OLESTR("PrepareDomainSummary-22")});
    check({OLESTR("IISADMIN"), OLESTR("IIS information"), OLESTR("PrepareDomainSummary-20")});
}

DWORD DomainInfo::CheckWorkstationForService(const SERVER_INFO_101& host, LPCWSTR serviceName, WString& text)
{
    text.clear();
    try {
        if (IsService(host.sv101_name, serviceName) != 1) return GetLastError();

        const DWORD major = host.sv101_version_major;
        const DWORD minor = host.sv101_version_minor;
        WString prefix;
        WString label;
        if (major == 4) {
            prefix = OLESTR("Running with : ");
            // NT 4 workstations ran the Personal Web Server, not IIS.
            if (SameService(serviceName, OLESTR("IISADMIN"))) label = OLESTR("PWS");
        } else if (major == 5 && (minor == 0 || minor == 1)) {
            prefix = OLESTR("Running with : ");
        } else if (major == 6) {
            prefix = OLESTR("Running With : ");
        }
        if (label.empty()) {
            if (SameService(serviceName, OLESTR("IISADMIN")))
                label = OLESTR("IIS");
            else if (SameService(serviceName, OLESTR("MSFTPSVC")))
                label = OLESTR("FTP service");
            else if (SameService(serviceName, OLESTR("W3SVC")))
                label = OLESTR("TCP service");
        }
        text = prefix + label;
    } catch (...) {
        m_errorLog.WriteLine(OLESTR("Exception in CheckWorkstationForService"));
        text.clear();
        // Not 0: an empty text must not read as a service found.
        const DWORD code = ExceptionCode(std::current_exception());
        return code != ERROR_SUCCESS ? code : kCppExceptionCode;
    }
    return ERROR_SUCCESS;
}

}  // namespace corvane
