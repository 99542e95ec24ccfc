// The report database's tables, for create-db.  The host links no server
// code, so it carries its own copy of corvane/database/report_schema.sql,
// embedded when the build is configured.
#pragma once

namespace host {

// Every CREATE TABLE statement of the report database, for sqlite3_exec.
const char* ReportSchemaSql();

}  // namespace host
