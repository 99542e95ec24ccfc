// ServiceInfo: the services of one computer with their configuration and
// dependencies.
#pragma once

#include "corvane/framework/base_info.h"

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
};

}  // namespace corvane
