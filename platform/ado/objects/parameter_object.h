// The Parameter class: one value for a ? placeholder, with ADO's Name,
// Type, Direction and Size.  Made by Command.CreateParameter (or
// Parameters.Refresh) and bound when it is in a command's Parameters.
#pragma once

#include <mutex>

#include "platform/ado.h"
#include "platform/ado/objects/ado_typelib.h"
#include "platform/ado/objects/internal_interfaces.h"
#include "platform/ado/objects/parameter_binding.h"
#include "platform/atl.h"

namespace adosql {

class ParameterObject : public comrt::DispatchImpl<_Parameter, &AdoTypeLib, &ParameterInterface>,
                        public ISupportErrorInfo,
                        public IAdoSqlParameter {
public:
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_Name)(BSTR* pbstr) override;
    STDMETHOD(put_Name)(BSTR bstr) override;
    STDMETHOD(get_Value)(VARIANT* pvar) override;
    STDMETHOD(put_Value)(VARIANT val) override;
    STDMETHOD(get_Type)(DataTypeEnum* psDataType) override;
    STDMETHOD(put_Type)(DataTypeEnum sDataType) override;
    STDMETHOD(put_Direction)(ParameterDirectionEnum lParmDirection) override;
    STDMETHOD(get_Direction)(ParameterDirectionEnum* plParmDirection) override;
    STDMETHOD(put_Size)(ADO_LONGPTR l) override;
    STDMETHOD(get_Size)(ADO_LONGPTR* pl) override;

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    ParameterSettings Settings() override;
    // Replaces every setting (already checked).
    void Define(ParameterSettings settings);

private:
    std::mutex m_mutex;
    ParameterSettings m_settings;
};

// A new Parameter with `settings`; throws AdoFailure(E_OUTOFMEMORY).
comrt::ComPtr<_Parameter> NewParameter(ParameterSettings settings);

}  // namespace adosql
