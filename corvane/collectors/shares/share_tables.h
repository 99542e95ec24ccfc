// The three tables of the share rows.  In database-file mode each is a
// WalkTable kept open across the shares of the run, rather than opened and
// closed for every share.  In host-recordset mode GetShareInfo takes the
// host's three recordsets for each share before it writes anything
// (rsSQLConnct for tblDisk, rsSQLConSec for tblDiskSecurity, rsShareothers
// for tblOther), each with its own log texts, and GetSecurity takes
// rsSQLConSec once more for its own rows; writing into a recordset that was
// not taken raises E_POINTER.
#pragma once

#include "corvane/database/walk_table.h"
#include "platform/ado.h"
#include "platform/com_ptr.h"

namespace corvane {

enum class ShareTable { Disk, Other, DiskSecurity };

class ShareTables {
public:
    ShareTables();
    ShareTables(const ShareTables&) = delete;
    ShareTables& operator=(const ShareTables&) = delete;

    // Host-recordset mode: the recordsets of one share, GetShareInfo's.
    void TakeShareRecordsets();
    // Host-recordset mode: GetSecurity's own rsSQLConSec, which its rows go
    // to until ReleaseSecurityRecordset.
    void TakeSecurityRecordset();
    void ReleaseSecurityRecordset();
    void ReleaseRecordsets();

    // One row in the current output mode.  A table that did not open and a
    // recordset that was not taken raise E_POINTER; a refused row answers
    // RowOutcome::Refused.
    RowOutcome Write(ShareTable table, const WString& dbName, ReportRow& row);
    static const WCHAR* Name(ShareTable table);

private:
    WalkTable& TableOf(ShareTable table);
    comrt::ComPtr<_Recordset>& RecordsetOf(ShareTable table);

    WalkTable m_disk;
    WalkTable m_other;
    WalkTable m_security;
    comrt::ComPtr<_Recordset> m_rsDisk;
    comrt::ComPtr<_Recordset> m_rsOther;
    comrt::ComPtr<_Recordset> m_rsSecurity;
    comrt::ComPtr<_Recordset> m_rsGetSecurity;
    bool m_inGetSecurity = false;
};

}  // namespace corvane
