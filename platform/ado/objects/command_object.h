// The Command class: a SELECT statement with ? placeholders whose values are
// bound, never spliced into the text, so quotes in a value cannot change
// what the statement selects.  The values come from the command's
// Parameters collection, or from Execute's Parameters argument.
#pragma once

#include <memory>
#include <mutex>

#include "platform/ado.h"
#include "platform/ado/objects/ado_typelib.h"
#include "platform/ado/objects/command_source.h"
#include "platform/ado/objects/internal_interfaces.h"
#include "platform/atl.h"

namespace adosql {

class ParametersObject;

class CommandObject : public comrt::DispatchImpl<_Command, &AdoTypeLib, &CommandInterface>,
                      public ISupportErrorInfo,
                      public IAdoSqlCommand {
public:
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_ActiveConnection)(_Connection** ppvObject) override;
    STDMETHOD(putref_ActiveConnection)(_Connection* pCon) override;
    STDMETHOD(get_CommandText)(BSTR* pbstr) override;
    STDMETHOD(put_CommandText)(BSTR bstr) override;
    STDMETHOD(Execute)(VARIANT* RecordsAffected, VARIANT* Parameters, LONG Options, _Recordset** ppiRs) override;
    STDMETHOD(CreateParameter)
    (BSTR Name, DataTypeEnum Type, ParameterDirectionEnum Direction, ADO_LONGPTR Size, VARIANT Value,
     _Parameter** ppiprm) override;
    STDMETHOD(get_Parameters)(::Parameters** ppvObject) override;

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    WString Text() override;
    std::vector<Cell> BoundValues() override;
    comrt::ComPtr<IDispatch> Connection() override;

private:
    // The text, connection and collection, made on first use (so a failure
    // to make them is reported by a member rather than lost in
    // construction).  Throws AdoFailure(E_OUTOFMEMORY).
    struct Parts {
        std::shared_ptr<CommandSource> source;
        comrt::ComPtr<::Parameters> parameters;
        ParametersObject* collection = nullptr;  // the object behind `parameters`
    };
    const Parts& Made();

    std::mutex m_mutex;
    Parts m_parts;
};

}  // namespace adosql
