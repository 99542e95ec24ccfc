// "Security Options" end to end through COM: every display type of the
// security configuration editor's descriptions with its value present and
// absent, options whose keys cannot be opened, the renamed built-in
// accounts, the systems the report does not apply to, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/collectors/policies/tests/policy_report_fixture.h"

namespace corvane_test {
namespace {

// Rows come back in the order they were written, so a test that compares them unsorted also checks
// that order. A column left unset reads as the text NULL, which differs from an empty string.
const char* const kRows = R"(select "Host Name", "Policy Name", "Value" from tblSecPolicy order by rowid)";
// One key below this holds the description of one option, named by the option's place. The places
// use forward slashes because a backslash would start another subkey. The leading "HKLM\\" is five
// characters long, and substr(5) cuts it off where an error row names the key without its hive.
const std::string kRegValues = "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\SeCEdit\\Reg Values\\";
// A JSON array spliced into the fields of one option. The raw string leaves both backslashes for
// the JSON parser, which reads them as one.
const char* const kLmChoices = R"(["0|Send LM & NTLM responses",
    "1|Send LM & NTLM - use NTLMv2 session security if negotiated", "2|Send NTLM response only",
    "3|Send NTLMv2 response only", "4|Send NTLMv2 response only\\refuse LM",
    "5|Send NTLMv2 response only\\refuse LM & NTLM"])";

// One option as the network stores it and as the report must show it. The last part of place is
// the name of the registry value and the parts before it are its key: for
// MACHINE/Software/Vendor/Gone/Setting the report opens Software\Vendor\Gone. The fields are JSON
// with the stored value and, by display type, a unit or a list of choices; without "value" nothing
// is stored under that name.
struct Option {
    const char* place;
    const char* name;
    const char* displayType;
    std::string fields;
    const char* value;  // the text the report shows
};

