// GetObjectPermissions for the folder and file reports: the entry lists of
// security_text, with accounts named as the reported server names them and
// failures recorded as this collector's errors.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"

namespace corvane {

namespace {

class CollectorReporter : public security_text::PermissionReporter {
public:
    CollectorReporter(ResourceInfo& collector, const WString& path) : m_collector(collector), m_path(path) {}

    WString AccountName(PSID sid) override
    {
        WString account;
        return GetAccountNameFromSid(account, m_collector.m_strServerName.c_str(), sid);
    }

    // An object whose security cannot be read gets no rows; its error row
    // says which object and why, so it is not silently missing.
    void ReadFailed(DWORD status, const WString& displayName) override
    {
        m_collector.m_strMessage = OLESTR("Permissions : ") + displayName;
        SetErrorMessage(m_collector, status, OLESTR("Permissions : ") + m_path, OLESTR("GetObjectPermissions"), 0,
                        WString());
    }

    void ExceptionCaught(std::exception_ptr exception) override
    {
        SetExceptionMessage(m_collector, OLESTR("GetObjectPermissions"), OLESTR("Folders"), exception);
    }

private:
    ResourceInfo& m_collector;
    const WString& m_path;
};

}  // namespace

int ResourceInfo::GetObjectPermissions(const WString& path, const WString& displayName, ObjectPermissions& lists,
                                       unsigned wanted)
{
    CollectorReporter reporter(*this, path);
    return security_text::GetObjectPermissions(path.c_str(), displayName.c_str(), lists, wanted, reporter);
}

}  // namespace corvane
