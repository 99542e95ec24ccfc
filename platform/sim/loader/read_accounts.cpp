// Accounts of a domain or of a computer's own account domain, by relative
// identifier.
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

SID_NAME_USE ReadUse(const Node& node)
{
    std::string kind = node.Utf8();
    if (kind == "user") return SidTypeUser;
    if (kind == "group") return SidTypeGroup;
    if (kind == "alias") return SidTypeAlias;
    if (kind == "computer") return SidTypeComputer;
    node.Fail("expected \"user\", \"group\", \"alias\" or \"computer\", found \"" + kind + "\"");
}

}  // namespace

std::vector<Account> ReadAccounts(const Node& node)
{
    node.ExpectArray();
    std::vector<Account> accounts;
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"name", "rid", "type"});
        Account account;
        account.name = fields.RequiredText("name");
        if (account.name.empty() || account.name.find(u'\\') != WString::npos)
            fields.Required("name").Fail("invalid account name \"" + ToUtf8(account.name) + "\"");
        account.rid = static_cast<uint32_t>(fields.Required("rid").Number(1, 0xFFFFFFFF));
        account.use = fields.Has("type") ? ReadUse(fields.Required("type")) : SidTypeUser;
        for (const Account& other : accounts)
            if (other.rid == account.rid) fields.Required("rid").Fail("duplicate rid " + std::to_string(account.rid));
        accounts.push_back(std::move(account));
    }
    return accounts;
}

}  // namespace sim::loader
