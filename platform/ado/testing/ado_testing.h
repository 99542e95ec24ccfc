// Test support for suites that drive the ADO component through COM.
//
//   ado_testing::ScopedAdoRegistry registry;         // classes registered
//   ado_testing::TempDirectory dir;
//   ado_testing::CreateDatabase(dir.File("report.db"), "CREATE TABLE ...");
//
// Failures of the helpers throw std::runtime_error with what went wrong.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ado_testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class TempDirectory {
public:
    TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    ~TempDirectory();

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A class registry of its own for the object's lifetime: a temporary
// registry file named by COMRT_CLASS_REGISTRY, with the ADO component
// (ADOSQL_MODULE, the built libadosql.so) registered in it.  The previous
// COMRT_CLASS_REGISTRY is restored and the file removed afterwards.
class ScopedAdoRegistry {
public:
    ScopedAdoRegistry();
    ScopedAdoRegistry(const ScopedAdoRegistry&) = delete;
    ScopedAdoRegistry& operator=(const ScopedAdoRegistry&) = delete;
    ~ScopedAdoRegistry();

    const std::string& RegistryFile() const { return m_registryFile; }

private:
    TempDirectory m_directory;
    std::string m_registryFile;
    std::optional<std::string> m_previous;
};

// Creates the database file `path` (which must not exist yet) and runs `sql`
// in it, e.g. the CREATE TABLE statements of the report tables.
void CreateDatabase(const std::string& path, const std::string& sql);

// The rows `sql` selects from the database file `path`, read through a
// connection of its own; each value as text, null as std::nullopt.
using Row = std::vector<std::optional<std::string>>;
std::vector<Row> QueryRows(const std::string& path, const std::string& sql);

}  // namespace ado_testing
