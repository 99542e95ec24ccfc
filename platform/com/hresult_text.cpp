/*
 * Turns a status code into a sentence a person can read. A fixed table pairs known codes with
 * their texts, and the lookup walks it from the top; a code the table lacks is formatted as hex,
 * so the caller gets a non-empty text either way. The table is constant and the function keeps no
 * state between calls.
 */
#include "platform/com/hresult_text.h"

#include <cstdio>

#include "platform/oleauto.h"
#include "platform/wtext.h"

namespace comrt {
namespace {

struct Entry {
    HRESULT code;
    // Points at a string literal, so it stays valid for the whole run and nothing frees it.
    const char16_t* text;
};

// Order matters only if a code appears twice: the first entry wins and the later one is never
// reached. Win32 errors are listed in their HRESULT form, so file-not-found matches as 0x80070002,
// while a bare 2 falls through to the unknown text.
constexpr Entry kTexts[] = {
    {S_OK, u"Success."},
    {S_FALSE, u"Success (false)."},
    {E_NOTIMPL, u"Not implemented."},
    {E_NOINTERFACE, u"No such interface supported."},
    {E_POINTER, u"Invalid pointer."},
    {E_ABORT, u"Operation aborted."},
    {E_FAIL, u"Unspecified error."},
    {E_UNEXPECTED, u"Catastrophic failure."},
    {E_ACCESSDENIED, u"Access denied."},
    {E_HANDLE, u"Invalid handle."},
    {E_OUTOFMEMORY, u"Out of memory."},
    {E_INVALIDARG, u"Invalid argument."},
    {CLASS_E_NOAGGREGATION, u"The class does not support aggregation."},
    {CLASS_E_CLASSNOTAVAILABLE, u"The module does not provide this class."},
    {REGDB_E_READREGDB, u"Could not read the class registry."},
    {REGDB_E_WRITEREGDB, u"Could not write the class registry."},
    {REGDB_E_KEYMISSING, u"Registry key missing."},
    {REGDB_E_CLASSNOTREG, u"Class not registered."},
    {REGDB_E_IIDNOTREG, u"Interface not registered."},
    {CO_E_NOTINITIALIZED, u"CoInitialize has not been called."},
    {CO_E_CLASSSTRING, u"Invalid class string."},
    {CO_E_DLLNOTFOUND, u"Server module not found."},
    {CO_E_ERRORINDLL, u"Error in the server module."},
    {SELFREG_E_TYPELIB, u"Could not register the type library."},
    {SELFREG_E_CLASS, u"Could not register the class."},
    {RPC_E_CHANGED_MODE, u"COM was already started on this thread in another mode."},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), u"File not found."},
    {HRESULT_FROM_WIN32(ERROR_INVALID_DATA), u"Invalid data."},
    {HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), u"Module not found."},
    {HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND), u"Procedure not found."},
    {HRESULT_FROM_WIN32(ERROR_BAD_FORMAT), u"Not a loadable module."},
    {DISP_E_UNKNOWNINTERFACE, u"Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, u"Member not found."},
    {DISP_E_PARAMNOTFOUND, u"Parameter not found."},
    {DISP_E_TYPEMISMATCH, u"Type mismatch."},
    {DISP_E_UNKNOWNNAME, u"Unknown name."},
    {DISP_E_NONAMEDARGS, u"No named arguments."},
    {DISP_E_BADVARTYPE, u"Bad variable type."},
    {DISP_E_EXCEPTION, u"Exception occurred."},
    {DISP_E_OVERFLOW, u"Out of present range."},
    {DISP_E_BADINDEX, u"Invalid index."},
    {DISP_E_ARRAYISLOCKED, u"Memory is locked."},
    {DISP_E_BADPARAMCOUNT, u"Invalid number of parameters."},
    {DISP_E_PARAMNOTOPTIONAL, u"Parameter not optional."},
    {TYPE_E_ELEMENTNOTFOUND, u"Element not found."},
    {TYPE_E_LIBNOTREGISTERED, u"Library not registered."},
    {TYPE_E_REGISTRYACCESS, u"Error accessing the registry."},
};

}  // namespace

WString HResultText(HRESULT hr)
{
    // Compares the whole value, not just the failure bit, which keeps S_OK and S_FALSE apart.
    for (const Entry& entry : kTexts)
        if (entry.code == hr) return entry.text;
    // The longest result is 25 characters plus the NUL, so 40 leaves room.
    char text[40];
    // %X takes an unsigned argument, hence the cast; the zero padding shows 5 as 0x00000005.
    std::snprintf(text, sizeof text, "Unknown error 0x%08X.", static_cast<unsigned>(hr));
    return FromUtf8(text);
}

}  // namespace comrt
