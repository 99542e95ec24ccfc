// "replication": the directories a computer exports to its replication
// partners and imports from its master, as the directory replicator keeps
// them (NetReplExportDirEnum, NetReplImportDirEnum).
//   "replication": {
//     "exports": [{"directory": "Scripts", "integrity": "tree", "extent": "tree",
//                  "lockCount": 1, "lockTime": "2013-04-02T08:00:00Z"}],
//     "imports": [{"directory": "Scripts", "state": "ok", "master": "CORPDC01",
//                  "lastUpdate": "2013-04-10T06:00:00Z"}]}
// Times are UTC texts or seconds since 1970 (0: none).
#include "platform/sim/names.h"
#include "platform/sim/time_math.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// "file" (1), "tree" (2) or any number: a replicator answers what its
// registry holds, and the reports must cope with other values.
uint32_t ReadScope(const Fields& fields, const char* name, uint32_t fallback)
{
    auto node = fields.Get(name);
    if (!node) return fallback;
    if (node->json.is_string() && node->Utf8() == "file") return REPL_INTEGRITY_FILE;
    if (node->json.is_string() && node->Utf8() == "tree") return REPL_INTEGRITY_TREE;
    if (node->json.is_string() && node->Utf8().rfind("0x", 0) != 0)
        node->Fail("expected \"file\", \"tree\" or a number, found \"" + node->Utf8() + "\"");
    return static_cast<uint32_t>(node->Number(0, 0xFFFFFFFF));
}

uint32_t ReadState(const Fields& fields)
{
    auto node = fields.Get("state");
    if (!node) return REPL_STATE_OK;
    if (!node->json.is_string() || node->Utf8().rfind("0x", 0) == 0)
        return static_cast<uint32_t>(node->Number(0, 0xFFFFFFFF));
    const std::string state = node->Utf8();
    if (state == "ok") return REPL_STATE_OK;
    if (state == "noMaster") return REPL_STATE_NO_MASTER;
    if (state == "noSync") return REPL_STATE_NO_SYNC;
    if (state == "neverReplicated") return REPL_STATE_NEVER_REPLICATED;
    node->Fail("expected \"ok\", \"noMaster\", \"noSync\", \"neverReplicated\" or a number, found \"" + state + "\"");
}

// A UTC time text or seconds since 1970, as the replicator's 32-bit field holds it.
uint32_t ReadSeconds(const Fields& fields, const char* name)
{
    auto node = fields.Get(name);
    if (!node) return 0;
    if (!node->json.is_string()) return static_cast<uint32_t>(node->Number(0, 0xFFFFFFFF));
    const int64_t seconds = (static_cast<int64_t>(ReadTime(*node)) - kUnixEpochTicks) / kTicksPerSecond;
    if (seconds < 0 || seconds > 0xFFFFFFFFll) node->Fail("a time outside 1970-01-01 to 2106-02-07");
    return static_cast<uint32_t>(seconds);
}

// A directory of the export or import path: one folder name.
const WString* ReadDirectory(const Fields& fields, std::vector<std::pair<WString, std::string>>& seen,
                             Network& network)
{
    Node node = fields.Required("directory");
    const WString name = node.Text();
    bool invalid = name.empty() || name.size() > 255;
    for (WCHAR c : name) invalid = invalid || c < 0x20 || WString(u"\\/:*?\"<>|").find(c) != WString::npos;
    if (invalid)
        node.Fail("invalid directory name \"" + ToUtf8(name) +
                  "\" (one folder name of 1 to 255 characters, none of \\ / : * ? \" < > |)");
    for (const auto& [other, where] : seen)
        if (SameName(other, name)) node.Fail("duplicate directory \"" + ToUtf8(name) + "\" (also at " + where + ")");
    seen.emplace_back(name, node.path);
    return network.texts.Intern(name);
}

}  // namespace

std::unique_ptr<Replication> ReadReplication(const Node& node, Network& network)
{
    Fields fields(node, {"exports", "imports"});
    auto replication = std::make_unique<Replication>();
    if (auto exports = fields.Get("exports")) {
        exports->ExpectArray();
        std::vector<std::pair<WString, std::string>> seen;
        for (size_t i = 0; i < exports->json.size(); ++i) {
            Fields dir(exports->Element(i), {"directory", "integrity", "extent", "lockCount", "lockTime"});
            ReplicationExport entry;
            entry.directory = ReadDirectory(dir, seen, network);
            entry.integrity = ReadScope(dir, "integrity", REPL_INTEGRITY_FILE);
            entry.extent = ReadScope(dir, "extent", REPL_EXTENT_TREE);
            entry.lockCount = static_cast<uint32_t>(dir.Number("lockCount", 0, 0, 0xFFFFFFFF));
            entry.lockTime = ReadSeconds(dir, "lockTime");
            replication->exports.push_back(entry);
        }
    }
    if (auto imports = fields.Get("imports")) {
        imports->ExpectArray();
        std::vector<std::pair<WString, std::string>> seen;
        for (size_t i = 0; i < imports->json.size(); ++i) {
            Fields dir(imports->Element(i), {"directory", "state", "master", "lastUpdate", "lockCount", "lockTime"});
            ReplicationImport entry;
            entry.directory = ReadDirectory(dir, seen, network);
            entry.state = ReadState(dir);
            if (auto master = dir.Get("master"); master && !master->json.is_null())
                entry.master = network.texts.Intern(master->Text());
            entry.lastUpdate = ReadSeconds(dir, "lastUpdate");
            entry.lockCount = static_cast<uint32_t>(dir.Number("lockCount", 0, 0, 0xFFFFFFFF));
            entry.lockTime = ReadSeconds(dir, "lockTime");
            replication->imports.push_back(entry);
        }
    }
    return replication;
}

}  // namespace sim::loader