// Stored type and display type vary independently here. A number is shown with its unit whether it
// is stored as 30 or as the string "10", but a text option that holds the number 14 shows nothing.
// A choice without a match, 7, shows the value itself. Names must stay unique, because the
// refused-row test finds its option by name, and that test needs the Backup and Restore entry to
// stay in the table.
const Option kOptions[] = {
    {"MACHINE/System/CurrentControlSet/Control/Lsa/AuditBaseObjects",
     "Audit: Audit the access of global system objects", "boolean", R"({"value": 0})", "Disabled"},
    {"MACHINE/System/CurrentControlSet/Control/Lsa/CrashOnAuditFail",
     "Audit: Shut down system immediately if unable to log security audits", "boolean", R"({"value": 1})", "Enabled"},
    // Missing values read as 0 (or as no text).
    {"MACHINE/System/CurrentControlSet/Control/Lsa/FullPrivilegeAuditing",
     "Audit: Audit the use of Backup and Restore privilege", "boolean", "{}", "Disabled"},
    {"MACHINE/System/CurrentControlSet/Services/Netlogon/Parameters/MaximumPasswordAge",
     "Domain member: Maximum machine account password age", "number", R"({"unit": "days", "value": 30})", "30 days"},
    {"MACHINE/System/CurrentControlSet/Services/Netlogon/Parameters/RefusePasswordChange",
     "Domain controller: Refuse machine account password changes", "number", R"({"unit": "days"})", "0 days"},
    {"MACHINE/Software/Microsoft/Windows NT/CurrentVersion/Winlogon/CachedLogonsCount",
     "Interactive logon: Number of previous logons to cache (in case domain controller is not available)", "number",
     R"({"unit": "logons", "value": "10"})", "10 logons"},
    {"MACHINE/Software/Microsoft/Windows/CurrentVersion/Policies/System/LegalNoticeCaption",
     "Interactive logon: Message title for users attempting to log on", "text", R"({"value": "Authorized use only"})",
     "Authorized use only"},
    {"MACHINE/Software/Microsoft/Windows/CurrentVersion/Policies/System/LegalNoticeText",
     "Interactive logon: Message text for users attempting to log on", "text", "{}", ""},
    {"MACHINE/Software/Microsoft/Windows NT/CurrentVersion/Winlogon/PasswordExpiryWarning",
     "Interactive logon: Prompt user to change password before expiration", "text", R"({"value": 14})", ""},
    {"MACHINE/Software/Microsoft/Windows NT/CurrentVersion/Setup/RecoveryConsole/SecurityLevel",
     "Recovery console: Allow automatic administrative logon", "choice",
     R"({"choices": ["0|Disabled", "1|Enabled"], "value": 1})", "Enabled"},
    {"MACHINE/Software/Microsoft/Windows NT/CurrentVersion/Setup/RecoveryConsole/SetCommand",
     "Recovery console: Allow floppy copy and access to all drives and all folders", "choice",
     R"({"choices": ["0|Disabled", "1|Enabled"], "value": 0})", "Disabled"},
    // The value is matched whole: 2 is not the "NTLMv2" of choice 1.
    {"MACHINE/System/CurrentControlSet/Control/Lsa/LmCompatibilityLevel",
     "Network security: LAN Manager authentication level", "choice",
     std::string(R"({"value": 2, "choices": )") + kLmChoices + "}", "Send NTLM response only"},
    {"MACHINE/System/CurrentControlSet/Services/LanManServer/Parameters/EnableSecuritySignature",
     "Microsoft network server: Digitally sign communications (if client agrees)", "choice",
     R"({"choices": ["0|Disabled", "1|Enabled"], "value": 7})", "7"},
    {"MACHINE/System/CurrentControlSet/Control/SecurePipeServers/Winreg/AllowedPaths/Machine",
     "Network access: Remotely accessible registry paths", "multiText",
     R"({"value": {"multi_sz": ["System\\CurrentControlSet\\Control\\ProductOptions",
                                "System\\CurrentControlSet\\Control\\Print\\Printers", "Software\\Microsoft\\OLAP Server"]}})",
     "System\\CurrentControlSet\\Control\\ProductOptions\r\nSystem\\CurrentControlSet\\Control\\Print\\Printers\r\n"
     "Software\\Microsoft\\OLAP Server"},
    {"MACHINE/System/CurrentControlSet/Services/LanManServer/Parameters/NullSessionPipes",
     "Network access: Named Pipes that can be accessed anonymously", "multiText",
     R"({"value": {"multi_sz": ["COMNAP"]}})", "COMNAP"},
    {"MACHINE/System/CurrentControlSet/Services/LanManServer/Parameters/NullSessionShares",
     "Network access: Shares that can be accessed anonymously", "multiText", "{}", ""},
    // A choice kept as a multi-string.
    {"MACHINE/System/CurrentControlSet/Control/Print/Providers/LanMan Print Services/Servers/AddPrinterDrivers",
     "Devices: Prevent users from installing printer drivers", "choice", R"({"value": {"multi_sz": ["1"]}})", "1"},
    // Another display type shows the number as read.
    {"MACHINE/System/CurrentControlSet/Control/Lsa/MSV1_0/NTLMMinClientSec",
     "Network security: Minimum session security for NTLM SSP based clients", "5", R"({"value": 537395200})",
     "537395200"},
};

