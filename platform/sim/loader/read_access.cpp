// The access rule and the injected faults of a computer.
#include "platform/sim/operations.h"
#include "sections.h"

namespace sim::loader {

// Builds the rule from one object; an empty object is valid and gives ERROR_ACCESS_DENIED, no
// credentials and both flags off.
std::unique_ptr<AccessRule> ReadAccess(const Node& node)
{
    Fields fields(node, {"denial", "credentials", "acceptsCurrentLogon", "keepsDenying", "scope"});
    auto rule = std::make_unique<AccessRule>();
    // Zero is refused because it is the success code and could not stand for a denial.
    rule->denial = static_cast<DWORD>(fields.Number("denial", ERROR_ACCESS_DENIED, 1, 0xFFFFFFFF));
    if (auto credentials = fields.Get("credentials")) {
        credentials->ExpectArray();
        for (size_t i = 0; i < credentials->json.size(); ++i) {
            Fields credential(credentials->Element(i), {"user", "password"});
            WString user = credential.RequiredText("user");
            // RequiredText only ensures that the member is a text, so "" has to be caught here.
            // Asking for the member again gives the error its path, ending for example in
            // "/credentials/0/user".
            if (user.empty()) credential.Required("user").Fail("the user name is empty");
            // A missing password is stored as an empty text, the same as "password": "".
            rule->credentials.push_back({user, credential.Text("password")});
        }
    }
    rule->acceptsCurrentLogon = fields.Bool("acceptsCurrentLogon", false);
    rule->keepsDenying = fields.Bool("keepsDenying", false);
    // "shareSecurity": only what needs an administrator of the server (the
    // share list with its security, level 502) waits for the connection.
    if (auto scope = fields.Get("scope")) {
        // "all" is accepted but sets nothing, so it means the same as leaving the scope out.
        const std::string text = scope->Utf8();
        if (text == "shareSecurity")
            rule->shareSecurityOnly = true;
        else if (text != "all")
            scope->Fail("expected \"all\" or \"shareSecurity\", found \"" + text + "\"");
    }
    return rule;
}

std::unique_ptr<std::vector<Fault>> ReadFaults(const Node& node)
{
    node.ExpectArray();
    auto faults = std::make_unique<std::vector<Fault>>();
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"operation", "status", "moreData", "exception", "lastError", "calls"});
        Fault fault;
        Node operation = fields.Required("operation");
        fault.operation = operation.Utf8();
        if (!IsKnownOperation(fault.operation))
            operation.Fail("unknown operation \"" + fault.operation + "\" (known: " + KnownOperationList() + ")");
        // Each Has adds 0 or 1, so a fault with both "status" and "exception" counts 2 and one
        // with neither counts 0; both are refused. The branches below rely on exactly one being
        // present, which is why the last needs no test.
        int kinds = fields.Has("status") + fields.Has("moreData") + fields.Has("exception") + fields.Has("lastError");
        if (kinds != 1)
            fields.Self().Fail("a fault has exactly one of \"status\", \"moreData\", \"exception\" and \"lastError\"");
        if (fields.Has("status")) {
            fault.kind = FaultKind::Status;
            // The fallback of 0 is never used here, since the member is known to exist; a written
            // 0 is below the low bound and fails.
            fault.value = static_cast<DWORD>(fields.Number("status", 0, 1, 0xFFFFFFFF));
        } else if (fields.Has("moreData")) {
            fault.kind = FaultKind::MoreData;
            fault.value = ERROR_MORE_DATA;
            // The member's number is the entry count, not the code, which is fixed to
            // ERROR_MORE_DATA. Zero entries are allowed.
            fault.entries = static_cast<uint32_t>(fields.Number("moreData", 0, 0, 0xFFFFFFFF));
        } else if (fields.Has("lastError")) {
            fault.kind = FaultKind::LastError;
            // Unlike "status" and "exception", zero is accepted here.
            fault.value = static_cast<DWORD>(fields.Number("lastError", 0, 0, 0xFFFFFFFF));
        } else {
            fault.kind = FaultKind::Exception;
            fault.value = static_cast<DWORD>(fields.Number("exception", 0, 1, 0xFFFFFFFF));
        }
        // Leaving "calls" out stores 0, the same as writing 0.
        fault.limit = static_cast<uint32_t>(fields.Number("calls", 0, 0, 0xFFFFFFFF));
        faults->push_back(std::move(fault));
    }
    return faults;
}

}  // namespace sim::loader
