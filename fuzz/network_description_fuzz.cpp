// The network description loader: any text is either a network or a
// LoadError naming the source and where it went wrong; nothing else may
// come out of it (no other exception, no crash, no endless loop).  File
// names in the text start from the current folder, which fuzz.sh makes an
// empty one.
#include <string>

#include "fuzz_support.h"
#include "platform/sim/network.h"

// Hands each input to the loader in memory, without a scratch file. Nothing is kept between calls
// here, so a crashing input can be run again on its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Catches LoadError and nothing wider. Any other exception, such as a std::out_of_range or
    // std::bad_alloc from deep inside the loader, leaves this function uncaught and ends the
    // process, which libFuzzer reports as a crash. A catch-all here would hide the very failures
    // the harness looks for.
    try {
        // The second argument is the name the loader is to use for the text in its messages, and
        // it must stay the same as the prefix tested below. Whatever the loader returns is dropped
        // at once: the harness checks that loading ends properly, not what the network holds, so a
        // text that is accepted but misread goes unnoticed here.
        sim::ParseNetwork(fuzz::Text(data, size), "fuzz.json");
    } catch (const sim::LoadError& error) {
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test. A message such as "fuzz.json: bad value" gives 0 and passes; "bad value in
        // fuzz.json" gives npos and stops the run. The test covers the source name alone; what
        // follows it, including the place of the fault, is not checked.
        if (std::string(error.what()).rfind("fuzz.json", 0) != 0)
            fuzz::Broken(std::string("a refusal that does not name the source: ") + error.what());
    }
    // Accepted and refused texts both answer 0, which lets libFuzzer keep either in its corpus
    // when it reaches new code. Refused texts are worth keeping, since each can lead to another
    // error path.
    return 0;
}

