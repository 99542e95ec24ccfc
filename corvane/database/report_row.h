// The values of one report row, in the order the columns are set.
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

private:
    // A value that owns nothing (a number), stored bit for bit.
    ReportRow& Add(const WString& column, const VARIANT& value);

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
// Sets a text column of the table's pending or current row (Set's result).
int SetTextColumn(MyDatabase& database, const WString& column, const WString& text);
// Sets a text column of the table's pending or current row and saves the
// row (Update's result): the reports that store a row column by column.
int UpdateTextColumn(MyDatabase& database, const WString& column, const WString& text);
// Sets every column of `row`, in order, on the table's pending or current
// row (each Set logs its own failure).
void SetColumns(MyDatabase& database, const ReportRow& row);

}  // namespace corvane
