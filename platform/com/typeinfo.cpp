// ITypeLib and ITypeInfo over a library description, so that a host can list
// a server's members, their parameters and enumerations the way it would
// read a compiled type library.
//
// How the descriptions appear:
//  - The library's types are numbered enumerations first, then interfaces,
//    then classes; an HREFTYPE is that number, so GetRefTypeInfo is the
//    library's GetTypeInfo.
//  - Every interface is TKIND_DISPATCH with FUNC_DISPATCH members: all of
//    them are reached through IDispatch.  It lists no base interface.
//  - Each member's parameters are shown as declared, the retval included,
//    and the member returns HRESULT.  A by-reference parameter is a VT_PTR to
//    its base type, and a parameter of an enumeration is VT_USERDEFINED
//    naming the enumeration's type.
//  - Enumeration constants have member ids of their own range.
//  - A dispid shared by a property's accessors names the first of them in
//    GetNames and GetDocumentation; as in Windows, GetNames leaves the value
//    of an assignment unnamed.
//
// Descriptors handed out (TYPEATTR, FUNCDESC, VARDESC, TLIBATTR) are single
// task-allocator blocks, so the matching Release* call frees them whole.
#include <atomic>
#include <cstring>
#include <new>
#include <optional>

#include "platform/typelib.h"
#include "platform/wtext.h"

