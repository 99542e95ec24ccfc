// A computer's "messageFiles": the message DLLs it holds, by their path on
// the computer ("%SystemRoot%" standing for its Windows folder), each a PE
// image on this machine's disk (copied off a Windows computer, say) or a
// message table given inline:
//   "messageFiles": {
//     "%SystemRoot%\\System32\\netevent.dll": {"file": "dlls/netevent.dll"},
//     "C:\\Program Files\\Ledger\\ledgermsg.dll": {"messages": {"0x40000064": "Ledger %1 started.%n"}}}
// Inline texts get the line break the message compiler ends every message
// with.  A PE file is read once however many computers hold it.
#include <fstream>
#include <iterator>

#include "platform/sim/format_error.h"
#include "platform/sim/kernel/message_files.h"
#include "platform/sim/kernel/pe_message_tables.h"
#include "platform/sim/names.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

constexpr uint64_t kMaxMessageFile = 64ull << 20;
constexpr uint16_t kEnglishUnitedStates = 0x0409;

std::shared_ptr<const MessageResources> ReadPeFile(const Node& node, Build& build)
{
    const std::string path = LocalFileName(node, build);
    auto& cached = build.messageFiles[path];
    if (cached) return cached;
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (!in || size < 0) node.Fail(node.Utf8() + ": cannot be read");
    if (static_cast<uint64_t>(size) > kMaxMessageFile) node.Fail(node.Utf8() + ": larger than a message file can be");
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) node.Fail(node.Utf8() + ": cannot be read");
    try {
        cached = ReadPeMessageTables(bytes);
    } catch (const FormatError& error) {
        node.Fail(node.Utf8() + ": " + error.what());
    }
    return cached;
}

std::shared_ptr<const MessageResources> ReadInlineMessages(const Node& messages, uint16_t language)
{
    messages.ExpectObject();
    std::vector<std::pair<DWORD, WString>> table;
    for (const auto& member : messages.json.items()) {
        Node text{messages.context, member.value(), messages.path + "/" + member.key()};
        Node id{messages.context, Json(member.key()), text.path};
        table.emplace_back(static_cast<DWORD>(id.Number(0, 0xFFFFFFFF)), text.Text() + u"\r\n");
    }
    auto resources = std::make_shared<MessageResources>();
    resources->Add(language, std::move(table));
    return resources;
}

}  // namespace

std::shared_ptr<const MessageFileSet> ReadMessageFiles(const Node& node, const Computer& computer,
                                                       bool filesDescribed, Build& build)
{
    node.ExpectObject();
    auto set = std::make_shared<MessageFileSet>();
    std::vector<std::string> paths;  // where each file was described, for duplicates
    for (const auto& member : node.json.items()) {
        Node entry{node.context, member.value(), node.path + "/" + member.key()};
        MessageFile file;
        file.path = ReadFilePath(entry, FromUtf8(member.key()), computer, filesDescribed,
                                 "%SystemRoot%\\\\System32\\\\x.dll")
                        .Text();
        for (size_t other = 0; other < set->files.size(); ++other)
            if (SameName(set->files[other].path, file.path))
                entry.Fail("message file \"" + ToUtf8(file.path) + "\" is described twice (also at " + paths[other] +
                           ")");
        Fields fields(entry, {"file", "messages", "language"});
        if (fields.Has("file") == fields.Has("messages"))
            entry.Fail("a message file has either \"file\" (a message DLL) or \"messages\"");
        if (auto pe = fields.Get("file")) {
            if (fields.Has("language")) fields.Required("language").Fail("a message DLL names its own languages");
            file.resources = ReadPeFile(*pe, build);
        } else {
            const auto language = static_cast<uint16_t>(fields.Number("language", kEnglishUnitedStates, 0, 0xFFFF));
            file.resources = ReadInlineMessages(fields.Required("messages"), language);
        }
        set->files.push_back(std::move(file));
        paths.push_back(entry.path);
    }
    return set;
}

}  // namespace sim::loader
