// A Corvane object as the reporting application holds one: the built module
// registered in the test's own class registry (beside the ADO component),
// created by ProgID and driven late-bound by member name, writing into the
// test's report database and error log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/database/tests/report_database_fixture.h"
#include "platform/com/server_modules.h"
#include "platform/oleauto.h"

namespace corvane_test {

class DomainReport : public ReportDatabase {
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        ASSERT_EQ(comrt::CallServerExport(CORVANE_MODULE, "DllRegisterServer"), S_OK);
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(OLESTR("Corvane.MirelInfo"), &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object_.PutVoid()), S_OK);
        PutText(OLESTR("ErrorLogFileName"), FromUtf8((Dir() / "corvane.log").string()));
        PutNumber(OLESTR("IsMDB"), 1);
    }

    void TearDown() override
    {
        object_.Reset();
        ReportDatabase::TearDown();
    }

    // A member called by name with its arguments in their natural order; the
    // arguments are cleared afterwards.  `result` receives the return value.
    HRESULT Call(LPCOLESTR member, std::vector<VARIANT> args, VARIANT* result = nullptr)
    {
        return Invoke(member, DISPATCH_METHOD, std::move(args), result);
    }
    void Put(LPCOLESTR property, const VARIANT& value)
    {
        VARIANT copy;
        VariantInit(&copy);
        ASSERT_EQ(VariantCopy(&copy, &value), S_OK);
        ASSERT_EQ(Invoke(property, DISPATCH_PROPERTYPUT, {copy}), S_OK) << ToUtf8(property);
    }
    void PutText(LPCOLESTR property, const WString& text) { Put(property, Arg(text)); }
    void PutNumber(LPCOLESTR property, LONG value) { Put(property, Arg(value)); }

    // Argument values for Call (owned by the call, which clears them).
    static VARIANT Arg(const WString& text)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(text.c_str());
        return v;
    }
    static VARIANT Arg(LPCOLESTR text) { return Arg(WString(text)); }
    static VARIANT Arg(LONG value)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        return v;
    }
    static VARIANT Unsigned(ULONG value)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_UI4;
        v.ulVal = value;
        return v;
    }
    VARIANT Db() const { return Arg(DbName()); }

    // A recordset of the host's own on a query of the test database, put
    // into the recordset setting `property`.
    void PutHostRecordset(LPCOLESTR property, const std::string& query)
    {
        VARIANT setting{};
        HandRecordset(setting, query);
        Put(property, setting);  // the fixture keeps its own reference
    }

    IDispatch* Object() const { return object_.Get(); }

private:
    HRESULT Invoke(LPCOLESTR member, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr)
    {
        DISPID id = DISPID_UNKNOWN;
        LPOLESTR names[] = {const_cast<LPOLESTR>(member)};
        HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(hr)) return hr;
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        if (flags == DISPATCH_PROPERTYPUT) {
            params.rgdispidNamedArgs = &putId;
            params.cNamedArgs = 1;
        }
        EXCEPINFO excep{};
        UINT argErr = 0;
        hr = object_->Invoke(id, IID_NULL, 0, flags, &params, result, &excep, &argErr);
        for (auto& v : reversed) VariantClear(&v);
        SysFreeString(excep.bstrSource);
        SysFreeString(excep.bstrDescription);
        SysFreeString(excep.bstrHelpFile);
        return hr;
    }

    comrt::ComPtr<IDispatch> object_;
};

}  // namespace corvane_test
