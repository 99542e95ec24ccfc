// ServiceInfo: the services and drivers of one computer with their
// configuration (tblServices) and each one's dependencies (tblDependencies).
#pragma once

#include "corvane/framework/base_info.h"
#include "platform/handles.h"
#include "platform/service.h"

namespace corvane {

class ServiceInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    ServiceInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;
    // Preparation of GetServiceDetails; always 1.
    int GetServiceDetails(LPCWSTR serverName, LPCWSTR serviceType, LPCWSTR dbName);

    // The collection: the manager of the server, then every service.
    void GetServiceDetails();
    // What QueryServiceConfigW needs for the service's configuration; 0 for
    // no handle or when it cannot be asked (the thread's last error then
    // says why).
    DWORD GetBytesNeededForQueryConfig(SC_HANDLE service);
    // The texts of the report's columns.
    WString GetServiceTypeString(DWORD type);
    static WString StateText(DWORD state);
    static WString StartTypeText(DWORD startType);
    static WString ErrorControlText(DWORD errorControl);

private:
    // The manager of the server, connected and asked again after an
    // access-denied or logon-failure answer (unless bstrInteractive is
    // "N"); empty after reporting why not.
    platform::ServiceHandle OpenManager();
    void ListServices(SC_HANDLE manager);
    // One service's rows; false when it could not be read (reported).
    void ReadService(SC_HANDLE manager, const ENUM_SERVICE_STATUSW& entry);
};

}  // namespace corvane
