// OLE Automation: BSTR, VARIANT, SAFEARRAY, IDispatch, type information and
// per-thread error information.  Declared with Windows' names, layouts (as far
// as the code relies on them) and meanings; on Windows the SDK provides them.
#pragma once

#include "com.h"

#ifdef _WIN32
#include <oleauto.h>
#else

// ---- BSTR: length-prefixed UTF-16 text, NUL-terminated, allocated by the runtime ----
typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;

STDAPI_(BSTR) SysAllocString(const OLECHAR* psz);
// ui counts characters and not bytes. Zero characters inside the text are kept, because the length
// is stored in front of it, and a terminator is added after the ui characters.
STDAPI_(BSTR) SysAllocStringLen(const OLECHAR* strIn, UINT ui);
// Copies len bytes without converting them to UTF-16. The two bytes of "AB" become a single
// OLECHAR, so SysStringLen gives 1 and SysStringByteLen gives 2.
STDAPI_(BSTR) SysAllocStringByteLen(LPCSTR psz, UINT len);
// Returns nonzero on success, the reverse of an HRESULT, so SUCCEEDED and FAILED must not be
// applied to it. On success the old string is gone, and other copies of its pointer are dead.
STDAPI_(INT) SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
STDAPI_(INT) SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
// Accepts null. The pointer stands just after the length prefix and not at the start of the
// allocation, so free or delete cannot release it.
STDAPI_(void) SysFreeString(BSTR bstrString);
// Reads the stored length and does not search for the terminator. Null gives 0, so a null BSTR
// counts as empty text. A plain wide string must not be passed, as it has no length in front of
// it.
STDAPI_(UINT) SysStringLen(BSTR pbstr);
STDAPI_(UINT) SysStringByteLen(BSTR bstr);

// ---- VARIANT ----
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
// Days since 30 December 1899, with the time of day as the fraction: 2.25 is 1 January 1900,
// 06:00.
typedef double DATE;
// True is -1, all sixteen bits set, and not 1. Comparing a VARIANT_BOOL with C++ true therefore
// fails; compare with VARIANT_FALSE instead, and convert a bool explicitly when storing it.
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

// The base types are numbers, and VT_ARRAY and VT_BYREF are bits added to them. An array of
// strings is 0x2000 | 8 = 0x2008, and 0x2008 & VT_TYPEMASK gives back VT_BSTR.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct IDispatch;
struct SAFEARRAY;
struct tagVARIANT;
typedef tagVARIANT VARIANT;
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;
typedef VARIANT* LPVARIANTARG;

// A tagged union: vt decides which member may be read and what has to be released. Change vt and
// the value together, and only after the old content has been cleared. The header takes 8 bytes;
// the union is as large as brecVal with its two pointers, which gives 16 bytes in a 32-bit build
// and 24 in a 64-bit one.
struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        PVOID byref;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        struct {
            PVOID pvRecord;
            PVOID pRecInfo;
        } brecVal;
    };
};

// Accessors in the SDK's style.
#define V_VT(X) ((X)->vt)
// Yields the masked bit, 0x4000 or 0, and not 1 or 0, so test it for nonzero and do not compare it
// with TRUE.
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
// The accessors from here on only pick a union member and do not look at vt. Check V_VT first, or
// the bits of another type are read.
#define V_I2(X) ((X)->iVal)
#define V_I4(X) ((X)->lVal)
#define V_UI4(X) ((X)->ulVal)
#define V_R8(X) ((X)->dblVal)
#define V_BOOL(X) ((X)->boolVal)
#define V_BSTR(X) ((X)->bstrVal)
#define V_DISPATCH(X) ((X)->pdispVal)
#define V_UNKNOWN(X) ((X)->punkVal)
#define V_ERROR(X) ((X)->scode)
#define V_ARRAY(X) ((X)->parray)
#define V_BYREF(X) ((X)->byref)
#define V_VARIANTREF(X) ((X)->pvarVal)

// VariantChangeType flags.
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04

