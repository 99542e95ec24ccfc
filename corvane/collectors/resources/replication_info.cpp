// The replication report (GetResourceDetails "Replication"): the
// directories a server exports to its replication partners, then those it
// imports from its master, as rows of tblReplications, always written to
// the database file.
//
// Each list is read to its end through the resume handle: a server may
// answer ERROR_MORE_DATA with part of it even when asked for everything.
// The import directories are listed only while no error has been reported
// in the run, so a server that refused its export list is not asked again;
// an export row the database refused is reported, but does not keep the
// import directories from the report.
#include "corvane/collectors/resources/resource_info.h"
#include "corvane/database/walk_table.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/framework/net_enumeration.h"
#include "corvane/framework/progress_dlg.h"
#include "platform/netapi.h"

namespace corvane {

namespace {

const WCHAR kReplicationItem[] = OLESTR("Replication Information");
const WCHAR kTable[] = OLESTR("tblReplications");

// A time of the replicator (seconds since 1970) as the rows write it.
WString ReplicationTime(DWORD seconds)
{
    if (seconds == 0) return OLESTR("Invalid Time");
    WString text;
    FormatTime(static_cast<std::time_t>(seconds), 9, text);
    return text;
}

// "Tree" and "File" for the two scopes a directory is replicated in.
const WCHAR* ScopeText(DWORD scope)
{
    if (scope == REPL_INTEGRITY_TREE) return OLESTR("Tree");
    if (scope == REPL_INTEGRITY_FILE) return OLESTR("File");
    return nullptr;
}

void ExportRow(const WString& server, const REPL_EDIR_INFO_2& dir, ReportRow& row)
{
    row.Text(OLESTR("Host Name"), server).Text(OLESTR("Type"), OLESTR("Export")).Text(OLESTR("Path"), TextOf(dir.rped2_dirname));
    // An integrity the replicator does not know leaves the column unset; an
    // unknown extent is written empty.
    if (const WCHAR* integrity = ScopeText(dir.rped2_integrity)) row.Text(OLESTR("Integrity"), integrity);
    const WCHAR* extent = ScopeText(dir.rped2_extent);
    row.Text(OLESTR("Extent"), extent ? extent : OLESTR(""));
    row.Real(OLESTR("Locks"), static_cast<double>(dir.rped2_lockcount))
        .Text(OLESTR("Lock Time"), ReplicationTime(dir.rped2_locktime));
}

void ImportRow(const WString& server, const REPL_IDIR_INFO_1& dir, ReportRow& row)
{
    row.Text(OLESTR("Host Name"), server).Text(OLESTR("Type"), OLESTR("Import")).Text(OLESTR("Path"), TextOf(dir.rpid1_dirname));
    // What the import knows of its master comes only with a master.
    if (!dir.rpid1_mastername || !*dir.rpid1_mastername) return;
    row.Text(OLESTR("Master"), dir.rpid1_mastername)
        .Text(OLESTR("Last Update"), ReplicationTime(dir.rpid1_last_update_time))
        .Real(OLESTR("Locks"), static_cast<double>(dir.rpid1_lockcount));
    if (dir.rpid1_lockcount > 0) {
        WString lockTime;
        FormatTime(static_cast<std::time_t>(dir.rpid1_locktime), 9, lockTime);
        row.Text(OLESTR("Lock Time"), lockTime);
    }
}

// A replication list as a NetEnumeration call.
NetEnumeration::Call ReplicationList(const WString& server, bool exports)
{
    return [&server, exports](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
        return WithDwordResume(resume, [&](LPDWORD handle) {
            return exports ? NetReplExportDirEnum(server.c_str(), 2, buffer, MAX_PREFERRED_LENGTH, read, total, handle)
                           : NetReplImportDirEnum(server.c_str(), 1, buffer, MAX_PREFERRED_LENGTH, read, total, handle);
        });
    };
}

}  // namespace

void ResourceInfo::GetReplicationInfo()
{
    try {
        const WString server = m_strServerName;
        const LONG errorsBefore = m_bErrorFlag;
        if (WriteReplExportInfo(server) && errorsBefore == 0) WriteReplImportInfo(server);
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("GetReplicationInfo"), kReplicationItem);
    }
}