namespace fuzz {

// Small descriptions, each with one computer that has one section as the
// sample network has it, and the sample's domains with their accounts and
// policies.
std::vector<Seed> Seeds()
{
    // A fragment, not a document: one key with its array and no braces around it, which the loop
    // at the end supplies. It declares every domain that the computers below name, so a computer
    // added there with another domain needs an entry here too if it is to refer to a declared one.
    // It covers three forms: a domain with a SID, domains with just a name, and a workgroup. It is
    // a std::string so that the loop can join literals to it with +.
    const std::string domains = R"json("domains": [{"name": "CORP", "sid": "S-1-5-21-1844237615-1004336348-725345543"}, {"name": "SALES"},
{"name": "LEGACYNT"}, {"name": "HOMENET", "workgroup": true}])json";
    // Each entry's bytes are one computer object, not yet a whole description. The json delimiter
    // is needed because some texts hold a parenthesis followed by a quote, as in "WAN Miniport
    // (PPTP)", which would end a plain raw string early. Raw strings keep backslashes as written,
    // so the doubled ones reach the loader as JSON escapes: CORP\\sqladmin is read as
    // CORP\sqladmin. Line breaks may fall between JSON tokens but not inside a quoted text, where
    // JSON does not allow them. Computer names may repeat, since each entry ends up in its own
    // description.
    const std::vector<Seed> computers = {
        {"access.json", R"json({"name": "CORPSQL01", "domain": "CORP", "version": "6.2", "type": ["WORKSTATION", "SERVER", "NT",
"SERVER_NT", "POTENTIAL_BROWSER", "BACKUP_BROWSER", "SQLSERVER"], "access": {"denial": 5,
"credentials": [{"user": "CORP\\sqladmin", "password": "Ledger!2012"}]}})json"},
        {"accounts.json", R"json({"name": "SALESPC01", "domain": "SALES", "version": "5.0", "accounts": [{"name": "SalesAdmin", "rid": 500},
{"name": "Visitor", "rid": 501}], "type": ["WORKSTATION", "SERVER", "NT", "POTENTIAL_BROWSER"]})json"},
        {"addresses.json", R"json({"name": "MEDIA", "domain": "HOMENET", "version": "6.1", "type": ["WORKSTATION", "SERVER", "NT",
"POTENTIAL_BROWSER", "MASTER_BROWSER"], "addresses": []})json"},
        {"architecture.json", R"json({"name": "CORPDC01", "domain": "CORP", "version": "5.2", "type": ["WORKSTATION", "SERVER", "NT",
"SERVER_NT", "DOMAIN_CTRL", "TIME_SOURCE", "MASTER_BROWSER", "DOMAIN_MASTER"], "architecture": "x86"})json"},
        {"builtinGroups.json", R"json({"name": "CORPFS01", "domain": "CORP", "version": "6.0", "type": ["WORKSTATION", "SERVER", "NT",
"SERVER_NT", "POTENTIAL_BROWSER", "BACKUP_BROWSER"],
"builtinGroups": {"Administrators": ["CORPFS01\\Administrator", "CORP\\Domain Admins", "CORP\\jsmith"],
"Backup Operators": ["backup"]}})json"},
        {"eventLogs.json", R"json({"name": "CORPFS01", "domain": "CORP", "version": "6.0", "type": ["WORKSTATION", "SERVER", "NT",
"SERVER_NT", "POTENTIAL_BROWSER", "BACKUP_BROWSER"], "eventLogs": {"Security": {"denied": true,
"records": [{"id": 4624, "type": "auditSuccess", "source": "Microsoft-Windows-Security-Auditing"}]}}})json"},
        {"faults.json", R"json({"name": "CORPWS03", "domain": "CORP", "version": "6.3", "type": ["WORKSTATION", "SERVER", "NT",
"POTENTIAL_BROWSER"], "faults": [{"operation": "RegConnectRegistryW", "status": 1722}]})json"},
        {"ipsecPolicies.json", R"json({"name": "CORPDC01", "domain": "CORP", "version": "5.2",
"ipsecPolicies": [{"name": "Server (Request Security)",
"description": "For all IP traffic, always request security using Kerberos trust. Allow unsecured communication with clients that do not respond to request.",
"id": "{72385230-70FA-11D1-864C-14A300000000}"}, {"name": "Client (Respond Only)",
"description": "Communicate normally (unsecured). Use the default response rule to negotiate with servers that request security. Only the requested protocol and port traffic with that server is secured.",
"id": "{72385236-70FA-11D1-864C-14A300000000}"}, {"name": "Secure Server (Require Security)",
"description": "For all IP traffic, always require security using Kerberos trust. Do NOT allow unsecured communication with untrusted clients.",
"id": "{7238523C-70FA-11D1-864C-14A300000000}"}, {"name": "All IP Traffic", "class": "ipsecFilter",
"description": "Matches all IP packets from this computer to any other computer, except broadcast, multicast, Kerberos, RSVP and ISAKMP (IKE).",
"id": "{7238523A-70FA-11D1-864C-14A300000000}"}, {"name": "Request Security (Optional)",
"class": "ipsecNegotiationPolicy",
"description": "Accepts unsecured communication, but requests clients to establish trust and security methods.",
"id": "{72385233-70FA-11D1-864C-14A300000000}"}], "type": ["WORKSTATION", "SERVER", "NT", "SERVER_NT",
"DOMAIN_CTRL", "TIME_SOURCE", "MASTER_BROWSER", "DOMAIN_MASTER"]})json"},
        {"messageFiles.json", R"json({"name": "CORPAPP01", "domain": "CORP", "version": "6.3", "type": ["WORKSTATION", "SERVER", "NT",
"SERVER_NT", "POTENTIAL_BROWSER", "BACKUP_BROWSER"],
"messageFiles": {"%SystemRoot%\\System32\\netevent.dll": {"messages": {"0x40001B7C": "The %1 service entered the %2 state.",
"0xC0001B7A": "The %1 service terminated unexpectedly.  It has done this %2 time(s).",
"0x80001775": "The Event log service was started.", "0x80001776": "The Event log service was stopped.",
"0xC0001069": "The system detected an address conflict for IP address %1 with the system having network hardware address %2.%nNetwork operations on this system may be disrupted as a result."}},
"%SystemRoot%\\System32\\iphlpsvc.dll": {"messages": {"0x40000BB8": "The IP Helper service started."}},
"C:\\Program Files\\Ledger\\ledgermsg.dll": {"messages": {"0x40000064": "Ledger posted batch %1 (%2 entries).",
"0x80000065": "Ledger can't reach the database %1: %2 of the pool is in use.", "1": "Posting",
"2": "Database"}}, "%SystemRoot%\\System32\\adtschema.dll": {"messages": {"0x1": "Audit schema."}},
"%SystemRoot%\\System32\\msobjs.dll": {"messages": {"4624": "An account was successfully logged on.%n%nAccount Name:%t%1%nLogon Type:%t%2",
"4625": "An account failed to log on.%n%nAccount Name:%t%1%nFailure Reason:%t%2", "12544": "Logon"}}}})json"},
        {"policy.json", R"json({"name": "SALESPC01", "domain": "SALES", "version": "5.0", "policy": {"password": {"minimumLength": 7,
"maximumAge": 3628800, "history": 3}, "lockout": {"duration": 0, "window": 90, "threshold": 10},
"audit": {"logon": "both", "objectAccess": "failure", "system": "both"}}, "type": ["WORKSTATION", "SERVER",
"NT", "POTENTIAL_BROWSER"]})json"},
        {"rasConnections.json", R"json({"name": "ADMINWS", "domain": "CORP", "version": "6.1", "type": ["WORKSTATION", "SERVER", "NT",
"POTENTIAL_BROWSER"], "rasConnections": [{"entry": "CORP VPN", "deviceType": "vpn",
"deviceName": "WAN Miniport (PPTP)"}]})json"},
        {"reachable.json", R"json({"name": "CORPVISTA", "domain": "CORP", "version": "6.0", "type": ["WORKSTATION", "SERVER", "NT",
"POTENTIAL_BROWSER"], "reachable": false})json"},
        {"registry.json", R"json({"name": "CORPWS02", "domain": "CORP", "version": "6.2", "type": ["WORKSTATION", "SERVER", "NT",
"POTENTIAL_BROWSER"],
"registry": {"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion": {"written": "2013-05-02T09:15:00Z",
"values": {"SystemRoot": "C:\\Windows", "CurrentVersion": "6.2", "CurrentBuildNumber": "9200",
"ProductName": "Windows 8 Enterprise", "InstallDate": {"dword": 1359712800},
"RegisteredOwner": "Corvane Ltd."}}}})json"},
        {"rights.json", R"json({"name": "NTWKS01", "domain": "LEGACYNT", "version": "4.0",
"rights": {"SeInteractiveLogonRight": ["Administrators", "Everyone"],
"SeShutdownPrivilege": ["Administrators"]}, "type": ["WORKSTATION", "SERVER", "NT"]})json"},
        {"savedLogs.json", R"json({"name": "CORPAPP01", "domain": "CORP", "version": "6.3", "type": ["WORKSTATION", "SERVER", "NT",
"SERVER_NT", "POTENTIAL_BROWSER", "BACKUP_BROWSER"],
"savedLogs": {"C:\\Logs\\System-2014-04.evt": {"records": [{"id": "0x80001775", "source": "EventLog",
"generated": "2014-04-01T06:00:00Z", "number": 4211}, {"id": "0x40001B7C",
"source": "Service Control Manager", "strings": ["Windows Update", "stopped"],
"generated": "2014-04-08T03:00:10Z"}, {"id": "0x80001776", "source": "EventLog",
"generated": "2014-04-30T23:59:00Z"}]}}})json"},
        {"securityOptions.json", R"json({"name": "SALESPC01", "domain": "SALES", "version": "5.0",
"securityOptions": [{"place": "MACHINE/System/CurrentControlSet/Control/Lsa/RestrictAnonymous",
"displayName": "Additional restrictions for anonymous connections", "displayType": "choice",
"choices": ["0|None. Rely on default permissions", "1|Do not allow enumeration of SAM accounts and shares",
"2|No access without explicit anonymous permissions"], "value": 1},
{"place": "MACHINE/System/CurrentControlSet/Services/Rdr/Parameters/EnablePlainTextPassword",
"displayName": "Send unencrypted password to connect to third-party SMB servers", "displayType": "boolean",
"value": 0}], "type": ["WORKSTATION", "SERVER", "NT", "POTENTIAL_BROWSER"]})json"},
        {"services.json", R"json({"name": "NTPDC", "domain": "LEGACYNT", "version": "4.0", "type": ["WORKSTATION", "SERVER", "NT",
"SERVER_NT", "DOMAIN_CTRL", "MASTER_BROWSER"], "services": [{"name": "Netlogon"}]})json"},
        {"shares.json", R"json({"name": "CORPSQL01", "domain": "CORP", "version": "6.2", "type": ["WORKSTATION", "SERVER", "NT",
"SERVER_NT", "POTENTIAL_BROWSER", "BACKUP_BROWSER", "SQLSERVER"], "shares": [{"name": "Backups",
"path": "E:\\Backups", "remark": "Database dumps"}]})json"},
        {"standardKeys.json", R"json({"name": "ADMINWS", "domain": "CORP", "version": "6.1", "type": ["WORKSTATION", "SERVER", "NT",
"POTENTIAL_BROWSER"], "standardKeys": true})json"},
        {"systemRoot.json", R"json({"name": "SALESDC", "domain": "SALES", "version": "5.0", "type": ["WORKSTATION", "SERVER", "NT",
"SERVER_NT", "DOMAIN_CTRL", "TIME_SOURCE", "MASTER_BROWSER", "DOMAIN_MASTER"], "systemRoot": "C:\\WINNT"})json"},
        {"tasks.json", R"json({"name": "CORPDC02", "tasks": {"scheduler": "stopped"}, "domain": "CORP", "version": "6.1",
"type": ["WORKSTATION", "SERVER", "NT", "SERVER_NT", "DOMAIN_BAKCTRL", "TIME_SOURCE", "BACKUP_BROWSER"]})json"},
    };
    // These are complete descriptions and skip the wrapping below. The first has no keys at all.
    // The second has no domains section: one computer names no domain and the other names one that
    // is declared nowhere. The third holds what the short fragment leaves out, with several
    // spellings of one setting: maximumAge as a number and as "never", a lockout duration as a
    // number and as "untilUnlocked", logonHours by day and as "none". It also refers forward, as
    // CORP trusts SALES and has a SALES group as a member before SALES is described, and it grants
    // a right to a SID whose last number matches no account listed.
    std::vector<Seed> seeds = {
        {"empty.json", "{}"},
        {"workgroup.json", R"json({"computers": [{"name": "A"}, {"name": "B", "domain": "WORKGROUP"}]})json"},
        {"domains.json", R"json({"local": "ADMINWS", "logon": {"user": "CORP\\auditor", "password": "Audit#2013", "prompt": "decline"},
"domains": [{"name": "CORP", "sid": "S-1-5-21-1844237615-1004336348-725345543",
"policy": {"password": {"minimumLength": 8, "maximumAge": 7776000, "minimumAge": 86400, "history": 24},
"lockout": {"duration": 1800, "window": 1800, "threshold": 5}, "audit": {"accountLogon": "both",
"accountManagement": "success", "directoryServiceAccess": "failure", "logon": "both",
"policyChange": "success", "privilegeUse": "failure", "system": "success"}}, "trusts": ["SALES",
"LEGACYNT"], "accounts": [{"name": "auditor", "rid": 1104, "fullName": "Network Auditor",
"comment": "Runs the inventory reports", "passwordAge": 1209600, "lastLogon": "2013-05-02T08:55:00Z",
"lastLogoff": "2013-05-01T17:30:00Z", "logons": 412, "passwordNeverExpires": true}, {"name": "jsmith",
"rid": 1105, "fullName": "John Smith", "comment": "Accounts", "homeDir": "\\\\CORPFS01\\home\\jsmith",
"scriptPath": "logon.cmd", "profile": "\\\\CORPFS01\\profiles\\jsmith", "workstations": "CORPWS02,CORPXP01",
"passwordAge": 3888000, "lastLogon": "2013-05-02T07:42:00Z", "lastLogoff": "2013-05-01T16:58:00Z",
"logons": 1877, "badPasswordCount": 1, "logonHours": {"Monday": "7-19", "Tuesday": "7-19",
"Wednesday": "7-19", "Thursday": "7-19", "Friday": "7-17"}, "logonServer": "\\\\CORPDC01"},
{"name": "mjones", "rid": 1106, "fullName": "Mary Jones", "comment": "On leave until September",
"passwordAge": 10368000, "lastLogon": "2013-02-14T10:05:00Z", "lastLogoff": "2013-02-14T16:20:00Z",
"logons": 903, "disabled": true, "accountExpires": "2013-09-30T23:00:00Z", "logonHours": "none"},
{"name": "sqladmin", "rid": 1107, "fullName": "SQL Server Administrator",
"comment": "Service account of CORPSQL01", "passwordAge": 15552000, "lastLogon": "2013-05-02T06:00:00Z",
"logons": 15022, "passwordNeverExpires": true, "cannotChangePassword": true, "workstations": "CORPSQL01",
"maxStorage": 0}, {"name": "Helpdesk", "rid": 1201, "type": "group", "comment": "First line support",
"members": ["jsmith", "mjones"]}, {"name": "O'Connor", "rid": 1109, "fullName": "Sean O'Connor",
"comment": "Contractor", "passwordAge": 5184000, "lastLogon": "2013-04-30T13:12:00Z", "logons": 57,
"badPasswordCount": 3, "lockedOut": true, "accountExpires": "2013-06-30T00:00:00Z", "logonServer": ""},
{"name": "CORPWS02$", "rid": 1110, "type": "computer"}, {"name": "CORPXP01$", "rid": 1111,
"type": "computer"}, {"name": "Database Admins", "rid": 1203, "type": "group",
"comment": "Owners of the SQL Server databases", "members": ["sqladmin", "auditor"]},
{"name": "Print Managers", "rid": 1301, "type": "alias",
"comment": "May manage the printers of the controllers", "members": ["CORP\\Helpdesk",
"SALES\\Field Sales"]}], "builtinGroups": {"Backup Operators": ["CORP\\sqladmin"]},
"rights": {"SeInteractiveLogonRight": ["Administrators", "Account Operators", "Server Operators",
"Print Operators", "Backup Operators"], "SeNetworkLogonRight": ["Everyone", "Authenticated Users",
"Administrators"], "SeBackupPrivilege": ["Administrators", "Backup Operators"],
"SeRestorePrivilege": ["Administrators", "Backup Operators"],
"SeMachineAccountPrivilege": ["Authenticated Users"], "SeShutdownPrivilege": ["Administrators",
"Backup Operators", "Server Operators"], "SeServiceLogonRight": ["CORP\\sqladmin",
"S-1-5-21-1844237615-1004336348-725345543-1150"]}}, {"name": "SALES",
"sid": "S-1-5-21-2052111302-1417001333-839522115", "policy": {"password": {"minimumLength": 6,
"maximumAge": "never", "history": 5}, "lockout": {"duration": "untilUnlocked", "window": 900,
"threshold": 3}, "audit": {"logon": "failure", "accountLogon": "failure"}}, "trusts": ["CORP"],
"accounts": [{"name": "kbrown", "rid": 1108, "fullName": "Karen Brown", "comment": "Field sales, north",
"passwordAge": 604800, "lastLogon": "2013-05-01T18:45:00Z", "logons": 233, "workstations": "SALESPC01"},
{"name": "Field Sales", "rid": 1202, "type": "group", "comment": "The field sales team",
"members": ["kbrown"]}]}, {"name": "LEGACYNT", "sid": "S-1-5-21-1229272821-1801674531-682003330"},
{"name": "HOMENET", "workgroup": true}], "computers": [{"name": "ADMINWS", "domain": "CORP",
"version": "6.1"}]})json"},
    };
    // Closes the fragment into a document: for addresses.json the result is {"domains": [...],
    // "computers": [{"name": "MEDIA", ...}]}. The seed keeps the entry's name, which becomes its
    // file name in the corpus, so names must differ across both lists; a second seed of the same
    // name would overwrite the first. Nothing checks the joined text: a missing brace would make
    // the loader refuse it, which the harness accepts as a normal result, so a malformed seed
    // fails no run and merely gives the fuzzer a poorer start.
    for (const Seed& computer : computers)
        seeds.push_back({computer.name, "{" + domains + ", \"computers\": [" + computer.bytes + "]}"});
    // The three whole descriptions come first and the wrapped computers follow in the order of
    // their table. The writer gives each seed its own file, so the order has no effect on what the
    // corpus holds.
    return seeds;
}

}  // namespace fuzz