// Marks the variant VT_EMPTY without looking at what was in it, so it suits fresh memory. On a
// variant that already holds a string or an object it loses the reference; VariantClear is the
// call that releases one.
STDAPI_(void) VariantInit(VARIANTARG* pvarg);
STDAPI VariantClear(VARIANTARG* pvarg);
// The sources are not const, as the SDK declares them, so code written
// here compiles there; the calls leave their source as it is.
STDAPI VariantCopy(VARIANTARG* pvargDest, VARIANTARG* pvargSrc);
// Follows VT_BYREF and copies the value pointed to, so the result no longer depends on the
// caller's variable. Use it for arguments that must be kept after the call returns.
STDAPI VariantCopyInd(VARIANT* pvarDest, VARIANTARG* pvargSrc);
// Source and destination may be the same variant, which converts it in place. Check the result
// before reading the member for vt, since a failed conversion does not deliver that type.
STDAPI VariantChangeType(VARIANTARG* pvargDest, VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
STDAPI VariantChangeTypeEx(VARIANTARG* pvargDest, VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt);

// ---- SAFEARRAY (the system uses one-dimensional arrays) ----
struct SAFEARRAYBOUND {
    // The upper bound is lLbound + cElements - 1: three elements from 1 end at 3. An empty array
    // from 0 has the upper bound -1, so a loop from lower to upper bound runs zero times.
    ULONG cElements;
    LONG lLbound;
};
typedef SAFEARRAYBOUND* LPSAFEARRAYBOUND;

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    // While this is above 0, SafeArrayDestroy and SafeArrayRedim refuse with DISP_E_ARRAYISLOCKED,
    // so a missed unlock keeps the array alive.
    ULONG cLocks;
    PVOID pvData;
    SAFEARRAYBOUND rgsabound[1];
};
typedef SAFEARRAY* LPSAFEARRAY;

#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
// This flag and the next three tell what the elements own, so that destroying the array can free
// each string, release each object or clear each variant. The flags above concern where the array
// itself is stored.
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800
#define FADF_HAVEVARTYPE 0x0080

STDAPI_(SAFEARRAY*) SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
STDAPI_(SAFEARRAY*) SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
STDAPI SafeArrayDestroy(SAFEARRAY* psa);
STDAPI_(UINT) SafeArrayGetDim(SAFEARRAY* psa);
STDAPI_(UINT) SafeArrayGetElemsize(SAFEARRAY* psa);
STDAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
// nDim counts from 1, so the single dimension of a vector is 1 and not 0.
STDAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
STDAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// Gives the caller its own copy: a string is duplicated and an object gets another reference, and
// the caller must release them.
STDAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// Stores a copy, so the caller still owns and frees its value. For strings and objects pv is the
// BSTR or interface pointer itself, whereas SafeArrayGetElement takes the address of one.
STDAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// Locks the array and gives a direct pointer to its elements. Each successful call needs one
// SafeArrayUnaccessData, also on error paths, and the pointer must not be used after that.
STDAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
STDAPI SafeArrayUnaccessData(SAFEARRAY* psa);
STDAPI SafeArrayLock(SAFEARRAY* psa);
STDAPI SafeArrayUnlock(SAFEARRAY* psa);
STDAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
STDAPI SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

// ---- Status codes of automation ----
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = (HRESULT)0x80020001u;
constexpr HRESULT DISP_E_MEMBERNOTFOUND = (HRESULT)0x80020003u;
// Has a second use as a value: an optional argument left out is passed as VT_ERROR with this code
// in scode.
constexpr HRESULT DISP_E_PARAMNOTFOUND = (HRESULT)0x80020004u;
constexpr HRESULT DISP_E_TYPEMISMATCH = (HRESULT)0x80020005u;
constexpr HRESULT DISP_E_UNKNOWNNAME = (HRESULT)0x80020006u;
constexpr HRESULT DISP_E_NONAMEDARGS = (HRESULT)0x80020007u;
constexpr HRESULT DISP_E_BADVARTYPE = (HRESULT)0x80020008u;
// Says that the called member itself failed; the details are in the EXCEPINFO given to Invoke.
constexpr HRESULT DISP_E_EXCEPTION = (HRESULT)0x80020009u;
constexpr HRESULT DISP_E_OVERFLOW = (HRESULT)0x8002000Au;
constexpr HRESULT DISP_E_BADINDEX = (HRESULT)0x8002000Bu;
constexpr HRESULT DISP_E_ARRAYISLOCKED = (HRESULT)0x8002000Du;
constexpr HRESULT DISP_E_BADPARAMCOUNT = (HRESULT)0x8002000Eu;
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = (HRESULT)0x8002000Fu;
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = (HRESULT)0x8002802Bu;
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = (HRESULT)0x8002801Du;
constexpr HRESULT TYPE_E_REGISTRYACCESS = (HRESULT)0x8002801Cu;