// The tests share one description of a network, in which each computer stands for one situation: a
// full set of options, no descriptions, a refused connection, failing name look-ups, an
// unreachable host or denied access. Network() only describes it; nothing takes effect until a
// test calls Install().
class SecurityOptions : public PolicyReport {
protected:
    static sim::NetworkBuilder Network()
    {
        // A call such as SecurityOption, LocalAccount or FailsWith applies to the computer named
        // last, so the order of this chain decides who owns what. The builder is a variable rather
        // than one long expression so that the loop below can add to SRV.
        sim::NetworkBuilder builder;
        builder.Domain("CORP", "S-1-5-21-100-200-300")
            .DomainAccount("root", 500)
            .Computer("ADMINWS")
            .Computer("DC01", kController)
            .SecurityOption("MACHINE/System/CurrentControlSet/Control/Lsa/AuditBaseObjects",
                            "Audit: Audit the access of global system objects", "boolean", R"({"value": 1})")
            .Computer("SRV", {.major = 5, .minor = 2, .type = SV_TYPE_SERVER_NT | SV_TYPE_NT})
            .LocalAccount("Verwalter", 500)
            .LocalAccount("Gast", 501);
        // Must run while SRV is still the latest computer, before PLAIN is named, or the options
        // would land on another machine.
        for (const Option& option : kOptions)
            builder.SecurityOption(option.place, option.name, option.displayType, option.fields);
        // These two options also belong to SRV and fail at different points. The first has a
        // description that can be read, but the key it points to is removed, giving error 2. The
        // second has a description key that denies access, giving error 5. Together they add two
        // error rows but only one report row.
        builder
            // An option whose own key is gone, and one whose description
            // cannot be opened.
            .SecurityOption("MACHINE/Software/Vendor/Gone/Setting", "Vendor: Setting", "boolean", R"({"value": 1})")
            .SecurityOption("MACHINE/System/CurrentControlSet/Control/Lsa/RestrictAnonymous",
                            "Network access: Do not allow anonymous enumeration of SAM accounts", "boolean",
                            R"({"value": 1})")
            .Key("HKLM\\SOFTWARE\\Vendor")
            .RemovedKey()
            .Key(kRegValues + "MACHINE/System/CurrentControlSet/Control/Lsa/RestrictAnonymous")
            .Denied()
            .Computer("PLAIN", {.major = 5, .minor = 0})
            .Computer("ACCOUNTINGPC-15", {.major = 5, .minor = 1})  // a name of 15 characters
            .LocalAccount("Verwalter", 500)
            .Computer("NOREMOTE", {.major = 5, .minor = 1})
            .FailsWith("RegConnectRegistryW", 1722)
            .Computer("NONAMES", {.major = 5, .minor = 1})
            .FailsWith("LookupAccountSidW", 1332)
            .Computer("GONE", {.reachable = false})
            .Computer("LOCKED", {.major = 5, .minor = 2})
            .DeniesUntilConnected("CORP\\admin", "pw");
        return builder;
    }
};

// Runs the whole option table through one report on SRV and checks three outputs: the rows, the
// error rows for the two unreadable options, and the log. Errors on single options do not end the
// run, so the account rows still follow them.
TEST_F(SecurityOptions, EveryDisplayTypeWithItsValuePresentAndAbsent)
{
    Network().Install();
    Policy("SRV", "Security Options");

    Rows rows = Query(kRows);
    // The table's options, one row for the two unreadable options together, and two account rows.
    // This is an ASSERT because the iterator arithmetic below needs at least two rows.
    ASSERT_EQ(rows.size(), std::size(kOptions) + 1 + 2);
    // The built-in accounts' rows come last, under their current names.
    EXPECT_EQ(Rows(rows.end() - 2, rows.end()), (Rows{{"SRV", "Accounts: Rename administrator account", "Verwalter"},
                                                      {"SRV", "Accounts: Rename guest account", "Gast"}}));
    // The account rows were checked by position above and are removed before sorting, which would
    // mix them in with the options.
    rows.resize(rows.size() - 2);
    Rows expected;
    for (const Option& option : kOptions) expected.push_back({"SRV", option.name, option.value});
    // The option without a description keeps only its "Host Name".
    expected.push_back({"SRV", "NULL", "NULL"});
    // Both lists are sorted so that the test does not depend on the order in which the options are
    // reported. Duplicate or missing rows still show up as a difference.
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);

    // The two options that could not be read have an error row each, naming
    // the key that failed, and its log line.
    EXPECT_EQ(ErrorMessages(),
              (Rows{{"SRV", "2", "Software\\Vendor\\Gone", "The system cannot find the file specified."},
                    {"SRV", "5", kRegValues.substr(5) + "MACHINE/System/CurrentControlSet/Control/Lsa/RestrictAnonymous",
                     "Access is denied."}}));
    // The trailing space matters: it leaves out lines where the method name is followed by
    // "-Accounts:", which belong to the account look-ups.
    const auto gone = LinesWith("Security Options-CPolicyCls-GetSecurityPolicy ");
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_NE(gone[0].find("2\tSoftware\\Vendor\\Gone : The system cannot find the file specified."), std::string::npos)
        << gone[0];
    EXPECT_NE(gone[1].find("Reg Values\\MACHINE/System/CurrentControlSet/Control/Lsa/RestrictAnonymous"),
              std::string::npos)
        << gone[1];
    // The status is the same "D" as for a run without errors, so unreadable options are told only
    // by the error rows and the log.
    EXPECT_EQ(Status(), (Rows{{"SRV", "Security Options", "D"}}));
}

