/*
 * Prepares a report database and a COM object for a benchmark and takes the object down again. The
 * constructor works in order of need: the module is registered and COM initialised before the
 * object is created by ProgID. A failure in any of these three ends the process through Fail.
 */
#include "corvane_session.h"

#include "corvane_object.h"

#include <cstdio>
#include <cstdlib>

#include "corvane/database/report_schema.h"
#include "platform/ado/testing/ado_testing.h"
#include "platform/com.h"
#include "platform/com/late_call.h"
#include "platform/com/server_modules.h"

namespace bench {

void Fail(const char* program, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", program, what.c_str());
    std::exit(1);
}

CorvaneSession::CorvaneSession(const char* module, const std::filesystem::path& dir, const char* program)
{
    if (FAILED(comrt::CallServerExport(module, "DllRegisterServer")))
        Fail(program, "registering " + std::string(module) + " failed");
    m_database = dir / "report.mdb";
    ado_testing::CreateDatabase(m_database.string(), corvane::ReportSchemaSql());
    if (FAILED(CoInitialize(nullptr))) Fail(program, "CoInitialize failed");
    std::string failure;
    m_info = CreateCorvaneInfo(dir / "corvane.log", failure);
    if (!m_info) Fail(program, failure);
}

CorvaneSession::~CorvaneSession()
{
    // The object has to be released while COM is still up; left to the member's own destructor, it
    // would go after CoUninitialize.
    m_info.Reset();
    CoUninitialize();
}

HRESULT CorvaneSession::Call(const WCHAR* member, std::vector<VARIANT> args)
{
    return CallByName(m_info.Get(), member, DISPATCH_METHOD, std::move(args));
}

}  // namespace bench
