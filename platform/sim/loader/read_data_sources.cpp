// "dataSources": the ODBC data sources and drivers of a computer, laid down
// as the ODBC administrator writes them into its registry.
//   "dataSources": {
//     "system": [{"name": "Payroll", "driver": "SQL Server", "description": "Payroll ledger",
//                 "values": {"Server": "CORPSQL01", "Database": "Payroll"}},
//                {"name": "Legacy", "driver": "Microsoft Access Driver (*.mdb)", "view": "32-bit"}],
//     "user": [{"name": "Budget", "driver": "Microsoft Excel Driver (*.xls)"}],
//     "drivers": [{"name": "SQL Server", "version": "03.50", "file": "C:\\WINDOWS\\system32\\SQLSRV32.dll"}]}
// System data sources and drivers belong to one view of the registry: the
// computer's own (HKLM\SOFTWARE\ODBC) or, on a 64-bit computer, the 32-bit
// one ("view": "32-bit", HKLM\SOFTWARE\Wow6432Node\ODBC).  User data
// sources are the current user's (HKCU\Software\ODBC), which both views
// share.  The computer's "registry" is laid over these keys, so a
// description can remove a data source's own key or add odd values.
#include "platform/sim/names.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

const char* const kMachine64 = "HKLM\\SOFTWARE\\ODBC";
const char* const kMachine32 = "HKLM\\SOFTWARE\\Wow6432Node\\ODBC";
const char* const kUser = "HKCU\\Software\\ODBC";

// The registry branch of a system entry (a data source or a driver).
std::string MachineBranch(const Fields& fields, const Computer& computer)
{
    auto view = fields.Get("view");
    if (!view) return kMachine64;
    const std::string name = view->Utf8();
    if (name == "64-bit" || name == "native") return kMachine64;
    if (name != "32-bit") view->Fail("expected \"32-bit\", \"64-bit\" or \"native\", found \"" + name + "\"");
    if (!computer.Is64Bit()) view->Fail("a 32-bit view exists only on a 64-bit computer (\"architecture\")");
    return kMachine32;
}

// A key name of the ODBC branches: one name, no backslash.
std::string KeyName(const Fields& fields, const char* field)
{
    Node node = fields.Required(field);
    const std::string name = node.Utf8();
    if (name.empty() || name.size() > 255 || name.find('\\') != std::string::npos)
        node.Fail("invalid name \"" + name + "\" (1 to 255 characters, no backslash)");
    return name;
}

Json& KeyValues(Json& keys, const std::string& path)
{
    Json& key = keys[path];
    if (!key.contains("values")) key["values"] = Json::object();
    return key["values"];
}

struct Driver {
    std::string branch;
    std::string name;
    std::string file;
};

// One list of data sources under `branchOf(entry)`.
template <typename BranchOf>
void ReadDataSourceList(const Node& list, Json& keys, const std::vector<Driver>& drivers, BranchOf&& branchOf)
{
    list.ExpectArray();
    struct Seen {
        std::string branch, name, path;
    };
    std::vector<Seen> seen;
    for (size_t i = 0; i < list.json.size(); ++i) {
        Fields entry(list.Element(i), {"name", "driver", "description", "values", "view"});
        const std::string branch = branchOf(entry);
        const std::string name = KeyName(entry, "name");
        for (const Seen& other : seen)
            if (other.branch == branch && SameName(FromUtf8(other.name), FromUtf8(name)))
                entry.Required("name").Fail("duplicate data source \"" + name + "\" (also at " + other.path + ")");
        seen.push_back({branch, name, entry.Required("name").path});

        // The list names each data source with its driver; "" is a data
        // source whose driver the administrator never set.
        const std::string driver = ToUtf8(entry.Text("driver"));
        KeyValues(keys, branch + "\\ODBC.INI\\ODBC Data Sources")[name] = driver;
        Json& values = KeyValues(keys, branch + "\\ODBC.INI\\" + name);
        for (const Driver& known : drivers)
            if (!known.file.empty() && SameName(FromUtf8(known.name), FromUtf8(driver)) &&
                (known.branch == branch || branch == kUser))
                values["Driver"] = known.file;
        if (entry.Has("description")) values["Description"] = ToUtf8(entry.Text("description"));
        if (auto more = entry.Get("values")) {
            more->ExpectObject();
            for (const auto& [valueName, value] : more->json.items()) values[valueName] = value;
        }
    }
}

}  // namespace

RegistryLayer DataSourcesRegistryLayer(const Node& node, const Computer& computer)
{
    Fields fields(node, {"system", "user", "drivers"});
    RegistryLayer layer{Json::object(), node.path};
    Json& keys = layer.keys;

    std::vector<Driver> drivers;
    if (auto list = fields.Get("drivers")) {
        list->ExpectArray();
        for (size_t i = 0; i < list->json.size(); ++i) {
            Fields entry(list->Element(i), {"name", "version", "file", "setup", "view"});
            Driver driver{MachineBranch(entry, computer), KeyName(entry, "name"), ToUtf8(entry.Text("file"))};
            for (const Driver& other : drivers)
                if (other.branch == driver.branch && SameName(FromUtf8(other.name), FromUtf8(driver.name)))
                    entry.Required("name").Fail("duplicate driver \"" + driver.name + "\"");
            KeyValues(keys, driver.branch + "\\ODBCINST.INI\\ODBC Drivers")[driver.name] = "Installed";
            Json& values = KeyValues(keys, driver.branch + "\\ODBCINST.INI\\" + driver.name);
            if (!driver.file.empty()) values["Driver"] = driver.file;
            if (entry.Has("setup")) values["Setup"] = ToUtf8(entry.Text("setup"));
            if (entry.Has("version")) values["DriverODBCVer"] = ToUtf8(entry.Text("version"));
            drivers.push_back(std::move(driver));
        }
    }
    if (auto list = fields.Get("system"))
        ReadDataSourceList(*list, keys, drivers, [&](const Fields& entry) { return MachineBranch(entry, computer); });
    if (auto list = fields.Get("user"))
        ReadDataSourceList(*list, keys, drivers, [](const Fields& entry) -> std::string {
            if (auto view = entry.Get("view")) view->Fail("user data sources have no view of their own");
            return kUser;
        });
    return layer;
}

}  // namespace sim::loader