// A save the database refuses ends that option's row where it stood: the
// rows before and after it keep their own columns, and the report names
// the option, so the table does not read as complete.
TEST_F(SecurityOptions, ARefusedRowIsReportedAndTheOthersKeepTheirColumns)
{
    Network().Install();
    const std::string refused = "Audit: Audit the use of Backup and Restore privilege";
    // The trigger blocks updates and not inserts, and only for this one name. A row is inserted
    // with its host name before its other columns are saved, so the refused option still has a
    // row, with NULL in the rest. The name is pasted between single quotes, so it must not contain
    // one.
    const std::string trigger = R"(create trigger refuse before update on tblSecPolicy when new."Policy Name" = ')" +
                                refused + R"(' begin select raise(abort, 'refused'); end)";
    Execute(trigger.c_str());
    Policy("SRV", "Security Options");

    Rows expected;
    // Comparing with refused compares characters because refused is a std::string. Were both sides
    // const char*, the addresses would be compared instead.
    for (const Option& option : kOptions)
        expected.push_back({"SRV", option.name == refused ? "NULL" : option.name,
                            option.name == refused ? "NULL" : option.value});
    expected.push_back({"SRV", "NULL", "NULL"});  // the option without a description
    expected.push_back({"SRV", "Accounts: Rename administrator account", "Verwalter"});
    expected.push_back({"SRV", "Accounts: Rename guest account", "Gast"});
    // Here the account rows stay in the sorted comparison; their place at the end is checked by
    // the test above.
    Rows rows = Query(kRows);
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);

    // The filter keeps only refused writes, since the two unreadable options on SRV leave error
    // rows of their own in the same run. The doubled quote is SQL's way to write one quote inside
    // a literal.
    const Rows refusedRows =
        Query(R"(select ErrorNumber, ErrorItemName, ErrorMessage from tblError where ErrorMessage like 'Couldn''t%')");
    // The message names the option by its place, not by its policy name, which is the column that
    // could not be saved.
    EXPECT_EQ(refusedRows, (Rows{{"0", "Security Options",
                                  "Couldn't write MACHINE/System/CurrentControlSet/Control/Lsa/FullPrivilegeAuditing "
                                  "to tblSecPolicy"}}));
    EXPECT_EQ(Status(), (Rows{{"SRV", "Security Options", "D"}}));
}

// One Windows version and role, and whether the report should produce rows for it.
struct System {
    const char* computer;
    sim::ComputerOptions options;
    bool applies;
};

const uint32_t kServer = SV_TYPE_SERVER_NT | SV_TYPE_NT;
const uint32_t kWorkstation = SV_TYPE_WORKSTATION | SV_TYPE_NT;
// The version decides, not the role: wherever a version appears as both server and workstation,
// the two agree. Versions 5.0 to 5.2 apply, while 4.0 and 6.0 to 6.3 do not. Version 10.0 applies,
// so the check is not a plain upper limit on the major version.
const System kSystems[] = {
    {"NT4SRV", {.major = 4, .minor = 0, .type = kServer}, false},
    {"NT4WKS", {.major = 4, .minor = 0, .type = kWorkstation}, false},
    {"W2KSRV", {.major = 5, .minor = 0, .type = kServer}, true},
    {"W2KPRO", {.major = 5, .minor = 0, .type = kWorkstation}, true},
    {"XPPRO", {.major = 5, .minor = 1, .type = kWorkstation}, true},
    {"W2K3", {.major = 5, .minor = 2, .type = kServer}, true},
    {"VISTA", {.major = 6, .minor = 0, .type = kWorkstation}, false},
    {"W2K8", {.major = 6, .minor = 0, .type = kServer}, false},
    {"WIN7", {.major = 6, .minor = 1, .type = kWorkstation}, false},
    {"W2K8R2", {.major = 6, .minor = 1, .type = kServer}, false},
    {"WIN8", {.major = 6, .minor = 2, .type = kWorkstation}, false},
    {"W2K12", {.major = 6, .minor = 2, .type = kServer}, false},
    {"WIN81", {.major = 6, .minor = 3, .type = kWorkstation}, false},
    {"W2K12R2", {.major = 6, .minor = 3, .type = kServer}, false},
    {"WIN10", {.major = 10, .minor = 0, .type = kWorkstation}, true},  // not recognised: tried
};

