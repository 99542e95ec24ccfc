// A number as the reports write it in a text column: "%d", a minus sign
// for negative numbers and no grouping.  One place for every report, so
// the texts of a number cannot differ from one table to the next.
#pragma once

#include "platform/wintypes.h"

namespace corvane {

WString DecimalText(long long number);

}  // namespace corvane
