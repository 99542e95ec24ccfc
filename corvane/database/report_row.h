// The values of one report row, in the order the columns are set, and the
// ways a collector stores its rows.
//
// The writers:
//   WriteDatabaseRow(dbName, query, row)
//       one row, the table opened and closed around it; a table that does
//       not open is skipped (its open logs why).
//   AddDatabaseRow(database, row) -> bool
//       one row into a table kept open across rows; true when stored.
//   PendingRow row(database); row.Text(column, text).Save(); row.Stored()
//       one row stored column by column on a table kept open across rows:
//       begun with AddDatabaseRow's guard (nothing is set on an open table
//       whose AddNew failed), each Save keeps the columns set so far, and
//       nothing more is set or saved after the first save that failed.
//       Failed() tells the caller to report the row.
//
// Reporting a row that could not be written, in the collector's error rows
// and log (corvane/framework/error_message.h, as the folder and file walks
// report theirs):
//   ReportRefusedRow(collector, item, table, area)
//       "Couldn't write <item> to <table>", `area` as the error row's step.
//   ReportTableNotOpen(collector, table, area)
//       "Couldn't open <table>".
//   WriteReportedRow(collector, table, row, item, area) -> bool
//       WriteDatabaseRow on the collector's database file for the table
//       ("Select * from <table> where 1=2"), reporting a table that did not
//       open or a refused row instead of skipping it; true when stored.
//   AddReportedRow(collector, database, table, row, item, area) -> bool
//       AddDatabaseRow on a table kept open, reporting the same two
//       failures (a table that never opened is reported, not raised).
#pragma once

#include <vector>

#include "platform/oleauto.h"

namespace corvane {

class ReportRow {
public:
    struct Column {
        WString name;
        VARIANT value;
    };

    ReportRow() = default;
    ReportRow(const ReportRow&) = delete;
    ReportRow& operator=(const ReportRow&) = delete;
    ~ReportRow();

    ReportRow& Text(const WString& column, const WString& value);
    ReportRow& Integer(const WString& column, LONG value);
    ReportRow& Real(const WString& column, double value);

    const std::vector<Column>& Columns() const { return m_columns; }
    // For writers that hand the values on rather than copy them.
    std::vector<Column>& Columns() { return m_columns; }

private:
    // A value that owns nothing (a number), stored bit for bit.
    ReportRow& Add(const WString& column, const VARIANT& value);
    // Room for one more column, so nothing can throw once a value is owned here.
    void MakeRoom();

    std::vector<Column> m_columns;
};

// Database-file mode for one row: MyDatabase on the file with the query,
// AddNew, one Set per column in order, Update, Close (also when the open
// failed).
void WriteDatabaseRow(const WString& dbName, const WString& query, const ReportRow& row);

class MyDatabase;
// One row into the table of `database`: AddNew, one Set per column in
// order, Update.  True when the row was stored.  On a table that did not
// open, Update raises E_POINTER after the steps have logged their failures.
bool AddDatabaseRow(MyDatabase& database, const ReportRow& row);
// The same, handing each value to Set instead of a copy: `row` is left
// without values.  For writers of many rows.
bool AddDatabaseRow(MyDatabase& database, ReportRow&& row);
// Sets a text column of the table's pending or current row (Set's result).
int SetTextColumn(MyDatabase& database, const WString& column, const WString& text);
// Sets a text column of the table's pending or current row and saves the
// row (Update's result): the reports that store a row column by column.
int UpdateTextColumn(MyDatabase& database, const WString& column, const WString& text);
// Sets every column of `row`, in order, on the table's pending or current
// row (each Set logs its own failure).
void SetColumns(MyDatabase& database, const ReportRow& row);

// One row of a table kept open across rows, stored column by column: each
// save keeps what is set so far, so a run cancelled or failing part-way
// leaves the columns done.
class PendingRow {
public:
    // Begins the row (AddNew).  On an open table whose AddNew failed the row
    // is not begun: nothing is set or saved, as the current row is
    // another's.  On a table that never opened the steps run as
    // AddDatabaseRow's do: each logs its failure and the first save raises
    // E_POINTER to the calling step.
    explicit PendingRow(MyDatabase& database);
    PendingRow(const PendingRow&) = delete;
    PendingRow& operator=(const PendingRow&) = delete;

    // Sets a column without saving (each Set logs its own failure); nothing
    // once the row failed.
    PendingRow& Text(const WString& column, const WString& text);
    PendingRow& Columns(const ReportRow& row);
    // Saves the row as it stands (Update).  False, and nothing more set or
    // saved from then on, once a save failed or the row was not begun.
    bool Save();
    // Sets one column, or every column of `row`, and saves.
    bool SaveText(const WString& column, const WString& text);
    bool SaveColumns(const ReportRow& row);

    // The row was begun and every save made stored it (at least one).
    bool Stored() const { return m_state == State::Saved; }
    // The row was not begun or a save was refused: the caller reports it.
    bool Failed() const { return m_state == State::Failed; }

private:
    enum class State { Begun, Saved, Failed };
    MyDatabase& m_database;
    State m_state;
};

}  // namespace corvane