namespace comrt {
namespace {

// Presents static description tables as COM objects. CreateTypeLib wraps a whole library; its
// GetTypeInfo turns a type number into a Subject and builds a new TypeInfo around it, while
// CreateTypeInfo goes straight to one interface. A TypeInfo answers from its Subject's tables and
// asks the library object it holds for type numbers and for other types. Neither object copies the
// description, so the tables must outlive each object made from them.
constexpr MEMBERID kConstantMemidBase = 0x40000000;

// Rounds n up to a multiple of a by division, so a need not be a power of two, just not zero. With
// a = 8, 13 becomes 20 / 8 * 8 = 16, and 16 stays 16.
size_t AlignUp(size_t n, size_t a) { return (n + a - 1) / a * a; }

// The zero fill lets callers set just the fields that matter: the rest read as null pointers, zero
// counts and no flags. The task allocator is required because the Release methods free with
// CoTaskMemFree. Returns null when memory runs out.
void* AllocZeroed(size_t bytes)
{
    void* p = CoTaskMemAlloc(bytes);
    if (p) std::memset(p, 0, bytes);
    return p;
}

// Names are always given; a help string that is empty reads back as none.
HRESULT PutText(BSTR* out, const char16_t* text, bool emptyIsNull)
{
    // A null output means the caller does not want this text, which is no error.
    if (!out) return S_OK;
    *out = nullptr;
    const char16_t* value = text ? text : u"";
    // A null BSTR with S_OK stands for no text. Names pass false here and get a real, if empty,
    // string.
    if (emptyIsNull && *value == 0) return S_OK;
    *out = SysAllocString(value);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Each output may be null. The help context is reported as 0 and the help file as none, whatever
// is being described.
HRESULT PutDocumentation(const char16_t* name, const char16_t* help, BSTR* pName, BSTR* pDoc, DWORD* pContext,
                         BSTR* pFile)
{
    if (pContext) *pContext = 0;
    if (pFile) *pFile = nullptr;
    HRESULT hr = PutText(pName, name, false);
    if (SUCCEEDED(hr)) hr = PutText(pDoc, help, true);
    // A failed call must leave the caller nothing to free, so a name already handed out is taken
    // back when the help text fails. If the name itself failed, the pointer is null, which
    // SysFreeString accepts.
    if (FAILED(hr) && pName) {
        SysFreeString(*pName);
        *pName = nullptr;
    }
    return hr;
}

// IUnknown of the objects here: one interface besides IUnknown, counted
// references.
template <class I, const IID* Iid>
class Counted : public I {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        // Both ids give the same pointer, which keeps the object's COM identity stable. The
        // reference added here belongs to the caller.
        if (riid == IID_IUnknown || riid == *Iid) {
            *ppv = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // fetch_add returns the count before the addition, hence the one added to report the new
    // count.
    STDMETHOD_(ULONG, AddRef)() override { return refs_.fetch_add(1) + 1; }
    STDMETHOD_(ULONG, Release)() override
    {
        // The decision rests on the result of this one atomic step, so when several threads
        // release together exactly one sees zero. Reading refs_ again afterwards could touch an
        // object another thread has already deleted.
        ULONG left = refs_.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Protected, so code outside the class hierarchy cannot delete an object past its count, and
    // virtual, because Release deletes through this base class.
    virtual ~Counted() = default;

private:
    std::atomic<ULONG> refs_{1};  // born with its creator's reference
};

// Serves the library-level questions and owns the numbering of types that TypeInfo relies on. It
// holds a reference to the description, not a copy.
class TypeLib final : public Counted<ITypeLib, &IID_ITypeLib> {
public:
    explicit TypeLib(const TypeLibDesc& desc) : desc_(desc) {}

    const TypeLibDesc& Desc() const { return desc_; }
    UINT Count() const
    {
        return static_cast<UINT>(desc_.enums.size() + desc_.interfaces.size() + desc_.coclasses.size());
    }
    // Matches by address, so a parameter must point at the very EnumDesc that the library lists.
    // Enumerations come first in the numbering, so the position is the type number itself.
    std::optional<UINT> IndexOf(const EnumDesc* e) const
    {
        for (size_t i = 0; i < desc_.enums.size(); ++i)
            if (desc_.enums[i] == e) return static_cast<UINT>(i);
        return std::nullopt;
    }
    // Tries the address first and the interface id second, so a separate description of the same
    // interface still finds its number, while an exact match wins. With two enumerations, the
    // third interface has number 4.
    std::optional<UINT> IndexOf(const InterfaceDesc* iface) const
    {
        const size_t base = desc_.enums.size();
        for (size_t i = 0; i < desc_.interfaces.size(); ++i)
            if (desc_.interfaces[i] == iface) return static_cast<UINT>(base + i);
        for (size_t i = 0; i < desc_.interfaces.size(); ++i)
            if (iface && desc_.interfaces[i] && desc_.interfaces[i]->iid == iface->iid)
                return static_cast<UINT>(base + i);
        return std::nullopt;
    }
    // Does not check the range: whatever lies past the enumerations and interfaces counts as a
    // class, so callers compare with Count first. With two enumerations and three interfaces, 1 is
    // an enumeration, 4 an interface and 5 a class.
    TYPEKIND KindOf(UINT index) const
    {
        if (index < desc_.enums.size()) return TKIND_ENUM;
        if (index < desc_.enums.size() + desc_.interfaces.size()) return TKIND_DISPATCH;
        return TKIND_COCLASS;
    }

    STDMETHOD_(UINT, GetTypeInfoCount)() override { return Count(); }
    STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* pTKind) override
    {
        if (!pTKind) return E_INVALIDARG;
        if (index >= Count()) return TYPE_E_ELEMENTNOTFOUND;
        *pTKind = KindOf(index);
        return S_OK;
    }
    STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** ppTinfo) override;
    STDMETHOD(GetLibAttr)(TLIBATTR** ppTLibAttr) override
    {
        if (!ppTLibAttr) return E_INVALIDARG;
        auto* attr = static_cast<TLIBATTR*>(AllocZeroed(sizeof(TLIBATTR)));
        if (!attr) return E_OUTOFMEMORY;
        attr->guid = desc_.libid;
        attr->lcid = LOCALE_NEUTRAL;
        // Follows the pointer size of this build; the description has no say in it.
        attr->syskind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
        attr->wMajorVerNum = desc_.majorVersion;
        attr->wMinorVerNum = desc_.minorVersion;
        *ppTLibAttr = attr;
        return S_OK;
    }
    STDMETHOD(GetTypeComp)(ITypeComp** ppTComp) override
    {
        if (ppTComp) *ppTComp = nullptr;
        return E_NOTIMPL;
    }
    STDMETHOD(GetDocumentation)(INT index, BSTR* pName, BSTR* pDoc, DWORD* pContext, BSTR* pFile) override;
    STDMETHOD(IsName)(LPOLESTR, ULONG, BOOL*) override { return E_NOTIMPL; }
    STDMETHOD(FindName)(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT*) override { return E_NOTIMPL; }
    STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR* pTLibAttr) override { CoTaskMemFree(pTLibAttr); }

private:
    const TypeLibDesc& desc_;
};

// The type information of one enumeration, interface or class of the
// library; it keeps the library object alive for GetContainingTypeLib and
// GetRefTypeInfo.
class TypeInfo final : public Counted<ITypeInfo, &IID_ITypeInfo> {
public:
    // Exactly one pointer is to be set. Name and GetTypeAttr take the class as the remaining case
    // and use its pointer without a test, so an empty Subject must not reach the constructor.
    struct Subject {
        const EnumDesc* enumDesc = nullptr;
        const InterfaceDesc* iface = nullptr;
        const CoClassDesc* coclass = nullptr;
    };

