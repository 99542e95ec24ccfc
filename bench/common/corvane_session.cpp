#include "corvane_session.h"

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
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(OLESTR("Corvane.MirelInfo"), &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, m_info.PutVoid())))
        Fail(program, "Corvane.MirelInfo cannot be created");
    comrt::OwnedVariant ignored;
    if (FAILED(comrt::LateCall(m_info.Get(), OLESTR("ErrorLogFileName"), {comrt::BstrArg((dir / "corvane.log").string())},
                               &ignored, DISPATCH_PROPERTYPUT)) ||
        FAILED(comrt::LateCall(m_info.Get(), OLESTR("IsMDB"), {comrt::I4Arg(1)}, &ignored, DISPATCH_PROPERTYPUT)))
        Fail(program, "the settings cannot be put");
}

CorvaneSession::~CorvaneSession()
{
    m_info.Reset();
    CoUninitialize();
}

HRESULT CorvaneSession::Call(const WCHAR* member, std::vector<VARIANT> args)
{
    comrt::OwnedVariant result;
    return comrt::LateCall(m_info.Get(), member, std::move(args), &result, DISPATCH_METHOD);
}

}  // namespace bench
