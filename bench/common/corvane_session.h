// Corvane as a benchmark drives it: the built module registered in the
// temporary class registry (ado_testing::ScopedAdoRegistry, made by the
// caller), a fresh report database and error log in a folder, and
// Corvane.MirelInfo created by ProgID with the error log and database-file
// mode set, its members called late-bound by name.  Exits the program when
// any of this cannot be had.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/oleauto.h"

namespace bench {

class CorvaneSession {
public:
    CorvaneSession(const char* module, const std::filesystem::path& dir, const char* program);
    ~CorvaneSession();
    CorvaneSession(const CorvaneSession&) = delete;
    CorvaneSession& operator=(const CorvaneSession&) = delete;

    // `member` with its arguments in their natural order; what it answers
    // is dropped.
    HRESULT Call(const WCHAR* member, std::vector<VARIANT> args);
    const std::filesystem::path& Database() const { return m_database; }

private:
    std::filesystem::path m_database;
    comrt::ComPtr<IDispatch> m_info;
};

[[noreturn]] void Fail(const char* program, const std::string& what);

}  // namespace bench