TEST_F(SecurityOptions, ApplicableOnlyWhereTheSystemKeepsTheseOptions)
{
    sim::NetworkBuilder builder;
    builder.Workgroup("HOME").Computer("ADMINWS");
    // Every computer gets the same option, including those the report must skip. An empty result
    // there therefore comes from the version check and not from a lack of anything to read.
    for (const System& system : kSystems)
        builder.Computer(system.computer, system.options)
            .SecurityOption("MACHINE/System/CurrentControlSet/Control/Lsa/AuditBaseObjects",
                            "Audit: Audit the access of global system objects", "boolean", R"({"value": 1})");
    builder.Install();
    for (const System& system : kSystems) {
        // Both tables are emptied before each system, so that the comparisons below see the rows
        // of one computer only.
        Execute("delete from tblError; delete from tblSecPolicy");
        Policy(system.computer, "Security Options");
        const std::string host = system.computer;
        if (system.applies) {
            // Compared unsorted: the option row comes first, then the administrator, then the
            // guest. No accounts were set up on these computers, so the built-in names are the
            // defaults.
            EXPECT_EQ(Query(kRows), (Rows{{host, "Audit: Audit the access of global system objects", "Enabled"},
                                          {host, "Accounts: Rename administrator account", "Administrator"},
                                          {host, "Accounts: Rename guest account", "Guest"}}))
                << host;
            EXPECT_EQ(Errors(), Rows{}) << host;
        } else {
            // Not one row, the account rows included.
            EXPECT_EQ(Query(kRows), Rows{}) << host;
            // Error number 0 marks a message of the report itself rather than a failed system
            // call. The row matters because the report table alone would look the same as for a
            // computer with no options.
            EXPECT_EQ(ErrorMessages(),
                      (Rows{{host, "0", "Security Options",
                             "The Security Options report is not applicable for " + host +
                                 ". This report is not applicable for computers running Windows NT, Windows "
                                 "Vista,Windows Server 2008 and Windows 7."}}))
                << host;
        }
    }
}

// The option rows and the account rows are independent: a computer without the "Reg Values" key
// gets one error row and still both account rows. The test also follows where the account names
// come from, on a plain computer, on a domain controller and on a computer with a name of the
// greatest length.
TEST_F(SecurityOptions, WithoutTheEditorsDescriptionsTheAccountRowsStillCome)
{
    Network().Install();
    // The report type is given in lower case to show that letter case does not matter. The error
    // row still carries the usual spelling.
    Policy("PLAIN", "security options");
    EXPECT_EQ(Query(kRows), (Rows{{"PLAIN", "Accounts: Rename administrator account", "Administrator"},
                                  {"PLAIN", "Accounts: Rename guest account", "Guest"}}));
    EXPECT_EQ(ErrorMessages(), (Rows{{"PLAIN", "0", "Security Options",
                                      "The Security Options settings is not applicable for PLAIN. This feature is "
                                      "applicable only for Windows 2000 and later versions."}}));

    // A controller's built-in accounts are its domain's.
    Execute("delete from tblError; delete from tblSecPolicy");
    // The administrator is "root" because the domain gives that name to the account with RID 500.
    // The guest keeps its default name, as the domain sets up no account 501.
    Policy("DC01", "Security Options");
    EXPECT_EQ(Query(kRows), (Rows{{"DC01", "Audit: Audit the access of global system objects", "Enabled"},
                                  {"DC01", "Accounts: Rename administrator account", "root"},
                                  {"DC01", "Accounts: Rename guest account", "Guest"}}));
    // A computer name of fifteen characters, the most a NetBIOS name has,
    // names its accounts too.
    Execute("delete from tblSecPolicy");
    // Only tblSecPolicy was emptied before this run. The count of error rows below therefore
    // covers DC01 as well, and a single row means that the controller's report left none.
    Policy("ACCOUNTINGPC-15", "Security Options");
    EXPECT_EQ(Query(R"(select "Value" from tblSecPolicy where "Policy Name" like 'Accounts:%')"),
              (Rows{{"Verwalter"}, {"Guest"}}));
    EXPECT_EQ(Errors().size(), 1u);  // its "Reg Values" key is missing
}