// ---- IDispatch ----
typedef LONG DISPID;
typedef DISPID MEMBERID;
typedef DWORD HREFTYPE;
#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
// Names the new value in a property assignment. Such a call has cNamedArgs 1 and this id in
// rgdispidNamedArgs[0], with the value in rgvarg[0].
#define DISPID_PROPERTYPUT (-3)
#define MEMBERID_NIL DISPID_UNKNOWN

// Bits with the same values as INVOKEKIND, so wFlags can be tested against a function's invkind. A
// caller that cannot tell a method from a property read may pass both, 0x1 | 0x2 = 0x3.
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

// For a call f(a, b, c) rgvarg[0] is c and rgvarg[2] is a, so positional argument i is at
// rgvarg[cArgs - 1 - i]. Check cArgs before indexing.
struct DISPPARAMS {
    VARIANTARG* rgvarg;            // arguments in reversed order
    DISPID* rgdispidNamedArgs;     // ids of the first cNamedArgs entries of rgvarg
    UINT cArgs;
    UINT cNamedArgs;
};

// Filled when Invoke returns DISP_E_EXCEPTION. The three strings then belong to the caller, who
// frees them. If pfnDeferredFillIn is set, it has to be called first, as the texts are not there
// until then.
struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT(STDAPICALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};
typedef EXCEPINFO* LPEXCEPINFO;

// ---- Type information ----
enum TYPEKIND {
    TKIND_ENUM = 0,
    TKIND_RECORD,
    TKIND_MODULE,
    TKIND_INTERFACE,
    TKIND_DISPATCH,
    TKIND_COCLASS,
    TKIND_ALIAS,
    TKIND_UNION,
    TKIND_MAX
};
enum FUNCKIND { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
enum INVOKEKIND {
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
    INVOKE_PROPERTYPUTREF = 8
};
enum CALLCONV { CC_FASTCALL = 0, CC_CDECL = 1, CC_STDCALL = 4, CC_MAX = 9 };
enum VARKIND { VAR_PERINSTANCE = 0, VAR_STATIC, VAR_CONST, VAR_DISPATCH };
enum DESCKIND { DESCKIND_NONE = 0, DESCKIND_FUNCDESC, DESCKIND_VARDESC, DESCKIND_TYPECOMP, DESCKIND_IMPLICITAPPOBJ };
enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32, SYS_MAC, SYS_WIN64 };

#define PARAMFLAG_NONE 0x00
#define PARAMFLAG_FIN 0x01
#define PARAMFLAG_FOUT 0x02
#define PARAMFLAG_FLCID 0x04
#define PARAMFLAG_FRETVAL 0x08
#define PARAMFLAG_FOPT 0x10
// Only with this flag does pparamdescex in PARAMDESC point to a default value; without it the
// pointer must not be followed.
#define PARAMFLAG_FHASDEFAULT 0x20

#define TYPEFLAG_FCANCREATE 0x0002
#define TYPEFLAG_FHIDDEN 0x0010
#define TYPEFLAG_FDUAL 0x0040
#define TYPEFLAG_FOLEAUTOMATION 0x0100
#define TYPEFLAG_FDISPATCHABLE 0x1000

#define IMPLTYPEFLAG_FDEFAULT 0x1