bool ResourceInfo::WriteReplExportInfo(const WString& server)
{
    NetEnumeration exports(ReplicationList(server, true));
    try {
        m_strMessage = OLESTR("Collecting export replication details for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        exports.Start();
        // Access denied: the computer is connected once with the current logon.
        if (!AnsweredAfterReconnect(*this, exports, nullptr, nullptr, m_pProgressDlg->GetSafeHwnd(),
                                    {kReplicationItem, OLESTR("WriteReplExportInfo")}))
            return false;
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("WriteReplExportInto-1"), kReplicationItem);
        return false;
    }
    try {
        return WriteReplicationRows(exports, OLESTR("WriteReplExportInfo-1"), [&](DWORD i, ReportRow& row) {
            ExportRow(m_strServerName, exports.At<REPL_EDIR_INFO_2>(i), row);
            return TextOf(exports.At<REPL_EDIR_INFO_2>(i).rped2_dirname);
        });
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("WriteReplExportInfo-2"), kReplicationItem);
        return false;
    }
}

void ResourceInfo::WriteReplImportInfo(const WString& server)
{
    const WCHAR kImportArea[] = OLESTR("Replication Information.");
    NetEnumeration imports(ReplicationList(server, false));
    try {
        m_strMessage = OLESTR("Collecting import replication details for '") + m_strServerName + OLESTR("'...");
        m_pProgressDlg->SetStatusText(m_strMessage);
        m_dwLastStatus = imports.Start();
        if (!imports.Answered()) {
            SetErrorMessage(*this, imports.Status(), kReplicationItem, OLESTR("WriteReplImportInfo"), 0, WString());
            return;
        }
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("WriteReplImportInfo-1"), kImportArea);
        return;
    }
    try {
        WriteReplicationRows(imports, OLESTR("WriteReplImportInfo"), [&](DWORD i, ReportRow& row) {
            ImportRow(m_strServerName, imports.At<REPL_IDIR_INFO_1>(i), row);
            return TextOf(imports.At<REPL_IDIR_INFO_1>(i).rpid1_dirname);
        });
    } catch (...) {
        SetExceptionMessage(*this, OLESTR("WriteReplImportInfo-2"), kImportArea);
    }
}

bool ResourceInfo::WriteReplicationRows(NetEnumeration& listing, const WCHAR* failureStep,
                                        const std::function<WString(DWORD, ReportRow&)>& rowAt)
{
    if (!listing.HasRecords() && listing.Status() == NERR_Success) return true;  // no directory
    m_pProgressDlg->SetRange(static_cast<LONG>(listing.Total()));
    m_pProgressDlg->EnableCancel(TRUE);
    WalkTable table(kTable, OLESTR("Select * from tblReplications where 1=2"));
    LONG position = 0;
    bool tableMissing = false;
    const NET_API_STATUS ended = listing.ForEachBatch([&] { return m_bRunning && !tableMissing; }, [&] {
        for (DWORD i = 0; m_bRunning && !tableMissing && i < listing.Read(); ++i, ++position) {
            ReportRow row;
            const WString directory = rowAt(i, row);
            const RowOutcome outcome = table.Write(m_strDbName, row);
            if (outcome == RowOutcome::TableNotOpen) {
                // Reported once: every later row would fail alike.
                ReportTableNotOpen(*this, kTable, kReplicationItem);
                tableMissing = true;
            } else if (outcome == RowOutcome::Refused) {
                ReportRefusedRow(*this, directory, kTable, kReplicationItem);
            }
            m_pProgressDlg->SetPos(position);
        }
    });
    if (ended != NERR_Success) {
        // A later batch that failed: the rows before it are kept.
        m_dwLastStatus = ended;
        SetErrorMessage(*this, ended, kReplicationItem, failureStep, 0, WString());
        return false;
    }
    return !tableMissing;
}

}  // namespace corvane
