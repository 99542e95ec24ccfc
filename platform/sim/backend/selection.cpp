// The backend of this process: chosen once, by SelectBackend or, at the
// first family call, by CORVANE_BACKEND.  A backend other than the
// simulated network is a library beside libwinsim, loaded with dlopen, so
// the simulated network builds and runs where the backend's own libraries
// are not installed.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "calls.h"
#include "platform/sim/backend.h"

namespace sim {

namespace {

// The families a backend library offers.
struct Tables {
    const backend::NetapiCalls* netapi = nullptr;
    const backend::MprCalls* mpr = nullptr;
    const backend::FilesCalls* files = nullptr;
    const backend::RegistryCalls* registry = nullptr;
    const backend::ServiceCalls* services = nullptr;
    const backend::LsaCalls* lsa = nullptr;
    const backend::EventLogCalls* eventLogs = nullptr;
    const backend::PrintingCalls* printing = nullptr;
};

struct Choice {
    bool made = false;
    std::string name = "sim";
    Tables tables;
};

// The table `symbol` of a loaded library; null when it does not offer it.
template <typename Table>
const Table* TableOf(void* library, const char* symbol)
{
    auto function = reinterpret_cast<const Table* (*)()>(dlsym(library, symbol));
    return function ? function() : nullptr;
}

std::mutex g_mutex;
Choice g_choice;
const backend::NetapiCalls kNothingOffered{};
const backend::MprCalls kNoConnections{};

std::filesystem::path LibraryFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&BackendName), &info) || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

// Loads the backend `name`; on failure returns why and leaves `tables` alone.
std::string Load(const std::string& name, Tables& tables)
{
    if (name == "sim") {
        tables = Tables{};
        return {};
    }
    if (name != "samba") return "unknown backend '" + name + "' (the backends are sim and samba)";
    const std::filesystem::path library = LibraryFolder() / "libwinsamba.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return "the samba backend cannot be loaded (" + std::string(why ? why : library.string()) +
               "); it is built where Samba's client libraries are installed (see docs/real-network.md)";
    }
    tables.netapi = TableOf<backend::NetapiCalls>(handle, backend::kNetapiTableSymbol);
    if (!tables.netapi) return library.string() + " does not offer the network family";
    tables.mpr = TableOf<backend::MprCalls>(handle, backend::kMprTableSymbol);
    tables.files = TableOf<backend::FilesCalls>(handle, backend::kFilesTableSymbol);
    tables.registry = TableOf<backend::RegistryCalls>(handle, backend::kRegistryTableSymbol);
    tables.services = TableOf<backend::ServiceCalls>(handle, backend::kServiceTableSymbol);
    tables.lsa = TableOf<backend::LsaCalls>(handle, backend::kLsaTableSymbol);
    tables.eventLogs = TableOf<backend::EventLogCalls>(handle, backend::kEventLogTableSymbol);
    tables.printing = TableOf<backend::PrintingCalls>(handle, backend::kPrintingTableSymbol);
    return {};
}

// Under g_mutex: the loaded backend's tables become the calls' choice.
void Adopt(const std::string& name, const Tables& tables)
{
    g_choice.name = name;
    g_choice.tables = tables;
}

// Made under g_mutex.
void ChooseFromEnvironment()
{
    if (g_choice.made) return;
    g_choice.made = true;
    const char* wanted = std::getenv("CORVANE_BACKEND");
    if (!wanted || !*wanted) return;
    Tables tables;
    const std::string refusal = Load(wanted, tables);
    if (refusal.empty()) {
        Adopt(wanted, tables);
        return;
    }
    // The calls must not answer from another network than the one asked for.
    std::fprintf(stderr, "CORVANE_BACKEND: %s; the network calls answer ERROR_NOT_SUPPORTED\n", refusal.c_str());
    g_choice.name = wanted;
    g_choice.tables.netapi = &kNothingOffered;
    g_choice.tables.mpr = &kNoConnections;
}

}  // namespace

std::string SelectBackend(const std::string& name)
{
    std::lock_guard lock(g_mutex);
    if (g_choice.made)
        return name == g_choice.name ? std::string() : "the backend " + g_choice.name + " is in use already";
    Tables tables;
    std::string refusal = Load(name, tables);
    if (!refusal.empty()) return refusal;
    g_choice.made = true;
    Adopt(name, tables);
    return {};
}

std::string BackendName()
{
    std::lock_guard lock(g_mutex);
    ChooseFromEnvironment();
    return g_choice.name;
}

namespace backend {

namespace {

// The table `member` of the backend in use.
template <auto Member>
auto Chosen()
{
    std::lock_guard lock(g_mutex);
    ChooseFromEnvironment();
    return g_choice.tables.*Member;
}

}  // namespace

const NetapiCalls* Netapi() { return Chosen<&Tables::netapi>(); }
const MprCalls* Mpr() { return Chosen<&Tables::mpr>(); }
const FilesCalls* Files() { return Chosen<&Tables::files>(); }
const RegistryCalls* Registry() { return Chosen<&Tables::registry>(); }
const ServiceCalls* Services() { return Chosen<&Tables::services>(); }
const LsaCalls* Lsa() { return Chosen<&Tables::lsa>(); }
const EventLogCalls* EventLogs() { return Chosen<&Tables::eventLogs>(); }
const PrintingCalls* Printing() { return Chosen<&Tables::printing>(); }

}  // namespace backend

}  // namespace sim