struct ARRAYDESC;
// Describes a type step by step, with vt choosing the union member. A BSTR* is VT_PTR whose
// lptdesc leads to a second TYPEDESC with VT_BSTR; simple types use no member at all.
struct TYPEDESC {
    union {
        TYPEDESC* lptdesc;    // VT_PTR, VT_SAFEARRAY
        ARRAYDESC* lpadesc;   // VT_CARRAY
        // A handle that has meaning only for the ITypeInfo it came from; that object's
        // GetRefTypeInfo turns it into the type.
        HREFTYPE hreftype;    // VT_USERDEFINED
    };
    VARTYPE vt;
};
struct ARRAYDESC {
    TYPEDESC tdescElem;
    USHORT cDims;
    SAFEARRAYBOUND rgbounds[1];
};
struct PARAMDESCEX {
    ULONG cBytes;
    VARIANTARG varDefaultValue;
};
typedef PARAMDESCEX* LPPARAMDESCEX;
struct PARAMDESC {
    LPPARAMDESCEX pparamdescex;
    USHORT wParamFlags;
};
struct IDLDESC {
    ULONG_PTR dwReserved;
    USHORT wIDLFlags;
};
struct ELEMDESC {
    TYPEDESC tdesc;
    union {
        IDLDESC idldesc;
        PARAMDESC paramdesc;
    };
};
typedef ELEMDESC* LPELEMDESC;

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    DWORD dwReserved;
    MEMBERID memidConstructor;
    MEMBERID memidDestructor;
    LPOLESTR lpstrSchema;
    ULONG cbSizeInstance;
    TYPEKIND typekind;
    // The counts bound the indexes of the ITypeInfo calls: with cFuncs 3, GetFuncDesc takes 0 to
    // 2. cVars does the same for GetVarDesc and cImplTypes for GetRefTypeOfImplType.
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD cbSizeVft;
    WORD cbAlignment;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    TYPEDESC tdescAlias;
    IDLDESC idldescType;
};
typedef TYPEATTR* LPTYPEATTR;

struct FUNCDESC {
    MEMBERID memid;
    SCODE* lprgscode;
    ELEMDESC* lprgelemdescParam;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    SHORT cParams;
    SHORT cParamsOpt;
    // An offset in bytes and not a slot number. The first method after the seven of IUnknown and
    // IDispatch is at 7 * 8 = 56 in a 64-bit build and at 28 in a 32-bit one.
    SHORT oVft;
    SHORT cScodes;
    ELEMDESC elemdescFunc;
    WORD wFuncFlags;
};
typedef FUNCDESC* LPFUNCDESC;

struct VARDESC {
    MEMBERID memid;
    LPOLESTR lpstrSchema;
    union {
        ULONG oInst;
        VARIANT* lpvarValue;   // VAR_CONST: the value
    };
    ELEMDESC elemdescVar;
    WORD wVarFlags;
    VARKIND varkind;
};
typedef VARDESC* LPVARDESC;

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};
typedef TLIBATTR* LPTLIBATTR;

struct ITypeInfo;
struct ITypeLib;
struct ITypeComp;

// The order of the methods is the binary contract, so none may be moved or inserted. A late-bound
// caller turns a name into an id with GetIDsOfNames and passes that id to Invoke.
struct IDispatch : IUnknown {
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) = 0;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    // The first name is the member and the others are names of its parameters, not further
    // members. A name that is not found gets DISPID_UNKNOWN in its place.
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};
typedef IDispatch* LPDISPATCH;

// Descriptions obtained with GetTypeAttr, GetFuncDesc and GetVarDesc belong to this object and go
// back through the matching Release method, not through a general free. Do so before releasing the
// object itself.
struct ITypeInfo : IUnknown {
    STDMETHOD(GetTypeAttr)(TYPEATTR** ppTypeAttr) = 0;
    STDMETHOD(GetTypeComp)(ITypeComp** ppTComp) = 0;
    STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** ppFuncDesc) = 0;
    STDMETHOD(GetVarDesc)(UINT index, VARDESC** ppVarDesc) = 0;
    STDMETHOD(GetNames)(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) = 0;
    STDMETHOD(GetRefTypeOfImplType)(UINT index, HREFTYPE* pRefType) = 0;
    STDMETHOD(GetImplTypeFlags)(UINT index, INT* pImplTypeFlags) = 0;
    STDMETHOD(GetIDsOfNames)(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) = 0;
    STDMETHOD(Invoke)(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
    // MEMBERID_NIL asks for the name and help of the type itself. An output that is not wanted can
    // be null, and the strings returned are the caller's to free.
    STDMETHOD(GetDocumentation)(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) = 0;
    STDMETHOD(GetDllEntry)(MEMBERID memid, INVOKEKIND invKind, BSTR* pBstrDllName, BSTR* pBstrName,
                           WORD* pwOrdinal) = 0;
    STDMETHOD(GetRefTypeInfo)(HREFTYPE hRefType, ITypeInfo** ppTInfo) = 0;
    STDMETHOD(AddressOfMember)(MEMBERID memid, INVOKEKIND invKind, PVOID* ppv) = 0;
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, PVOID* ppvObj) = 0;
    STDMETHOD(GetMops)(MEMBERID memid, BSTR* pBstrMops) = 0;
    STDMETHOD(GetContainingTypeLib)(ITypeLib** ppTLib, UINT* pIndex) = 0;
    STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* pTypeAttr) = 0;
    STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* pFuncDesc) = 0;
    STDMETHOD_(void, ReleaseVarDesc)(VARDESC* pVarDesc) = 0;
};

