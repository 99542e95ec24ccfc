// A whole description: read every section, resolve, and only then hand the
// network out, so a refused description never leaves anything half-loaded.
#include <filesystem>
#include <functional>

#include "platform/sim/network.h"
#include "sections.h"

namespace sim {

namespace {

using namespace loader;

// Reads the document (computers arrive one by one through `read`), then the
// other sections, and ties everything together.
std::shared_ptr<const Network> Load(const std::string& sourceName, const std::string& directory,
                                    const std::function<Json(const std::function<void(size_t, Json&)>&)>& read)
{
    Context context(sourceName);
    Build build(context);
    build.directory = directory;
    build.network->source = sourceName;
    build.Descriptor(DefaultKeyDescriptor());

    Json document = read([&](size_t index, Json& element) {
        ReadComputer(Node{context, element, "/computers/" + std::to_string(index)}, build);
    });
    Node root{context, document, ""};
    Fields top(root, {"description", "local", "logon", "domains", "computers"});
    if (auto description = top.Get("description")) description->Utf8();
    // The computers have been read while parsing; a "computers" that was not
    // a list is still here.
    if (auto computers = top.Get("computers")) computers->ExpectArray();
    if (auto domains = top.Get("domains")) ReadDomains(*domains, build);
    if (auto logon = top.Get("logon")) ReadLogon(*logon, build);
    if (auto local = top.Get("local")) build.local = {local->Text(), local->path};
    Resolve(build);
    return build.network;
}

}  // namespace

std::shared_ptr<const Network> ParseNetwork(std::string_view json, const std::string& sourceName)
{
    return Load(sourceName, ".", [&](const std::function<void(size_t, Json&)>& computer) {
        return ParseStreaming(json, sourceName, computer);
    });
}

std::shared_ptr<const Network> LoadNetworkFile(const std::string& path)
{
    const std::string directory = std::filesystem::path(path).parent_path().string();
    return Load(path, directory.empty() ? "." : directory,
                [&](const std::function<void(size_t, Json&)>& computer) { return ParseStreamingFile(path, computer); });
}

}  // namespace sim
