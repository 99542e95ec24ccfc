// How the host shows values: BSTR as its text, integers in decimal, BOOL as
// True/False, VT_EMPTY as nothing.  Results are printed one per line as
// NAME=VALUE; an array gives one line per element, NAME[i]=VALUE, so that
// scripts reading the output can split lines at the first '='.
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

}  // namespace host
