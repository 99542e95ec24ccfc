// The report database's tables (report_schema.sql), as SQL text for code
// that makes a report database: tests of the collectors and of MyDatabase,
// and tools that prepare a database for a report run.
#pragma once

namespace corvane {

// Every CREATE TABLE statement of the report database, one after the other,
// for sqlite3_exec.  IF NOT EXISTS throughout, so applying it to a database
// that already holds some of the tables adds only the missing ones.
const char* ReportSchemaSql();

}  // namespace corvane
