/*
 * Creates the COM object the benchmarks drive and forwards late-bound calls to it; the two
 * property puts of CreateCorvaneInfo go through CallByName, and COM must already be initialised on
 * the calling thread.
 */
#include "corvane_object.h"

#include "platform/com.h"
#include "platform/com/late_call.h"

namespace bench {

HRESULT CallByName(IDispatch* object, const WCHAR* member, WORD flags, std::vector<VARIANT> args)
{
    comrt::OwnedVariant result;
    return comrt::LateCall(object, member, std::move(args), &result, flags);
}

comrt::ComPtr<IDispatch> CreateCorvaneInfo(const std::filesystem::path& errorLog, std::string& failure)
{
    CLSID clsid{};
    comrt::ComPtr<IDispatch> info;
    if (FAILED(CLSIDFromProgID(OLESTR("Corvane.MirelInfo"), &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, info.PutVoid()))) {
        failure = "Corvane.MirelInfo cannot be created";
        return {};
    }
    // The second put is tried only if the first succeeded; on failure the half-configured object
    // is released by `info` as the function returns.
    if (FAILED(CallByName(info.Get(), OLESTR("ErrorLogFileName"), DISPATCH_PROPERTYPUT,
                          {comrt::BstrArg(errorLog.string())})) ||
        FAILED(CallByName(info.Get(), OLESTR("IsMDB"), DISPATCH_PROPERTYPUT, {comrt::I4Arg(1)}))) {
        failure = "the settings cannot be put";
        return {};
    }
    return info;
}

}  // namespace bench
