/*
 * Creates COM objects by ProgID and holds them, together with the values passed to them, for the
 * length of a session. Objects made by ProgID and objects kept under a script's names live in
 * separate lists, both searched without regard to case. CreateObject and Keep both go through
 * DescribeObject, which reads the type information.
 */
#include "session.h"

#include "errors.h"

namespace host {

VARIANT* ValueStore::Add()
{
    // Each variant has its own allocation, so when the vector grows it moves pointers and the
    // addresses handed out stay valid.
    values_.push_back(std::make_unique<Variant>());
    return values_.back()->Get();
}

DispObject& Session::Object(const std::string& progId)
{
    WString wanted = FromUtf8(progId);
    for (auto& object : objects_)
        if (EqualsNoCase(FromUtf8(object->progId), wanted)) return *object;
    // If CreateObject throws, nothing is added, and a later call with the same name tries again.
    objects_.push_back(CreateObject(progId));
    return *objects_.back();
}

void Session::Keep(const std::string& name, ComPtr<IDispatch> dispatch)
{
    // Described before the search, so an exception here leaves an object already held under the
    // name in place.
    std::unique_ptr<DispObject> object = DescribeObject(name, std::move(dispatch));
    for (auto& held : kept_)
        if (EqualsNoCase(FromUtf8(held->progId), FromUtf8(name))) {
            held = std::move(object);
            return;
        }
    kept_.push_back(std::move(object));
}

DispObject* Session::Kept(const std::string& name)
{
    for (auto& held : kept_)
        if (EqualsNoCase(FromUtf8(held->progId), FromUtf8(name))) return held.get();
    return nullptr;
}

void Session::Close()
{
    kept_.clear();
    objects_.clear();
    values_.Clear();
}

std::unique_ptr<DispObject> CreateObject(const std::string& progId)
{
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(FromUtf8(progId).c_str(), &clsid);
    if (FAILED(hr)) throw Failure("no class is registered as '" + progId + "': " + DescribeHResult(hr));

    ComPtr<IDispatch> dispatch;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, dispatch.PutVoid());
    if (FAILED(hr)) {
        std::string detail = TakeErrorInfoDescription();
        throw Failure("cannot create " + progId + ": " + DescribeHResult(hr) + (detail.empty() ? "" : " (" + detail + ")"));
    }
    return DescribeObject(progId, std::move(dispatch));
}

std::unique_ptr<DispObject> DescribeObject(const std::string& progId, ComPtr<IDispatch> dispatch)
{
    auto object = std::make_unique<DispObject>();
    object->progId = progId;
    object->dispatch = std::move(dispatch);
    // Late binding works without type information; only the conveniences
    // (parameter names, out parameters, counts) need it.
    UINT count = 0;
    if (SUCCEEDED(object->dispatch->GetTypeInfoCount(&count)) && count > 0 &&
        SUCCEEDED(object->dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, object->typeInfo.Put())) && object->typeInfo)
        object->members = ReadMembers(object->typeInfo.Get());
    return object;
}

}  // namespace host