    // Takes its own reference on the library, which the destructor gives back. An empty index
    // marks an interface that the library does not list.
    TypeInfo(TypeLib* lib, Subject subject, std::optional<UINT> index) : lib_(lib), subject_(subject), index_(index)
    {
        lib_->AddRef();
    }

    STDMETHOD(GetTypeAttr)(TYPEATTR** ppTypeAttr) override;
    STDMETHOD(GetTypeComp)(ITypeComp** ppTComp) override
    {
        if (ppTComp) *ppTComp = nullptr;
        return E_NOTIMPL;
    }
    STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** ppFuncDesc) override;
    STDMETHOD(GetVarDesc)(UINT index, VARDESC** ppVarDesc) override;
    STDMETHOD(GetNames)(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override;
    STDMETHOD(GetRefTypeOfImplType)(UINT index, HREFTYPE* pRefType) override
    {
        if (!pRefType) return E_INVALIDARG;
        // A class has one implemented type, its default interface at index 0, which agrees with
        // the count of 1 in GetTypeAttr. Enumerations and interfaces report none.
        if (!subject_.coclass || index != 0) return TYPE_E_ELEMENTNOTFOUND;
        std::optional<UINT> ref = lib_->IndexOf(subject_.coclass->defaultInterface);
        // A default interface that the library does not list has no number to refer to.
        if (!ref) return TYPE_E_ELEMENTNOTFOUND;
        *pRefType = *ref;
        return S_OK;
    }
    STDMETHOD(GetImplTypeFlags)(UINT index, INT* pImplTypeFlags) override
    {
        if (!pImplTypeFlags) return E_INVALIDARG;
        if (!subject_.coclass || index != 0) return TYPE_E_ELEMENTNOTFOUND;
        *pImplTypeFlags = IMPLTYPEFLAG_FDEFAULT;
        return S_OK;
    }
    STDMETHOD(GetIDsOfNames)(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override;
    STDMETHOD(Invoke)(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      EXCEPINFO* pExcepInfo, UINT* puArgErr) override
    {
        // Just an interface has members to invoke; enumerations and classes stop here.
        if (!subject_.iface) return DISP_E_MEMBERNOTFOUND;
        if (!pvInstance) return E_INVALIDARG;
        return DispInvoke(pvInstance, *subject_.iface, memid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
    }
    STDMETHOD(GetDocumentation)(MEMBERID memid, BSTR* pName, BSTR* pDoc, DWORD* pContext, BSTR* pFile) override;
    STDMETHOD(GetDllEntry)(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
    STDMETHOD(GetRefTypeInfo)(HREFTYPE hRefType, ITypeInfo** ppTInfo) override
    {
        return lib_->GetTypeInfo(hRefType, ppTInfo);
    }
    STDMETHOD(AddressOfMember)(MEMBERID, INVOKEKIND, PVOID*) override { return E_NOTIMPL; }
    STDMETHOD(CreateInstance)(IUnknown*, REFIID, PVOID*) override { return E_NOTIMPL; }
    STDMETHOD(GetMops)(MEMBERID, BSTR*) override { return E_NOTIMPL; }
    STDMETHOD(GetContainingTypeLib)(ITypeLib** ppTLib, UINT* pIndex) override
    {
        if (ppTLib) *ppTLib = nullptr;
        // Without a number there is no place in the library to report. The library output has been
        // set to null by now, so the caller has nothing to release.
        if (!index_) return TYPE_E_ELEMENTNOTFOUND;
        if (pIndex) *pIndex = *index_;
        if (ppTLib) {
            // This reference is the caller's, apart from the one this object holds.
            lib_->AddRef();
            *ppTLib = lib_;
        }
        return S_OK;
    }
    STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* pTypeAttr) override { CoTaskMemFree(pTypeAttr); }
    // A default value may own memory outside the block, such as a BSTR, so each is cleared before
    // the block goes. Parameters without a default have a null pointer from the zero fill and are
    // skipped.
    STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* pFuncDesc) override
    {
        if (!pFuncDesc) return;
        for (SHORT i = 0; i < pFuncDesc->cParams; ++i)
            if (LPPARAMDESCEX ex = pFuncDesc->lprgelemdescParam[i].paramdesc.pparamdescex)
                VariantClear(&ex->varDefaultValue);
        CoTaskMemFree(pFuncDesc);
    }
    // The constant's value is a VT_I4 inside the block and owns nothing, so there is no VARIANT to
    // clear.
    STDMETHOD_(void, ReleaseVarDesc)(VARDESC* pVarDesc) override { CoTaskMemFree(pVarDesc); }

private:
    // This may be the last reference, in which case the library object goes together with this
    // one.
    ~TypeInfo() override { lib_->Release(); }

    // Returns the first match in declaration order, or null when the subject is not an interface.
    const MemberDesc* MemberById(MEMBERID memid) const
    {
        if (!subject_.iface) return nullptr;
        for (const MemberDesc& m : subject_.iface->members)
            if (m.dispid == memid) return &m;
        return nullptr;
    }
    const EnumMember* ConstantById(MEMBERID memid) const
    {
        // The base is tested before the subtraction, so negative ids such as MEMBERID_NIL never
        // turn into a huge index. Above it, id 0x40000002 stands for the constant at position 2.
        if (!subject_.enumDesc || memid < kConstantMemidBase) return nullptr;
        const size_t i = static_cast<size_t>(memid - kConstantMemidBase);
        return i < subject_.enumDesc->members.size() ? &subject_.enumDesc->members[i] : nullptr;
    }
    const char16_t* Name() const
    {
        if (subject_.enumDesc) return subject_.enumDesc->name;
        if (subject_.iface) return subject_.iface->name;
        return subject_.coclass->name;
    }
    // An enumeration yields null, which reaches the caller as no help text.
    const char16_t* Help() const
    {
        if (subject_.iface) return subject_.iface->helpString;
        if (subject_.coclass) return subject_.coclass->helpString;
        return nullptr;
    }
    void DescribeType(const ParamDesc& p, TYPEDESC& type, TYPEDESC& pointee) const;

    TypeLib* lib_;
    Subject subject_;
    std::optional<UINT> index_;
};

// Builds a new object on each call, so asking twice for one number gives two pointers. The
// reference the object is born with goes to the caller.
HRESULT TypeLib::GetTypeInfo(UINT index, ITypeInfo** ppTInfo)
{
    if (!ppTInfo) return E_INVALIDARG;
    *ppTInfo = nullptr;
    if (index >= Count()) return TYPE_E_ELEMENTNOTFOUND;
    TypeInfo::Subject subject;
    const size_t enums = desc_.enums.size(), ifaces = desc_.interfaces.size();
    // Each group's start is subtracted to get the position in its table: with two enumerations and
    // three interfaces, number 6 is the class at position 1.
    if (index < enums)
        subject.enumDesc = desc_.enums[index];
    else if (index < enums + ifaces)
        subject.iface = desc_.interfaces[index - enums];
    else
        subject.coclass = desc_.coclasses[index - enums - ifaces];
    // A null entry in a table still uses up its number but is reported as not found, which also
    // keeps an empty Subject from being built.
    if (!subject.enumDesc && !subject.iface && !subject.coclass) return TYPE_E_ELEMENTNOTFOUND;
    *ppTInfo = new (std::nothrow) TypeInfo(this, subject, index);
    return *ppTInfo ? S_OK : E_OUTOFMEMORY;
}

HRESULT TypeLib::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo)
{
    if (!ppTinfo) return E_INVALIDARG;
    *ppTinfo = nullptr;
    // Counts on through all three tables, null entries included, so that it stays in step with the
    // numbering GetTypeInfo uses.
    UINT index = 0;
    for (const EnumDesc* e : desc_.enums) {
        // An enumeration may have no GUID; without this test a search for GUID_NULL would find the
        // first such one.
        if (e && e->guid != GUID_NULL && e->guid == guid) return GetTypeInfo(index, ppTinfo);
        ++index;
    }
    for (const InterfaceDesc* iface : desc_.interfaces) {
        if (iface && iface->iid == guid) return GetTypeInfo(index, ppTinfo);
        ++index;
    }
    for (const CoClassDesc* c : desc_.coclasses) {
        if (c && c->clsid == guid) return GetTypeInfo(index, ppTinfo);
        ++index;
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TypeLib::GetDocumentation(INT index, BSTR* pName, BSTR* pDoc, DWORD* pContext, BSTR* pFile)
{
    // By the ITypeLib convention, -1 asks about the library itself.
    if (index == -1) return PutDocumentation(desc_.name, desc_.helpString, pName, pDoc, pContext, pFile);
    // The sign is tested before the cast, which would turn a negative index into a large unsigned
    // one.
    if (index < 0 || static_cast<UINT>(index) >= Count()) return TYPE_E_ELEMENTNOTFOUND;
    ITypeInfo* info = nullptr;
    HRESULT hr = GetTypeInfo(static_cast<UINT>(index), &info);
    if (FAILED(hr)) return hr;
    // MEMBERID_NIL asks for the type's own name and help. The texts are fresh strings, so they
    // outlast the temporary object released next.
    hr = info->GetDocumentation(MEMBERID_NIL, pName, pDoc, pContext, pFile);
    info->Release();
    return hr;
}

HRESULT TypeInfo::GetTypeAttr(TYPEATTR** ppTypeAttr)
{
    if (!ppTypeAttr) return E_INVALIDARG;
    auto* attr = static_cast<TYPEATTR*>(AllocZeroed(sizeof(TYPEATTR)));
    if (!attr) return E_OUTOFMEMORY;
    attr->lcid = LOCALE_NEUTRAL;
    attr->memidConstructor = MEMBERID_NIL;
    attr->memidDestructor = MEMBERID_NIL;
    // Types have no version of their own here and report the library's.
    attr->wMajorVerNum = lib_->Desc().majorVersion;
    attr->wMinorVerNum = lib_->Desc().minorVersion;
    attr->tdescAlias.vt = VT_EMPTY;
    if (subject_.enumDesc) {
        attr->guid = subject_.enumDesc->guid;
        attr->typekind = TKIND_ENUM;
        attr->cVars = static_cast<WORD>(subject_.enumDesc->members.size());
        attr->cbSizeInstance = sizeof(LONG);
        attr->cbAlignment = alignof(LONG);
    } else if (subject_.iface) {
        attr->guid = subject_.iface->iid;
        attr->typekind = TKIND_DISPATCH;
        attr->cFuncs = static_cast<WORD>(subject_.iface->members.size());
        // The dispatchable flag is added whether or not the description sets it, since the type is
        // presented as a dispatch interface.
        attr->wTypeFlags = subject_.iface->typeFlags | TYPEFLAG_FDISPATCHABLE;
        // Comes to 56 bytes with 8-byte pointers. The interface's own members add nothing, as they
        // are presented as reached through Invoke.
        attr->cbSizeVft = 7 * sizeof(void*);  // IUnknown and IDispatch
        attr->cbSizeInstance = sizeof(void*);
        attr->cbAlignment = alignof(void*);
    } else {
        attr->guid = subject_.coclass->clsid;
        attr->typekind = TKIND_COCLASS;
        attr->cImplTypes = 1;
        attr->wTypeFlags = subject_.coclass->typeFlags;
        attr->cbSizeInstance = sizeof(void*);
        attr->cbAlignment = alignof(void*);
    }
    *ppTypeAttr = attr;
    return S_OK;
}

// Fills type and, for a by-reference parameter, pointee as well. type then points at pointee, so
// the caller must pass storage that lives as long as type does; GetFuncDesc passes a slot of the
// same block.
void TypeInfo::DescribeType(const ParamDesc& p, TYPEDESC& type, TYPEDESC& pointee) const
{
    const VARTYPE base = p.vt & ~VT_BYREF;
    TYPEDESC baseType{};
    baseType.vt = base;
    // The enumeration is named only if the base type is VT_I4 and the library lists it; otherwise
    // the parameter keeps its plain base type.
    if (p.enumType && base == VT_I4) {
        if (std::optional<UINT> ref = lib_->IndexOf(p.enumType)) {
            baseType.vt = VT_USERDEFINED;
            baseType.hreftype = *ref;
        }
    }
    // For example, a by-reference VT_I4 with enumeration number 0 becomes a VT_PTR whose pointee
    // is VT_USERDEFINED with hreftype 0.
    if (p.vt & VT_BYREF) {
        pointee = baseType;
        type = TYPEDESC{};
        type.vt = VT_PTR;
        type.lptdesc = &pointee;
    } else {
        type = baseType;
    }
}

// One block: the FUNCDESC, its parameters' ELEMDESCs, the pointed-to types
// of by-reference parameters and the default values.
HRESULT TypeInfo::GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc)
{
    if (!ppFuncDesc) return E_INVALIDARG;
    *ppFuncDesc = nullptr;
    if (!subject_.iface || index >= subject_.iface->members.size()) return TYPE_E_ELEMENTNOTFOUND;
    const MemberDesc& m = subject_.iface->members[index];
    const size_t n = m.params.size();

    // Each part starts at an offset rounded up to its own alignment. Room is kept for n pointees
    // and n defaults even where parameters need neither, so one index i serves all three arrays.
    const size_t elemsAt = AlignUp(sizeof(FUNCDESC), alignof(ELEMDESC));
    const size_t typesAt = AlignUp(elemsAt + n * sizeof(ELEMDESC), alignof(TYPEDESC));
    const size_t defaultsAt = AlignUp(typesAt + n * sizeof(TYPEDESC), alignof(PARAMDESCEX));
    auto* block = static_cast<BYTE*>(AllocZeroed(defaultsAt + n * sizeof(PARAMDESCEX)));
    if (!block) return E_OUTOFMEMORY;
    auto* desc = reinterpret_cast<FUNCDESC*>(block);
    auto* elems = reinterpret_cast<ELEMDESC*>(block + elemsAt);
    auto* pointees = reinterpret_cast<TYPEDESC*>(block + typesAt);
    auto* defaults = reinterpret_cast<PARAMDESCEX*>(block + defaultsAt);

    desc->memid = m.dispid;
    // A member without parameters gets null, not a pointer to an empty array.
    desc->lprgelemdescParam = n ? elems : nullptr;
    desc->funckind = FUNC_DISPATCH;
    desc->invkind = m.kind;
    desc->callconv = CC_STDCALL;
    desc->cParams = static_cast<SHORT>(n);
    desc->elemdescFunc.tdesc.vt = VT_HRESULT;
    for (size_t i = 0; i < n; ++i) {
        const ParamDesc& p = m.params[i];
        DescribeType(p, elems[i].tdesc, pointees[i]);
        elems[i].paramdesc.wParamFlags = p.flags;
        if (p.flags & PARAMFLAG_FOPT) ++desc->cParamsOpt;
        if (p.flags & PARAMFLAG_FHASDEFAULT) {
            defaults[i].cBytes = sizeof(PARAMDESCEX);
            VariantInit(&defaults[i].varDefaultValue);
            // The copy may duplicate a string, which is why ReleaseFuncDesc has to clear it. The
            // const_cast is there to match the parameter type; the description is just the source.
            VariantCopy(&defaults[i].varDefaultValue, const_cast<VARIANT*>(&p.defaultValue));
            elems[i].paramdesc.pparamdescex = &defaults[i];
        }
    }
    *ppFuncDesc = desc;
    return S_OK;
}

// One block: the VARDESC and the constant's value.
HRESULT TypeInfo::GetVarDesc(UINT index, VARDESC** ppVarDesc)
{
    if (!ppVarDesc) return E_INVALIDARG;
    *ppVarDesc = nullptr;
    if (!subject_.enumDesc || index >= subject_.enumDesc->members.size()) return TYPE_E_ELEMENTNOTFOUND;
    // The rounding keeps the VARIANT aligned where the size of VARDESC is not already a multiple
    // of its alignment.
    const size_t valueAt = AlignUp(sizeof(VARDESC), alignof(VARIANT));
    auto* block = static_cast<BYTE*>(AllocZeroed(valueAt + sizeof(VARIANT)));
    if (!block) return E_OUTOFMEMORY;
    auto* desc = reinterpret_cast<VARDESC*>(block);
    auto* value = reinterpret_cast<VARIANT*>(block + valueAt);
    value->vt = VT_I4;
    value->lVal = subject_.enumDesc->members[index].value;
    // ConstantById reverses this: position 2 gets 0x40000002 and is found again by subtracting the
    // base.
    desc->memid = kConstantMemidBase + static_cast<MEMBERID>(index);
    desc->lpvarValue = value;
    desc->elemdescVar.tdesc.vt = VT_I4;
    desc->varkind = VAR_CONST;
    *ppVarDesc = desc;
    return S_OK;
}

HRESULT TypeInfo::GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames)
{
    if (!rgBstrNames || !pcNames) return E_INVALIDARG;
    *pcNames = 0;
    std::vector<const char16_t*> names;
    if (const MemberDesc* m = MemberById(memid)) {
        names.push_back(m->name);
        size_t shown = m->params.size();
        // The value is the last parameter, so an assignment with an index and a value yields two
        // names, the property and the index.
        if (shown > 0 && (m->kind == INVOKE_PROPERTYPUT || m->kind == INVOKE_PROPERTYPUTREF)) --shown;
        for (size_t i = 0; i < shown; ++i) names.push_back(m->params[i].name);
    } else if (const EnumMember* c = ConstantById(memid)) {
        names.push_back(c->name);
    } else {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    UINT count = 0;
    // Stops at the caller's room without an error: three names with space for two give two and
    // S_OK.
    for (; count < cMaxNames && count < names.size(); ++count) {
        rgBstrNames[count] = SysAllocString(names[count]);
        // Frees the strings made so far, last one first. The reported count is still 0, so the
        // caller sees nothing to free.
        if (!rgBstrNames[count]) {
            while (count > 0) SysFreeString(rgBstrNames[--count]);
            return E_OUTOFMEMORY;
        }
    }
    *pcNames = count;
    return S_OK;
}

HRESULT TypeInfo::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId)
{
    if (subject_.iface) return DispGetIDsOfNames(*subject_.iface, rgszNames, cNames, pMemId);
    if (cNames == 0) return S_OK;
    if (!rgszNames || !pMemId) return E_INVALIDARG;
    // Everything starts as unknown, so names that are not resolved are marked as such. The test
    // for zero names above ensures that entry 0 exists.
    for (UINT i = 0; i < cNames; ++i) pMemId[i] = MEMBERID_NIL;
    if (subject_.enumDesc) {
        const auto& constants = subject_.enumDesc->members;
        for (size_t i = 0; i < constants.size(); ++i)
            if (EqualsNoCase(constants[i].name, rgszNames[0]))
                pMemId[0] = kConstantMemidBase + static_cast<MEMBERID>(i);
    }
    // A constant has no parameters, so any further name is unknown and the call fails, though
    // entry 0 may already hold the constant's id. A class resolves nothing and fails here too.
    return pMemId[0] != MEMBERID_NIL && cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT TypeInfo::GetDocumentation(MEMBERID memid, BSTR* pName, BSTR* pDoc, DWORD* pContext, BSTR* pFile)
{
    // The nil id is handled first, as it means the type itself and neither lookup below would find
    // it.
    if (memid == MEMBERID_NIL) return PutDocumentation(Name(), Help(), pName, pDoc, pContext, pFile);
    if (const MemberDesc* m = MemberById(memid))
        return PutDocumentation(m->name, m->helpString, pName, pDoc, pContext, pFile);
    if (const EnumMember* c = ConstantById(memid))
        return PutDocumentation(c->name, nullptr, pName, pDoc, pContext, pFile);
    return TYPE_E_ELEMENTNOTFOUND;
}

}  // namespace

// The object keeps a reference to lib, so the description must live until the last interface
// pointer is released. The caller owns the one reference returned.
HRESULT CreateTypeLib(const TypeLibDesc& lib, ITypeLib** out)
{
    if (!out) return E_POINTER;
    *out = new (std::nothrow) TypeLib(lib);
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Makes a library object just to back the type information. The interface need not be listed in
// lib: it can still be read and invoked, but GetContainingTypeLib then reports it as not found.
HRESULT CreateTypeInfo(const TypeLibDesc& lib, const InterfaceDesc& iface, ITypeInfo** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* typeLib = new (std::nothrow) TypeLib(lib);
    if (!typeLib) return E_OUTOFMEMORY;
    TypeInfo::Subject subject;
    subject.iface = &iface;
    *out = new (std::nothrow) TypeInfo(typeLib, subject, typeLib->IndexOf(&iface));
    // Runs whether or not the TypeInfo was made. If it was not, this was the last reference and
    // the library object is deleted here.
    typeLib->Release();  // the type information holds its own reference
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace comrt
