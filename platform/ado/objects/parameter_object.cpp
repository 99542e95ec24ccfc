/*
 * Implements a Parameter as a set of settings guarded by one mutex. The COM getters and setters
 * run inside Guarded, and the setters prepare or check the new value before they lock, so a
 * refused value leaves the old one in place. Type, size and value are not compared with each other
 * here; that waits for CheckDefinition and BoundValue, so a caller may set them in any order.
 * Settings gives the collection a copy to work from, and NewParameter creates an object already
 * filled in.
 */
#include "platform/ado/objects/parameter_object.h"

#include "platform/ado/objects/error_report.h"

namespace adosql {

namespace {

const ErrorSource kSource{kParameterSource, &IID__Parameter};

}  // namespace

void* ParameterObject::InternalQueryInterface(REFIID riid)
{
    // IUnknown and IDispatch lead to the same base as _Parameter. The class inherits IUnknown by
    // several paths, and COM requires one object to give the same IUnknown pointer each time. No
    // reference is added in this function.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID__Parameter) return static_cast<_Parameter*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    if (riid == IID_IAdoSqlParameter) return static_cast<IAdoSqlParameter*>(this);
    return nullptr;
}

HRESULT ParameterObject::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID__Parameter ? S_OK : S_FALSE; }

HRESULT ParameterObject::get_Name(BSTR* pbstr)
{
    return Guarded(kSource, [&] {
        RequirePointer(pbstr);
        std::lock_guard<std::mutex> guard(m_mutex);
        *pbstr = NewText(m_settings.name);
    });
}

HRESULT ParameterObject::put_Name(BSTR bstr)
{
    return Guarded(kSource, [&] {
        // The caller owns the BSTR, so its text is taken into a string of our own before the lock.
        WString name = TextOf(bstr);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_settings.name = std::move(name);
    });
}

HRESULT ParameterObject::get_Value(VARIANT* pvar)
{
    return Guarded(kSource, [&] {
        RequirePointer(pvar);
        // VariantCopy clears its destination first, so an uninitialised pvar has to be made a
        // valid empty VARIANT before the copy.
        VariantInit(pvar);
        std::lock_guard<std::mutex> guard(m_mutex);
        if (FAILED(VariantCopy(pvar, const_cast<VARIANT*>(&m_settings.value.Get())))) Fail(E_OUTOFMEMORY, "Out of memory.");
    });
}

HRESULT ParameterObject::put_Value(VARIANT val)
{
    return Guarded(kSource, [&] {
        // The value is kept as given, without regard to the type; a text put into an adInteger
        // parameter is first converted when BoundValue runs.
        OwnedVariant value = CopyOfValue(val);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_settings.value = std::move(value);
    });
}

HRESULT ParameterObject::get_Type(DataTypeEnum* psDataType)
{
    return Guarded(kSource, [&] {
        RequirePointer(psDataType);
        std::lock_guard<std::mutex> guard(m_mutex);
        *psDataType = m_settings.type;
    });
}

HRESULT ParameterObject::put_Type(DataTypeEnum sDataType)
{
    return Guarded(kSource, [&] {
        // Throws before the lock and the assignment, so the previous type survives a bad one.
        const DataTypeEnum type = CheckedType(sDataType);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_settings.type = type;
    });
}

HRESULT ParameterObject::put_Direction(ParameterDirectionEnum lParmDirection)
{
    return Guarded(kSource, [&] {
        const ParameterDirectionEnum direction = CheckedDirection(lParmDirection);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_settings.direction = direction;
    });
}

HRESULT ParameterObject::get_Direction(ParameterDirectionEnum* plParmDirection)
{
    return Guarded(kSource, [&] {
        RequirePointer(plParmDirection);
        std::lock_guard<std::mutex> guard(m_mutex);
        *plParmDirection = m_settings.direction;
    });
}

HRESULT ParameterObject::put_Size(ADO_LONGPTR l)
{
    return Guarded(kSource, [&] {
        const ADO_LONGPTR size = CheckedSize(l);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_settings.size = size;
    });
}

HRESULT ParameterObject::get_Size(ADO_LONGPTR* pl)
{
    return Guarded(kSource, [&] {
        RequirePointer(pl);
        std::lock_guard<std::mutex> guard(m_mutex);
        *pl = m_settings.size;
    });
}

// All five settings are read under one lock, so they belong to the same moment. ParametersObject
// calls this while holding its own mutex; the lock order is collection, then parameter, and code
// under this lock must not call back into the collection. It is not wrapped in Guarded, so a
// failed copy reaches the C++ caller as an exception.
ParameterSettings ParameterObject::Settings()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return {m_settings.name, m_settings.type, m_settings.direction, m_settings.size,
            CopyOfValue(m_settings.value.Get())};
}

// Overwrites the value too, without any checks of its own.
void ParameterObject::Define(ParameterSettings settings)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_settings = std::move(settings);
}

comrt::ComPtr<_Parameter> NewParameter(ParameterSettings settings)
{
    comrt::ComPtr<_Parameter> parameter;
    HRESULT hr = comrt::ComObject<ParameterObject>::CreateInstance(IID__Parameter, parameter.PutVoid());
    if (FAILED(hr)) Fail(hr, "Out of memory.");
    // The downcast holds because CreateInstance has just made this very class; a _Parameter
    // received from a caller could be another implementation.
    static_cast<ParameterObject*>(parameter.Get())->Define(std::move(settings));
    return parameter;
}

}  // namespace adosql
