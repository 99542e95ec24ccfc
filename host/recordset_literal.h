// The host's own recordsets for host-recordset mode: a Recordset of the ADO
// component opened on a database file and a query, handed to a server's
// recordset setting as a VT_DISPATCH.  The host keeps it until the session
// ends; releasing it closes the table and keeps every row written into it.
#pragma once

#include <string>

#include "platform/oleauto.h"

namespace host {

// Throws Failure naming the file, the query and the provider's description.
void OpenRecordset(const std::string& file, const std::string& query, VARIANT* out);

}  // namespace host
