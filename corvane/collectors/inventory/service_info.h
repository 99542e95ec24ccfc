// ServiceInfo: the services of one computer with their configuration and
// dependencies.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class ServiceInfo : public CBaseInfo {
public:
    ServiceInfo();
    // Preparation of GetServiceDetails; always 1.
    int GetServiceDetails(LPCWSTR serverName, LPCWSTR serviceType, LPCWSTR dbName);
};

}  // namespace corvane
