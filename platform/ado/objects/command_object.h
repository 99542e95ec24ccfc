// The Command class: a SELECT statement with ? placeholders whose values are
// bound, never spliced into the text, so quotes in a value cannot change
// what the statement selects.
#pragma once

#include <mutex>

#include "platform/ado.h"
#include "platform/ado/objects/ado_typelib.h"
#include "platform/ado/objects/internal_interfaces.h"
#include "platform/ado/objects/variant_list.h"
#include "platform/atl.h"

namespace adosql {

class CommandObject : public comrt::DispatchImpl<_Command, &AdoTypeLib, &CommandInterface>,
                      public ISupportErrorInfo,
                      public IAdoSqlCommand {
public:
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_ActiveConnection)(IDispatch** ppvObject) override;
    STDMETHOD(putref_ActiveConnection)(IDispatch* pCon) override;
    STDMETHOD(get_CommandText)(BSTR* pbstr) override;
    STDMETHOD(put_CommandText)(BSTR bstr) override;
    STDMETHOD(get_ParameterValues)(VARIANT* pvar) override;
    STDMETHOD(put_ParameterValues)(VARIANT var) override;
    STDMETHOD(Execute)(VARIANT* RecordsAffected, VARIANT* Parameters, LONG Options, _Recordset** ppiRs) override;

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    WString Text() override;
    std::vector<Cell> Parameters() override;
    comrt::ComPtr<IDispatch> Connection() override;

private:
    std::mutex m_mutex;
    comrt::ComPtr<IDispatch> m_connection;
    WString m_text;
    OwnedVariant m_parameterValues;
};

}  // namespace adosql
