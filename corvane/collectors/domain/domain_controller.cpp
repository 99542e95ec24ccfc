// The controller of the reported domain, as this computer's view of the
// network names it.
#include "domain_controller.h"

#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/error_message.h"
#include "platform/handles.h"

namespace corvane {

int FindDomainController(CBaseInfo& collector, WString& controller)
{
    try {
        platform::NetBuffer<WCHAR> name;
        // The null server name makes the local computer answer. The status stays in m_dwLastStatus
        // for the collector, on success as well.
        collector.m_dwLastStatus = NetGetDCName(nullptr, collector.m_strDomainName.c_str(), name.put());
        if (collector.m_dwLastStatus != NERR_Success) {
            SetErrorMessage(collector, collector.m_dwLastStatus, OLESTR("Domain controller"),
                            OLESTR("GetDomainController"), 0, WString());
            return 0;
        }
        // NetGetDCName allocates the name, so the caller gets a copy that outlives the buffer. On
        // the failure paths above, `controller` keeps its old value.
        controller = TextOf(name.get());
        return 1;
    } catch (...) {
        SetExceptionMessage(collector, OLESTR("GetDomainController"), OLESTR("Domain Summary"));
        return 0;
    }
}

int DomainInfo::GetDomainController(WString& controller) { return FindDomainController(*this, controller); }

}  // namespace corvane
