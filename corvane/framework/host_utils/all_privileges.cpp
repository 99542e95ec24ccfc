/*
 * Fills two parallel lists from one fixed table of user rights: the system names as owned
 * security-authority strings and the display texts. The lists are emptied first and the count is
 * set last, so a run that breaks off leaves both lists empty and a count of 0.
 */
#include <iterator>
#include <new>

#include "corvane/framework/host_utils.h"
#include "utility_exception.h"

namespace corvane {

namespace {

// One table row. Keeping both texts together is what makes the two output lists match by position.
struct UserRight {
    // The name the security authority knows the right by; it has to match the system's spelling
    // exactly.
    LPCWSTR systemName;
    LPCWSTR displayText;
};

// The rights in the order the privilege reports list them.
constexpr UserRight kUserRights[] = {
    {OLESTR("SeInteractiveLogonRight"), OLESTR("Log on locally.")},
    {OLESTR("SeNetworkLogonRight"), OLESTR("Access this computer from network.")},
    {OLESTR("SeBatchLogonRight"), OLESTR("Log on as a batch job.")},
    {OLESTR("SeServiceLogonRight"), OLESTR("Log on as a service.")},
    {OLESTR("SeTcbPrivilege"), OLESTR("Act as part of the operating system.")},
    {OLESTR("SeMachineAccountPrivilege"), OLESTR("Add workstations to domain.")},
    {OLESTR("SeBackupPrivilege"), OLESTR("Back up files and directories.")},
    {OLESTR("SeChangeNotifyPrivilege"), OLESTR("Bypass traverse checking.")},
    {OLESTR("SeCreatePagefilePrivilege"), OLESTR("Create a pagefile.")},
    {OLESTR("SeCreateTokenPrivilege"), OLESTR("Create a token object.")},
    {OLESTR("SeSystemtimePrivilege"), OLESTR("Change the system time.")},
    {OLESTR("SeCreatePermanentPrivilege"), OLESTR("Create permanent shared objects.")},
    {OLESTR("SeDebugPrivilege"), OLESTR("Debug programs.")},
    {OLESTR("SeRemoteShutdownPrivilege"), OLESTR("Force shutdown from a remote system.")},
    {OLESTR("SeAuditPrivilege"), OLESTR("Generate security audits.")},
    {OLESTR("SeIncreaseQuotaPrivilege"), OLESTR("Increase quotas.")},
    {OLESTR("SeIncreaseBasePriorityPrivilege"), OLESTR("Increase scheduling priority.")},
    {OLESTR("SeLoadDriverPrivilege"), OLESTR("Load and unload device drivers.")},
    {OLESTR("SeLockMemoryPrivilege"), OLESTR("Lock pages in memory.")},
    {OLESTR("SeSecurityPrivilege"), OLESTR("Manage auditing and security log.")},
    {OLESTR("SeSystemEnvironmentPrivilege"), OLESTR("Modify firmware environment values.")},
    {OLESTR("SeProfileSingleProcessPrivilege"), OLESTR("Profile single process.")},
    {OLESTR("SeSystemProfilePrivilege"), OLESTR("Profile system performance.")},
    {OLESTR("SeAssignPrimaryTokenPrivilege"), OLESTR("Replace a process-level token.")},
    {OLESTR("SeRestorePrivilege"), OLESTR("Restore files and directories.")},
    {OLESTR("SeShutdownPrivilege"), OLESTR("Shut down the system.")},
    {OLESTR("SeTakeOwnershipPrivilege"), OLESTR("Take ownership of files or other objects.")},
};
// Stops the build when a row is added or lost without this number being changed too, since callers
// are told to expect 27 rights.
static_assert(std::size(kUserRights) == 27);

// Room for more rights than the table holds, as the lists always had.
constexpr size_t kListRoom = 100;

}  // namespace

void GetAllPrivileges(std::vector<LsaString>& rights, std::vector<WString>& texts, DWORD& count)
{
    try {
        count = 0;
        rights.clear();
        texts.clear();
        try {
            // Taking the room up front means the 27 additions below never have to grow either
            // list. When it cannot be had, the function returns quietly with empty lists and no
            // log line.
            rights.reserve(kListRoom);
            texts.reserve(kListRoom);
        } catch (const std::bad_alloc&) {
            return;
        }
        for (const UserRight& right : kUserRights) {
            LsaString name;
            ToLsaString(right.systemName, name);
            // LsaString cannot be copied, only moved. The move hands over the heap text without
            // relocating it, so the string's Buffer pointer stays valid inside the list. Each pass
            // adds one entry to both lists, which keeps index i of one in step with index i of the
            // other.
            rights.push_back(std::move(name));
            texts.emplace_back(right.displayText);
        }
        // Assigned only after the last right is in, so an exception in the loop leaves the 0 from
        // the start.
        count = static_cast<DWORD>(rights.size());
    } catch (...) {
        // The lists may be partly filled at this point; clearing them keeps them in agreement with
        // the count.
        rights.clear();
        texts.clear();
        host_utils::LogCaughtException(OLESTR("GetAllPrivileges"));
    }
}

}  // namespace corvane
