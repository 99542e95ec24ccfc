// The IDL text of a described type library, for widl to compile into the
// TYPELIB resource of a Windows build.  The description stays the one source
// of truth: the Windows library shows the members, dispids, parameter names,
// flags and defaults, enumerations and help strings the generic dispatch
// serves on Linux.  A build tool; not part of the runtime the servers load.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/typelib.h"

namespace comrt {

// A description the IDL writer will not turn into IDL: an unsound one (the
// faults ValidateTypeLib reports) or one with something IDL or widl cannot
// say.  The message names the library, interface, member and parameter.
class IdlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The IDL of `lib`: a prelude declaring the base types and IUnknown and
// IDispatch (with their real IIDs and method lists, outside the library, so
// that the compiled library refers to them in the imported stdole2.tlb),
// then the library block with importlib("stdole2.tlb"), the enumerations,
// the interfaces with every member in vtable order, and the classes.
// Throws IdlError.
std::string WriteIdl(const TypeLibDesc& lib);

// The IDL of a stand-in stdole2.tlb (library stdole 2.0 with IUnknown and
// IDispatch): only the reference WriteIdl's importlib is resolved against
// at build time.  At run time Windows resolves the references in its own
// stdole2 by GUID.
std::string WriteStdoleIdl();

}  // namespace comrt
