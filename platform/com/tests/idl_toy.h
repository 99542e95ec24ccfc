// A toy library for the IDL writer tests: members of every kind, every
// automation type the writer declares, optional and default parameters, an
// enumeration parameter, by-reference, out and retval parameters, help
// strings that need escaping, a dual and a plain interface, two classes.
#pragma once

#include "platform/typelib.h"

namespace idl_toy {

enum IdlShade { IdlLight = 0, IdlDark = -3 };

struct IIdlToy : IDispatch {
    STDMETHOD(Measure)(BSTR text, DOUBLE scale, LONG* length) = 0;
    STDMETHOD(Count)(BSTR filter, ULONG flags, VARIANT_BOOL exact, LONG limit, LONG* total) = 0;
    STDMETHOD(Split)(BSTR text, BSTR* head, VARIANT* tail, LONG* parts) = 0;
    STDMETHOD(get_Shade)(IdlShade* value) = 0;
    STDMETHOD(put_Shade)(IdlShade value) = 0;
    STDMETHOD(putref_Target)(IDispatch* value) = 0;
    STDMETHOD(Paint)(IdlShade tone, VARIANT extra, VARIANT level) = 0;
    STDMETHOD(Swap)(VARIANT* slot, IUnknown** other, IdlShade* tone) = 0;
    STDMETHOD(Reset)() = 0;
};

struct IIdlPlain : IDispatch {
    STDMETHOD(Ping)() = 0;
};

const comrt::TypeLibDesc& IdlToyLib();

}  // namespace idl_toy
