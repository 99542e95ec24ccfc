// A Corvane object as the reporting application holds one: the built module
// registered in the test's own class registry (beside the ADO component),
// created by ProgID and driven late-bound by member name, writing into the
// test's report database and error log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/database/tests/report_database_fixture.h"
#include "corvane/server/tests/test_support.h"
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
        // The module keeps its settings as long as it is loaded, so each
        // test puts back what it may have changed.  A recordset setting is a
        // bit-for-bit copy without a reference of its own, and the test's
        // recordsets go with the test: a later test in the same process
        // would otherwise write through a released one.
        if (object_) {
            for (LPCOLESTR setting : {OLESTR("rsSQLConnct"), OLESTR("rsSQLConSec"), OLESTR("rsShareothers"),
                                      OLESTR("rsStatus"), OLESTR("rsErrorInfo"), OLESTR("rsEnumeration")})
                EXPECT_EQ(Invoke(setting, DISPATCH_PROPERTYPUTREF, {VARIANT{}}), S_OK) << ToUtf8(setting);
            PutText(OLESTR("bstrInteractive"), OLESTR("Y"));
            PutNumber(OLESTR("WindowHWND"), 0);
            PutNumber(OLESTR("IsMDB"), 0);
        }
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
        ASSERT_EQ(VariantCopy(&copy, const_cast<VARIANT*>(&value)), S_OK);
        ASSERT_EQ(Invoke(property, DISPATCH_PROPERTYPUT, {copy}), S_OK) << ToUtf8(property);
    }
    // The call clears the argument it is given (Put's copy would leave the text behind).
    void PutText(LPCOLESTR property, const WString& text)
    {
        ASSERT_EQ(Invoke(property, DISPATCH_PROPERTYPUT, {Arg(text)}), S_OK) << ToUtf8(property);
    }
    void PutNumber(LPCOLESTR property, LONG value) { Put(property, Arg(value)); }

    // Argument values for Call (owned by the call, which clears them).
    static VARIANT Arg(const WString& text) { return corvane::testing::Text(text.c_str()); }
    static VARIANT Arg(LPCOLESTR text) { return corvane::testing::Text(text); }
    static VARIANT Arg(LONG value) { return corvane::testing::I4(value); }
    static VARIANT Unsigned(ULONG value)
    {
        VARIANT v = corvane::testing::I4(static_cast<LONG>(value));
        v.vt = VT_UI4;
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
        return corvane::testing::CallByName(object_.Get(), member, std::move(args), result, flags);
    }

    comrt::ComPtr<IDispatch> object_;
};

}  // namespace corvane_test
