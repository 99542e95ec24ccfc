/*
 * Holds the built-in texts for system and network codes and provides the sorted table that finds a
 * message by its number. The static arrays are turned into lists by Messages, which adds the line
 * endings, and the MessageTable constructor sorts each list and drops repeated numbers so that
 * Find can search by halving. SystemMessages and NetworkMessages each build their table on first
 * use and hand out the same one afterwards. The two stay separate because a number may have a
 * different text in each, as 2250 does.
 */
#include "message_tables.h"

#include <algorithm>

namespace sim {

namespace {

// One built-in message. The arrays need not be in numeric order, since the MessageTable
// constructor sorts them: 80 stands after 11004 in the system list and ends up between 67 and 85.
// Within one array a number should appear once, because only its first text would survive.
struct Entry {
    // Unsigned, so HRESULTs with the top bit set sort after the plain status codes: 0x80004001
    // comes after 0x00041308. FormatMessageW looks up the full number first and strips the 0x8007
    // prefix only when that finds nothing, so an entry with the full wrapped value would take
    // precedence over the plain status.
    DWORD id;
    // Written without a final line break, which Messages appends. The text is a message template:
    // FormatMessageW expands it, so %1 and %2 in message 317 are inserts, and a literal percent
    // sign has to be written twice.
    const char16_t* text;
};

// Status codes the system reports through the system's table.
constexpr Entry kSystem[] = {
    {0, u"The operation completed successfully."},
    {1, u"Incorrect function."},
    {2, u"The system cannot find the file specified."},
    {3, u"The system cannot find the path specified."},
    {4, u"The system cannot open the file."},
    {5, u"Access is denied."},
    {6, u"The handle is invalid."},
    {8, u"Not enough storage is available to process this command."},
    {11, u"An attempt was made to load a program with an incorrect format."},
    {13, u"The data is invalid."},
    {14, u"Not enough storage is available to complete this operation."},
    {18, u"There are no more files."},
    {21, u"The device is not ready."},
    {32, u"The process cannot access the file because it is being used by another process."},
    {38, u"Reached the end of the file."},
    {50, u"The request is not supported."},
    {51, u"The remote computer is not available."},
    {53, u"The network path was not found."},
    {54, u"The network is busy."},
    {59, u"An unexpected network error occurred."},
    {64, u"The specified network name is no longer available."},
    {65, u"Network access is denied."},
    {67, u"The network name cannot be found."},
    {85, u"The local device name is already in use."},
    {86, u"The specified network password is not correct."},
    {87, u"The parameter is incorrect."},
    {111, u"The file name is too long."},
    {120, u"This function is not supported on this system."},
    {122, u"The data area passed to a system call is too small."},
    {123, u"The filename, directory name, or volume label syntax is incorrect."},
    {124, u"The system call level is not correct."},
    {126, u"The specified module could not be found."},
    {127, u"The specified procedure could not be found."},
    {161, u"The specified path is invalid."},
    {183, u"Cannot create a file when that file already exists."},
    {203, u"The system could not find the environment option that was entered."},
    {234, u"More data is available."},
    {259, u"No more data is available."},
    {267, u"The directory name is invalid."},
    {317, u"The system cannot find message text for message number 0x%1 in the message file for %2."},
    {487, u"Attempt to access invalid address."},
    {603, u"The buffer is too small."},
    {632, u"The structure size is incorrect."},
    {998, u"Invalid access to memory location."},
    {1004, u"Invalid flags."},
    {1010, u"The configuration registry key is invalid."},
    {1011, u"The configuration registry key could not be opened."},
    {1012, u"The configuration registry key could not be read."},
    {1018, u"Illegal operation attempted on a registry key that has been marked for deletion."},
    {1052, u"The requested control is not valid for this service."},
    {1058,
     u"The service cannot be started, either because it is disabled or because it has no enabled devices "
     u"associated with it."},
    {1060, u"The specified service does not exist as an installed service."},
    {1062, u"The service has not been started."},
    {1168, u"Element not found."},
    {1200, u"The specified device name is invalid."},
    {1201, u"The device is not currently connected but it is a remembered connection."},
    {1202, u"The local device name has a remembered connection to another network resource."},
    {1203,
     u"The network path was either typed incorrectly, does not exist, or the network provider is not currently "
     u"available. Please try retyping the path or contact your network administrator."},
    {1204, u"The specified network provider name is invalid."},
    {1208, u"An extended error has occurred."},
    {1210, u"The format of the specified computer name is invalid."},
    {1212, u"The format of the specified domain name is invalid."},
    {1219,
     u"Multiple connections to a server or shared resource by the same user, using more than one user name, "
     u"are not allowed. Disconnect all previous connections to the server or shared resource and try again."},
    {1222, u"The network is not present or not started."},
    {1223, u"The operation was canceled by the user."},
    {1300, u"Not all privileges or groups referenced are assigned to the caller."},
    {1301, u"Some mapping between account names and security IDs was not done."},
    {1311, u"There are currently no logon servers available to service the logon request."},
    {1313, u"A specified privilege does not exist."},
    {1317, u"The specified account does not exist."},
    {1326, u"Logon failure: unknown user name or bad password."},
    {1327, u"Logon failure: user account restriction."},
    {1332, u"No mapping between account names and security IDs was done."},
    {1337, u"The security ID structure is invalid."},
    {1338, u"The security descriptor structure is invalid."},
    {1355, u"The specified domain either does not exist or could not be contacted."},
    {1359, u"An internal error occurred."},
    {1392, u"The file or directory is corrupted and unreadable."},
    {1500, u"The event log file is corrupted."},
    {1722, u"The RPC server is unavailable."},
    {1726, u"The remote procedure call failed."},
    {1753, u"There are no more endpoints available from the endpoint mapper."},
    {1786, u"The workstation does not have a trust secret."},
    {1787,
     u"The security database on the server does not have a computer account for this workstation trust "
     u"relationship."},
    {1788, u"The trust relationship between the primary domain and the trusted domain failed."},
    {1789, u"The trust relationship between this workstation and the primary domain failed."},
    {1801, u"The printer name is invalid."},
    {1812, u"The specified image file did not contain a resource section."},
    {1813, u"The specified resource type cannot be found in the image file."},
    {1814, u"The specified resource name cannot be found in the image file."},
    {1815, u"The specified resource language ID cannot be found in the image file."},
    {2250, u"This network connection does not exist."},
    {2401, u"This network connection has files open or requests pending."},
    {2404, u"The device is in use by an active process and cannot be disconnected."},
    {6118, u"The list of servers for this workgroup is not currently available"},
    {10014, u"The system detected an invalid pointer address in attempting to use a pointer argument in a call."},
    {10022, u"An invalid argument was supplied."},
    {10091,
     u"WSAStartup cannot function at this time because the underlying system it uses to provide network "
     u"services is currently unavailable."},
    {10092, u"The Windows Sockets version requested is not supported."},
    {10093, u"Either the application has not called WSAStartup, or WSAStartup failed."},
    {11001, u"No such host is known."},
    {11002,
     u"This is usually a temporary error during hostname resolution and means that the local server did not "
     u"receive a response from an authoritative server."},
    {11004, u"The requested name is valid, but no data of the requested type was found."},
    {80, u"The file exists."},
    // COM and the Task Scheduler (HRESULTs of the system's table).
    {0x80004001, u"Not implemented"},
    {0x80004002, u"No such interface supported"},
    {0x80004005, u"Unspecified error"},
    {0x80040005, u"Need to run the object to perform this operation"},
    {0x8000FFFF, u"Catastrophic failure"},
    {0x00041300, u"The task is ready to run at its next scheduled time."},
    {0x00041301, u"The task is currently running."},
    {0x00041302, u"The task will not run at the scheduled times because it has been disabled."},
    {0x00041303, u"The task has not yet run."},
    {0x00041304, u"There are no more runs scheduled for this task."},
    {0x00041305, u"One or more of the properties that are needed to run this task on a schedule have not been set."},
    {0x00041306, u"The last run of the task was terminated by the user."},
    {0x00041307, u"Either the task has no triggers or the existing triggers are disabled or not set."},
    {0x00041308, u"Event triggers do not have set run times."},
    {0x80041309, u"Trigger not found."},
    {0x8004130A, u"One or more of the properties that are needed to run this task have not been set."},
    {0x8004130B, u"There is no running instance of the task."},
    {0x8004130C, u"The Task Scheduler Service is not installed on this computer."},
    {0x8004130D, u"The task object could not be opened."},
    {0x8004130E, u"The object is either an invalid task object or is not a task object."},
    {0x8004130F, u"No account information could be found in the Task Scheduler security database for the task "
                 u"indicated."},
    {0x80041310, u"Unable to establish existence of the account specified."},
    {0x80041311, u"Corruption was detected in the Task Scheduler security database; the database has been reset."},
    {0x80041312, u"Task Scheduler security services are available only on Windows NT."},
    {0x80041313, u"The task object version is either unsupported or invalid."},
    {0x80041314, u"The task has been configured with an unsupported combination of account settings and run time "
                 u"options."},
    {0x80041315, u"The Task Scheduler Service is not running."},
};

// The network messages (codes 2100 and up).
constexpr Entry kNetwork[] = {
    {2102, u"The workstation driver is not installed."},
    {2103, u"The server could not be located."},
    {2104, u"An internal error occurred. The network cannot access a shared memory segment."},
    {2105, u"A network resource shortage occurred."},
    {2106, u"This operation is not supported on workstations."},
    {2107, u"The device is not connected."},
    {2114, u"The Server service is not started."},
    {2115, u"The queue is empty."},
    {2116, u"The device or directory does not exist."},
    {2117, u"The operation is invalid on a redirected resource."},
    {2118, u"The name has already been shared."},
    {2119, u"The server is currently out of the requested resource."},
    {2121, u"Requested addition of items exceeds the maximum allowed."},
    {2123, u"The API return buffer is too small."},
    {2127, u"A remote API error occurred."},
    {2136, u"A general network error occurred."},
    {2138, u"The Workstation service has not been started."},
    {2139, u"The requested information is not available."},
    {2140, u"An internal Windows error occurred."},
    {2142, u"The requested API is not supported on the remote server."},
    {2184, u"The service has not been started."},
    {2220, u"The group name could not be found."},
    {2221, u"The user name could not be found."},
    {2222, u"The resource name could not be found."},
    {2223, u"The group already exists."},
    {2224, u"The account already exists."},
    {2226, u"This operation is only allowed on the primary domain controller of the domain."},
    {2250, u"The network connection could not be found."},
    {2273, u"The message alias could not be found on the network."},
    {2310, u"This shared resource does not exist."},
    {2311, u"The device is not shared."},
    {2312, u"A session does not exist with that computer name."},
    {2314, u"There is not an open file with that identification number."},
    {2351, u"This computer name is invalid."},
    {2453, u"Could not find domain controller for this domain."},
};

// Copies the half-open range from begin up to, but not including, end, keeping its order; an empty
// range gives an empty list. Sorting and dropping repeats are left to the MessageTable
// constructor, which both callers pass the result to.
std::vector<std::pair<DWORD, WString>> Messages(const Entry* begin, const Entry* end)
{
    std::vector<std::pair<DWORD, WString>> messages;
    // Each text ends in a line break, as message table texts customarily do, and callers of
    // FormatMessageW see it: message 5 comes back as "Access is denied." plus CR and LF, 19
    // characters. With FORMAT_MESSAGE_MAX_WIDTH_MASK the pair becomes a single space. An entry
    // that carried its own break would end in two.
    for (const Entry* entry = begin; entry != end; ++entry)
        messages.emplace_back(entry->id, WString(entry->text) + u"\r\n");
    return messages;
}

}  // namespace

// Takes messages in any order and leaves them in rising order with each number once, which is what
// Find depends on. MessageResources::Add relies on this too: it appends new messages behind those
// of an existing table and passes the mixture here. The sort has to be stable, because an ordinary
// sort could put either of two equal numbers first. Given 5 "A", 3 "B", 5 "C", it yields 3 "B", 5
// "A", 5 "C", and the step below keeps "A".
MessageTable::MessageTable(std::vector<std::pair<DWORD, WString>> messages) : m_messages(std::move(messages))
{
    // A message given twice (overlapping blocks of a message DLL) keeps its
    // first text, as the resource's own lookup finds the first block.
    std::stable_sort(m_messages.begin(), m_messages.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // std::unique compares neighbours only, so it works here because the sort has already brought
    // equal numbers together. It keeps the first of each group, moves the kept entries forward and
    // returns the new end; the erase cuts off what is left behind, whose contents are unspecified
    // and would break the order Find needs.
    m_messages.erase(std::unique(m_messages.begin(), m_messages.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     m_messages.end());
}

// Returns null when the table has no such number, which FormatMessageW turns into
// ERROR_MR_MID_NOT_FOUND. The pointer refers to the table's own text, so it is good only while the
// table lives. For a module's messages FormatMessageW therefore keeps the shared resources until
// it has copied the text.
const WString* MessageTable::Find(DWORD id) const
{
    // Gives the first entry whose number is not below the wanted one. The comparison must order
    // entries the same way as the constructor's sort, or the halving would skip entries that are
    // present.
    auto found = std::lower_bound(m_messages.begin(), m_messages.end(), id,
                                  [](const auto& entry, DWORD wanted) { return entry.first < wanted; });
    // The position found may belong to a higher number: in the system table 7 lands on 8, and the
    // comparison turns that into null. A number above the last one, such as 3000 in the network
    // table, lands on the end, which must be ruled out before the entry is read.
    return found != m_messages.end() && found->first == id ? &found->second : nullptr;
}

// The table behind FORMAT_MESSAGE_FROM_SYSTEM. FormatMessageW may ask it twice for one message,
// first with the number as given and then with the low 16 bits of a wrapped status: 0x80070005 is
// not listed, so the text of 5 is used.
const MessageTable& SystemMessages()
{
    // Built on the first call, once even when several threads arrive together, and kept until the
    // process ends, so the reference and the texts found through it stay valid between calls.
    static const MessageTable table(Messages(std::begin(kSystem), std::end(kSystem)));
    return table;
}

// Returns shared ownership where SystemMessages returns a reference, because MessageResources
// stores its tables as shared pointers. NetworkMessageResources adds this one as its English
// (United States) table, so these texts are reached through a module and not through the system's
// table.
std::shared_ptr<const MessageTable> NetworkMessages()
{
    // Made once, on the first call. Later calls copy only the pointer, so holders read the same
    // table, which is const and needs no lock for reading.
    static const auto table = std::make_shared<const MessageTable>(Messages(std::begin(kNetwork), std::end(kNetwork)));
    return table;
}

}  // namespace sim