struct ITypeLib : IUnknown {
    // Returns the count itself and no HRESULT, so it must not be checked with FAILED. Valid
    // indexes run from 0 to the count less one.
    STDMETHOD_(UINT, GetTypeInfoCount)() = 0;
    STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** ppTInfo) = 0;
    STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* pTKind) = 0;
    STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** ppTinfo) = 0;
    STDMETHOD(GetLibAttr)(TLIBATTR** ppTLibAttr) = 0;
    STDMETHOD(GetTypeComp)(ITypeComp** ppTComp) = 0;
    // Index -1 asks for the library's own name and help, which is why the parameter is signed here
    // and unsigned in GetTypeInfo.
    STDMETHOD(GetDocumentation)(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) = 0;
    STDMETHOD(IsName)(LPOLESTR szNameBuf, ULONG lHashVal, BOOL* pfName) = 0;
    STDMETHOD(FindName)(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo** ppTInfo, MEMBERID* rgMemId,
                        USHORT* pcFound) = 0;
    STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR* pTLibAttr) = 0;
};

// ---- Error information ----
struct IErrorInfo : IUnknown {
    STDMETHOD(GetGUID)(GUID* pGUID) = 0;
    STDMETHOD(GetSource)(BSTR* pBstrSource) = 0;
    STDMETHOD(GetDescription)(BSTR* pBstrDescription) = 0;
    STDMETHOD(GetHelpFile)(BSTR* pBstrHelpFile) = 0;
    STDMETHOD(GetHelpContext)(DWORD* pdwHelpContext) = 0;
};

// The writing side of an error object. Once the fields are set, the same object is queried for
// IErrorInfo, and that pointer goes to SetErrorInfo.
struct ICreateErrorInfo : IUnknown {
    STDMETHOD(SetGUID)(REFGUID rguid) = 0;
    STDMETHOD(SetSource)(LPOLESTR szSource) = 0;
    STDMETHOD(SetDescription)(LPOLESTR szDescription) = 0;
    STDMETHOD(SetHelpFile)(LPOLESTR szHelpFile) = 0;
    STDMETHOD(SetHelpContext)(DWORD dwHelpContext) = 0;
};

struct ISupportErrorInfo : IUnknown {
    // Asked by a caller before it uses GetErrorInfo, so that it does not take another component's
    // leftover error for this one. A no is S_FALSE, which SUCCEEDED accepts, so compare with S_OK.
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) = 0;
};

extern "C" const IID IID_IDispatch;
extern "C" const IID IID_ITypeInfo;
extern "C" const IID IID_ITypeLib;
extern "C" const IID IID_IErrorInfo;
extern "C" const IID IID_ICreateErrorInfo;
extern "C" const IID IID_ISupportErrorInfo;
// Proxy/stub class of automation (dual) interfaces, written under Interface\{IID}.
extern "C" const CLSID CLSID_PSOAInterface;

STDAPI CreateErrorInfo(ICreateErrorInfo** pperrinfo);
// Per-thread: SetErrorInfo replaces the thread's error object (nullptr clears
// it); GetErrorInfo hands it over and clears it (S_FALSE when there is none).
STDAPI SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
STDAPI GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);

#endif  // _WIN32
