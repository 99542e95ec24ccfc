// A remote computer's service control manager over the svcctl pipe
// (Samba's public DCE/RPC client and its published svcctl call
// structures), seen through plain C++ values with Windows statuses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace samba {

class ServiceHandle;
struct ServiceHandleDeleter {
    void operator()(ServiceHandle* handle) const;
};
using ServiceHandlePtr = std::unique_ptr<ServiceHandle, ServiceHandleDeleter>;

struct ServiceEntry {
    std::u16string name, display;  // as the wire carries them (UTF-16)
    uint32_t status[7] = {};  // SERVICE_STATUS: type, state, controls, exit code, specific code, check point, wait hint
};

struct ServiceConfiguration {
    uint32_t type = 0, start = 0, errorControl = 0, tag = 0;
    std::string path, group, startName, display;
    std::vector<std::string> dependencies;
};

uint32_t OpenServiceManager(const std::string& server, uint32_t access, ServiceHandlePtr& manager);
uint32_t OpenServiceOf(ServiceHandle& manager, const std::string& name, uint32_t access, ServiceHandlePtr& service);
uint32_t ListServices(ServiceHandle& manager, uint32_t type, uint32_t state, std::vector<ServiceEntry>& services);
uint32_t GetServiceConfiguration(ServiceHandle& service, ServiceConfiguration& configuration);
void CloseService(ServiceHandlePtr handle);

}  // namespace samba
