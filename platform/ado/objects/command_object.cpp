#include "platform/ado/objects/command_object.h"

#include "platform/ado/objects/error_report.h"
#include "platform/ado/objects/recordset_object.h"

namespace adosql {

namespace {

const ErrorSource kSource{kCommandSource, &IID__Command};

}  // namespace

void* CommandObject::InternalQueryInterface(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID__Command) return static_cast<_Command*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    if (riid == IID_IAdoSqlCommand) return static_cast<IAdoSqlCommand*>(this);
    return nullptr;
}

HRESULT CommandObject::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID__Command ? S_OK : S_FALSE; }

HRESULT CommandObject::get_ActiveConnection(IDispatch** ppvObject)
{
    return Guarded(kSource, [&] {
        RequirePointer(ppvObject);
        std::lock_guard<std::mutex> guard(m_mutex);
        *ppvObject = m_connection.Get();
        if (*ppvObject) (*ppvObject)->AddRef();
    });
}

HRESULT CommandObject::putref_ActiveConnection(IDispatch* pCon)
{
    return Guarded(kSource, [&] {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (pCon) pCon->AddRef();
        m_connection = comrt::ComPtr<IDispatch>::Attach(pCon);
    });
}

HRESULT CommandObject::get_CommandText(BSTR* pbstr)
{
    return Guarded(kSource, [&] {
        RequirePointer(pbstr);
        std::lock_guard<std::mutex> guard(m_mutex);
        *pbstr = NewText(m_text);
    });
}

HRESULT CommandObject::put_CommandText(BSTR bstr)
{
    return Guarded(kSource, [&] {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_text = TextOf(bstr);
    });
}

HRESULT CommandObject::get_ParameterValues(VARIANT* pvar)
{
    return Guarded(kSource, [&] {
        RequirePointer(pvar);
        VariantInit(pvar);
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FAILED(VariantCopy(pvar, &m_parameterValues.Get()))) Fail(E_OUTOFMEMORY, "Out of memory.");
    });
}

HRESULT CommandObject::put_ParameterValues(VARIANT var)
{
    return Guarded(kSource, [&] {
        ParameterValuesOf(var);  // refused here rather than at Execute
        OwnedVariant copy;
        if (!IsMissing(var) && FAILED(VariantCopyInd(copy.Put(), &var))) Fail(E_OUTOFMEMORY, "Out of memory.");
        std::lock_guard<std::mutex> guard(m_mutex);
        m_parameterValues = std::move(copy);
    });
}

HRESULT CommandObject::Execute(VARIANT* RecordsAffected, VARIANT* Parameters, LONG Options, _Recordset** ppiRs)
{
    return Guarded(kSource, [&] {
        RequirePointer(ppiRs);
        *ppiRs = nullptr;
        std::vector<Cell> parameters =
            Parameters && !IsMissing(*Parameters) ? ParameterValuesOf(*Parameters) : this->Parameters();
        comrt::ComPtr<_Recordset> recordset;
        HRESULT hr = comrt::ComObject<RecordsetObject>::CreateInstance(IID__Recordset, recordset.PutVoid());
        if (FAILED(hr)) Fail(hr, "Out of memory.");
        comrt::ComPtr<IDispatch> connection = Connection();
        static_cast<RecordsetObject*>(recordset.Get())
            ->OpenStatement(Text(), parameters, connection.Get(), adOpenForwardOnly, adLockReadOnly);
        if (RecordsAffected && !IsMissing(*RecordsAffected)) {
            VariantClear(RecordsAffected);
            RecordsAffected->vt = VT_I4;
            RecordsAffected->lVal = -1;  // a selection changes no rows
        }
        recordset->AddRef();
        *ppiRs = recordset.Get();
    });
}

WString CommandObject::Text()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_text;
}

std::vector<Cell> CommandObject::Parameters()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return ParameterValuesOf(m_parameterValues.Get());
}

comrt::ComPtr<IDispatch> CommandObject::Connection()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_connection;
}

}  // namespace adosql
