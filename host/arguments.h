// The literals users write for argument and property values:
//   text          a BSTR (the default: anything without a known prefix)
//   text:...      a BSTR, even when the rest looks like a prefix or "-"
//   i4:N  ui4:N   32-bit integers, decimal or 0x hex, range-checked
//   bool:true     bool:false
//   -             an omitted optional argument
//   recordset:FILE:QUERY
//                 a Recordset (VT_DISPATCH) of the ADO component, opened on the
//                 database FILE with QUERY, for the recordset settings of
//                 host-recordset mode; FILE ends at the first colon
#pragma once

#include <string>
#include <string_view>

#include "com_ptr.h"

namespace host {

struct Literal {
    enum class Kind { Text, I4, UI4, Bool, Missing, Recordset };
    Kind kind = Kind::Text;
    std::string text;      // Kind::Text; Kind::Recordset: the query
    std::string file;      // Kind::Recordset: the database file
    LONG i4 = 0;           // Kind::I4
    ULONG ui4 = 0;         // Kind::UI4
    bool boolean = false;  // Kind::Bool
};

// Throws UsageError naming the literal and what is wrong with it.
Literal ParseLiteral(std::string_view token);

// The literal as the VARIANT handed to the server; an omitted argument is
// VT_ERROR with DISP_E_PARAMNOTFOUND, the form late-bound callers use.
// Throws Failure when a recordset cannot be opened.
void LiteralToVariant(const Literal& literal, VARIANT* out);

}  // namespace host