// Goes from failures that stop the report early to those that cost it only some values. In each
// case GetPolicyDetails still returns S_OK, which Policy checks, so the error rows and log lines
// are the only places where the failure shows.
TEST_F(SecurityOptions, FailuresLeaveErrorRowsAndLogLines)
{
    Network().Install();
    Policy("GONE", "Security Options");
    Policy("LOCKED", "Security Options");  // the prompt is declined
    Policy("NOREMOTE", "Security Options");
    // The numbers are Windows error codes passed on unchanged: 53 for a network path not found,
    // 1223 for a prompt the user cancelled and 1722 for an RPC server that is unavailable.
    EXPECT_EQ(Errors(), (Rows{{"GONE", "Security Options", "53", "Security Options"},
                              {"LOCKED", "Security Options", "1223", "Security Options"},
                              {"NOREMOTE", "Security Options", "1722", "Security Options"}}));
    // The log shows how far each run came. GONE and LOCKED fail in the check of whether the report
    // applies, so they never reach the rows. NOREMOTE passes that check and fails when the
    // registry is connected, inside GetSecurityPolicy.
    EXPECT_EQ(LinesWith("Security Options-CPolicyCls-IsSecurityOptionsReportApplicable").size(), 2u);
    EXPECT_EQ(LinesWith("Security Options-CPolicyCls-GetSecurityPolicy").size(), 1u);
    // A registry that refuses the connection still gets the account rows.
    EXPECT_EQ(Query(kRows), (Rows{{"NOREMOTE", "Accounts: Rename administrator account", "Administrator"},
                                  {"NOREMOTE", "Accounts: Rename guest account", "Guest"}}));

    // Names that cannot be looked up: rows with an empty "Value", and an
    // error row and log line each with the look-up's own status, so the
    // empty names do not read as the accounts'.
    Execute("delete from tblError; delete from tblSecPolicy");
    // NONAMES fails only in LookupAccountSidW. The account rows are written all the same, with an
    // empty string rather than NULL in "Value".
    Policy("NONAMES", "Security Options");
    EXPECT_EQ(Query(kRows), (Rows{{"NONAMES", "Accounts: Rename administrator account", ""},
                                  {"NONAMES", "Accounts: Rename guest account", ""}}));
    const Rows errors = ErrorMessages();
    // An ASSERT, because the next comparison skips the first row with begin() + 1 and needs it to
    // exist.
    ASSERT_EQ(errors.size(), 3u);  // the first: its "Reg Values" key is missing
    EXPECT_EQ(Rows(errors.begin() + 1, errors.end()),
              (Rows{{"NONAMES", "1332", "Accounts: Rename administrator account",
                     "No mapping between account names and security IDs was done."},
                    {"NONAMES", "1332", "Accounts: Rename guest account",
                     "No mapping between account names and security IDs was done."}}));
    EXPECT_EQ(LinesWith("-CPolicyCls-GetSecurityPolicy-Accounts: Rename administrator account").size(), 1u);
    // The log writes the status in hexadecimal and the error row in decimal: 1332 is 0x534, hence
    // the "534" looked for below.
    const auto guest = LinesWith("-CPolicyCls-GetSecurityPolicy-Accounts: Rename guest account");
    ASSERT_EQ(guest.size(), 1u);
    EXPECT_NE(guest[0].find("534\tAccounts: Rename guest account : No mapping between account names and security IDs "
                            "was done."),
              std::string::npos)
        << guest[0];

    // Dropping the table has to come last, since any later query with kRows would fail. SRV is
    // used because its registry can be read, so the missing table is what ends the run: one
    // general error row with number 0 and one exception line, instead of an error for each option.
    Execute("delete from tblError; drop table tblSecPolicy");
    Policy("SRV", "Security Options");
    EXPECT_EQ(Errors(), (Rows{{"SRV", "Security Options", "0", "Security Options"}}));
    EXPECT_EQ(LinesWith("Exception in GetSecurityPolicy, Code(HEX) = 80004003").size(), 1u);
}

}  // namespace
}  // namespace corvane_test
