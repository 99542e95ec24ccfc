// How the host shows values: BSTR as its text, integers in decimal, BOOL as
// True/False, VT_EMPTY as nothing.  Results are printed one per line as
// NAME=VALUE; an array gives one line per element, NAME[i]=VALUE, so that
// scripts reading the output can split lines at the first '='.
//
// The JSON form (call --json) prints one line per result as NAME=JSON, the
// whole value after the first '=' being one JSON value: texts as JSON
// strings, numbers bare, booleans true/false, empty and null values as
// null, arrays as JSON arrays (nested ones nested).  Values JSON has no form
// for (dates, currency, error codes, objects) are the JSON string of their
// NAME=VALUE text; "Nothing" (a null object) is null.
#pragma once

#include <ostream>
#include <string>

#include "platform/oleauto.h"

namespace host {

// One value on its own (arrays summarised), e.g. for a parameter's default.
std::string FormatValue(const VARIANT& value);

// NAME=VALUE lines for a result or an out parameter; references are
// followed to what they point at.
void PrintValue(std::ostream& out, const std::string& name, const VARIANT& value);

// The value as one JSON value, references followed.
std::string FormatJson(const VARIANT& value);

// One NAME=JSON line.
void PrintJsonValue(std::ostream& out, const std::string& name, const VARIANT& value);

}  // namespace host
