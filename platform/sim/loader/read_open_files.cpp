// A computer's "openFiles": the files, pipes and devices network clients
// hold open on it, with their locks and the access they were opened for.
#include <unordered_set>

#include "named_bits.h"
#include "platform/netapi.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Turns the array of open files into a list the caller owns, one entry for each element and in the
// same order. Path and user texts are interned in the network and the entry keeps what Intern
// returns. Ids are settled as the entries are read, so a clash is reported at the later of the
// two.
constexpr size_t kMaxOpenPath = 1024;
constexpr size_t kMaxOpenUser = 256;

}  // namespace

std::unique_ptr<std::vector<OpenFile>> ReadOpenFiles(const Node& node, Network& network)
{
    node.ExpectArray();
    auto files = std::make_unique<std::vector<OpenFile>>();
    files->reserve(node.json.size());
    std::unordered_set<uint32_t> ids;
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"path", "user", "locks", "permissions", "id"});
        OpenFile file;
        const Node path = fields.Required("path");
        const WString pathText = path.Text();
        if (pathText.empty() || pathText.size() > kMaxOpenPath)
            path.Fail("expected 1 to " + std::to_string(kMaxOpenPath) + " characters, found \"" + path.Utf8() + "\"");
        file.path = network.texts.Intern(pathText);
        const WString user = fields.Text("user");
        // A user this long was certainly given, so Required finds it and serves here only to place
        // the error.
        if (user.size() > kMaxOpenUser) fields.Required("user").Fail("text longer than 256 characters");
        file.user = network.texts.Intern(user);
        file.locks = static_cast<uint32_t>(fields.Number("locks", 0, 0, 0xFFFFFFFF));
        file.permissions = PERM_FILE_READ;
        if (auto permissions = fields.Get("permissions"))
            file.permissions = ReadNamedBits(
                *permissions, {{"read", PERM_FILE_READ}, {"write", PERM_FILE_WRITE}, {"create", PERM_FILE_CREATE}});
        // Identifiers the server gave out: each file its own.
        const uint64_t id = fields.Number("id", 0, 1, 0xFFFFFFFF);
        // Zero marks a missing id, since a given one starts at 1. The default is the position
        // counted from 1, and it can clash: with id 2 on the first file and none on the second,
        // the second also gets 2 and fails below.
        file.id = id ? static_cast<uint32_t>(id) : static_cast<uint32_t>(i + 1);
        if (!ids.insert(file.id).second)
            (fields.Has("id") ? fields.Required("id") : path).Fail("duplicate open file id " + std::to_string(file.id));
        files->push_back(file);
    }
    return files;
}

}  // namespace sim::loader
