/*
 * Sends each share row to the output of the current mode: a WalkTable when isMDB is set, otherwise
 * a recordset looked up in the host's settings. TableOf and RecordsetOf choose the target for
 * Write. In host-recordset mode the take calls must precede the rows, and m_inGetSecurity decides
 * which of two references to rsSQLConSec receives the security rows.
 */
#include "corvane/collectors/shares/share_tables.h"

#include "corvane/database/host_recordset.h"
#include "corvane/server/module_settings.h"
#include "platform/com_error.h"

namespace corvane {

namespace {

// The log texts of each recordset a share's rows go to, in the pattern's
// order of items (by reference, the two never written, another type, a null
// pointer).
PatternItems DiskItems()
{
    PatternItems items;
    items.items = {WString(), WString(), WString(), OLESTR("AddNewRsSQLDB"), OLESTR("GetShareInfo")};
    // The by-reference item is empty above; its log step is told apart by this suffix, as in
    // "OpenSQL1-GetShareInfo".
    items.referenceStepSuffix = OLESTR("-GetShareInfo");
    return items;
}

PatternItems ConnectionItems(const WCHAR* suffix)
{
    PatternItems items = PatternItems::Same(OLESTR("GetShareInfo"));
    // The suffix separates the two settings that share the same item text: a failed lookup of
    // rsSQLConSec logs "OpenSQL3-2Connection".
    items.stepSuffix = suffix;
    return items;
}
PatternItems SecurityItems() { return ConnectionItems(OLESTR("-2Connection")); }
PatternItems OtherItems() { return ConnectionItems(OLESTR("-3Connection")); }

PatternItems GetSecurityItems()
{
    // SecurityItems describes the same setting, but with other texts, so the log shows which of
    // the two lookups of rsSQLConSec failed.
    PatternItems items;
    items.items = {OLESTR("GetSecurity"), OLESTR("GetSecurity"), OLESTR("GetSecurity-SharesInfo"),
                   OLESTR("GetSecurity-SharesInfo"), OLESTR("GetSecurity-SharesInfo")};
    return items;
}

}  // namespace

ShareTables::ShareTables()
    : m_disk(OLESTR("tblDisk"), Settings().rsSQLConnct, DiskItems()),
      m_other(OLESTR("tblOther"), Settings().rsShareothers, OtherItems()),
      m_security(OLESTR("tblDiskSecurity"), Settings().rsSQLConSec, SecurityItems())
{
}

void ShareTables::TakeShareRecordsets()
{
    // A setting without a recordset leaves its pointer empty, and the failure waits until a row
    // needs it. Without rsSQLConSec, for example, the tblDisk rows are still written.
    const ModuleSettings& settings = Settings();
    m_rsDisk = FindHostRecordset(settings.rsSQLConnct, DiskItems());
    m_rsSecurity = FindHostRecordset(settings.rsSQLConSec, SecurityItems());
    m_rsOther = FindHostRecordset(settings.rsShareothers, OtherItems());
}

void ShareTables::TakeSecurityRecordset()
{
    m_rsGetSecurity = FindHostRecordset(Settings().rsSQLConSec, GetSecurityItems());
    // Set even when the lookup found nothing, so the rows of GetSecurity raise in Write rather
    // than go to m_rsSecurity.
    m_inGetSecurity = true;
}

void ShareTables::ReleaseSecurityRecordset()
{
    m_rsGetSecurity.Reset();
    m_inGetSecurity = false;
}

void ShareTables::ReleaseRecordsets()
{
    // Clears m_inGetSecurity along with the reference, so no share starts with its security rows
    // directed at GetSecurity's recordset.
    ReleaseSecurityRecordset();
    m_rsDisk.Reset();
    m_rsOther.Reset();
    m_rsSecurity.Reset();
}

const WCHAR* ShareTables::Name(ShareTable table)
{
    switch (table) {
        case ShareTable::Disk:
            return OLESTR("tblDisk");
        case ShareTable::Other:
            return OLESTR("tblOther");
        default:
            return OLESTR("tblDiskSecurity");
    }
}

WalkTable& ShareTables::TableOf(ShareTable table)
{
    switch (table) {
        case ShareTable::Disk:
            return m_disk;
        case ShareTable::Other:
            return m_other;
        default:
            return m_security;
    }
}

comrt::ComPtr<_Recordset>& ShareTables::RecordsetOf(ShareTable table)
{
    switch (table) {
        case ShareTable::Disk:
            return m_rsDisk;
        case ShareTable::Other:
            return m_rsOther;
        default:
            return m_inGetSecurity ? m_rsGetSecurity : m_rsSecurity;
    }
}

RowOutcome ShareTables::Write(ShareTable table, const WString& dbName, ReportRow& row)
{
    if (!Settings().isMDB) {
        comrt::ComPtr<_Recordset>& recordset = RecordsetOf(table);
        // An exception with E_POINTER shows up in the log as code 80004003.
        if (!recordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
        AddRowToRecordset(recordset.Get(), row);
        // This mode answers Written or raises; Refused can come only from a WalkTable below.
        return RowOutcome::Written;
    }
    const RowOutcome outcome = TableOf(table).Write(dbName, row);
    // Without its table no row of the share can be stored: the share ends
    // with its error row, as a write into a table that never opened does.
    if (outcome == RowOutcome::TableNotOpen) comrt::RaiseComError(E_POINTER, IID__Recordset);
    return outcome;
}

}  // namespace corvane
