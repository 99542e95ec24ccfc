// Host-recordset mode: the rows go into a recordset the host handed in
// through one of the six recordset settings.  The dispatch-pointer pattern
// finds the recordset in the setting's VARIANT; each row borrows a
// reference for its own duration.
#pragma once

#include <array>
#include <optional>

#include "corvane/database/report_row.h"
#include "platform/ado.h"
#include "platform/com_ptr.h"

namespace corvane {

// The five item texts a step gives the pattern's log lines (the second and
// third belong to a by-reference form that is refused, so they are never
// written), and the suffix some steps append to the "OpenSQL" step texts.
struct PatternItems {
    std::array<WString, 5> items;
    WString stepSuffix;
    // The by-reference step's own suffix ("OpenSQL1-GetShareInfo"), for a
    // step that gives only that one a suffix.
    std::optional<WString> referenceStepSuffix;

    // "<base>1" to "<base>5".
    static PatternItems Numbered(const WString& base, const WString& stepSuffix = WString());
    // The same text five times.
    static PatternItems Same(const WString& item);
};

// Steps 1 to 5 of the pattern: the recordset the setting holds, or none
// after logging why.  A dispatch pointer to an object that is not a
// recordset gives none without a line; any other failure raises.
comrt::ComPtr<_Recordset> FindHostRecordset(const VARIANT& setting, const PatternItems& items);

// The whole pattern for one row: no recordset raises E_POINTER; otherwise
// AddNew, each column's value in order, Update, and the reference released.
void WriteHostRow(const VARIANT& setting, const PatternItems& items, const ReportRow& row);

// AddNew, the columns in order, Update on a recordset already obtained.
void AddRowToRecordset(_Recordset* recordset, const ReportRow& row);

}  // namespace corvane
