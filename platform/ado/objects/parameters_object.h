// The Parameters collection of a command: the Parameter objects appended
// to it, whose values are bound to the command's ? placeholders in
// collection order.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/ado.h"
#include "platform/ado/engine/cell.h"
#include "platform/ado/objects/ado_typelib.h"
#include "platform/ado/objects/command_source.h"
#include "platform/ado/objects/internal_interfaces.h"
#include "platform/atl.h"

namespace adosql {

class ParametersObject : public comrt::DispatchImpl<Parameters, &AdoTypeLib, &ParametersInterface>,
                         public ISupportErrorInfo {
public:
    explicit ParametersObject(std::shared_ptr<CommandSource> source) : m_source(std::move(source)) {}
    void* InternalQueryInterface(REFIID riid);

    STDMETHOD(get_Count)(LONG* c) override;
    STDMETHOD(Refresh)() override;
    STDMETHOD(Append)(IDispatch* Object) override;
    STDMETHOD(Delete)(VARIANT Index) override;
    STDMETHOD(get_Item)(VARIANT Index, _Parameter** ppvObject) override;

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    // The value of each parameter, in order.  Throws AdoFailure (see
    // BoundValue).
    std::vector<Cell> BoundValues();

private:
    struct Entry {
        comrt::ComPtr<_Parameter> object;
        comrt::ComPtr<IAdoSqlParameter> parameter;  // the same object
    };
    // The position `index` names; the caller holds m_mutex.  Throws
    // AdoFailure(adErrItemNotFound).
    size_t PositionNamed(const VARIANT& index);

    std::shared_ptr<CommandSource> m_source;
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

}  // namespace adosql
