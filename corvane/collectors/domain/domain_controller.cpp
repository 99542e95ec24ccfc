// The controller of the reported domain, as this computer's view of the
// network names it.
#include "corvane/collectors/domain/domain_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "platform/handles.h"

namespace corvane {

int DomainInfo::GetDomainController(WString& controller)
{
    try {
        platform::NetBuffer<WCHAR> name;
        m_dwLastStatus = NetGetDCName(nullptr, m_strDomainName.c_str(), name.put());
        if (m_dwLastStatus != NERR_Success) {
            SetErrorMessage(*this, m_dwLastStatus, OLESTR("Domain controller"), OLESTR("GetDomainController"), 0,
                            WString());
            return 0;
        }
        controller = TextOf(name.get());
        return 1;
    } catch (...) {
        m_strMessage = CurrentExceptionText(OLESTR("GetDomainController"));
        SetErrorMessage(*this, 0, OLESTR("Unspecified error."), OLESTR("Domain Summary"), 1, m_strMessage);
        return 0;
    }
}

}  // namespace corvane
