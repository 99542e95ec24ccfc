// A whole description: read every section, resolve, and only then hand the
// network out, so a refused description never leaves anything half-loaded.
#include <fstream>
#include <sstream>

#include "platform/sim/network.h"
#include "sections.h"

namespace sim {

std::shared_ptr<const Network> ParseNetwork(std::string_view json, const std::string& sourceName)
{
    using namespace loader;
    Context context(sourceName);
    Build build(context);
    build.network->source = sourceName;
    build.Descriptor(DefaultKeyDescriptor());

    Json document = ParseStreaming(json, sourceName, [&](size_t index, Json& element) {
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

std::shared_ptr<const Network> LoadNetworkFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw LoadError(path + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) throw LoadError(path + ": cannot be read");
    return ParseNetwork(text.str(), path);
}

}  // namespace sim
