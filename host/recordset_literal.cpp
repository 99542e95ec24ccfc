/*
 * Opens an ADO recordset from a database file and a query and returns it in a VARIANT. Each step
 * that fails throws a Failure through one shared lambda, which adds the HRESULT and the
 * description from the error info, if there is one.
 */
#include "recordset_literal.h"

#include "com_ptr.h"
#include "errors.h"
#include "platform/ado.h"
#include "platform/wtext.h"

namespace host {

void OpenRecordset(const std::string& file, const std::string& query, VARIANT* out)
{
    auto fail = [&](const std::string& what, HRESULT hr) {
        std::string description = TakeErrorInfoDescription();
        throw Failure(what + " for recordset:" + file + ":" + query + ": " + DescribeHResult(hr) +
                      (description.empty() ? "" : " (" + description + ")"));
    };
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"ADODB.Recordset", &clsid);
    if (FAILED(hr)) fail("cannot find the ADO component (register libadosql.so)", hr);
    ComPtr<_Recordset> recordset;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID__Recordset, recordset.PutVoid());
    if (FAILED(hr)) fail("cannot create a Recordset", hr);

    Variant source, connection;
    source->vt = VT_BSTR;
    source->bstrVal = SysAllocString(FromUtf8(query).c_str());
    connection->vt = VT_BSTR;
    connection->bstrVal = SysAllocString(FromUtf8(file).c_str());
    hr = recordset->Open(*source.Get(), *connection.Get(), adOpenForwardOnly, adLockPessimistic, -1);
    if (FAILED(hr)) fail("cannot open", hr);

    // Reached after a successful open, so a failure leaves the caller's variant as it was.
    VariantClear(out);
    out->vt = VT_DISPATCH;
    out->pdispVal = recordset.Get();
    // The variant needs a reference of its own, as the local ComPtr gives up its reference on
    // return.
    out->pdispVal->AddRef();
}

}  // namespace host
