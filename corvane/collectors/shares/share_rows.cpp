// The rows of one share, routed by its type compared as a whole:
//   0 or 0x80000000 (a disk share, special or not)  one tblDisk row, then its tblDiskSecurity rows
//   1 (a print queue)                               nothing
//   anything else (devices, IPC, special IPC and print shares, temporary shares)  one tblOther row
#include "corvane/collectors/shares/share_info.h"
#include "corvane/collectors/shares/share_tables.h"
#include "corvane/database/report_row.h"
#include "corvane/framework/decimal_text.h"
#include "corvane/framework/error_message.h"
#include "corvane/framework/exception_text.h"
#include "corvane/framework/host_utils.h"
#include "corvane/server/module_settings.h"
#include "platform/security.h"
#include "security_text/access_entries.h"
#include "security_text/permission_text.h"

namespace corvane {

namespace {

const WString kEveryone = OLESTR("Everyone");
const WString kArea = OLESTR("Shares");

// An unlimited share carries 0xFFFFFFFF in this field, which is a marker and not a count; a limit
// of 10 goes through DecimalText.
WString UsesText(DWORD uses) { return uses == SHI_USES_UNLIMITED ? WString(OLESTR("Unlimited")) : DecimalText(uses); }

}  // namespace

// A refused row is reported and the share goes on with its next row. A table that did not open or
// a recordset that was not taken raises out of Write instead, and the catch in GetShareInfo or
// GetSecurity handles it.
void ShareInfo::Store(ShareTable table, ReportRow& row, const WString& shareName)
{
    if (m_pTables->Write(table, m_strDbName, row) == RowOutcome::Refused)
        ReportRefusedRow(Reporter(), shareName, ShareTables::Name(table), kArea);
}

void ShareInfo::WriteSecurityRow(const WString& shareName, const WString* userName, const WString& security)
{
    ReportRow row;
    // With a domain the server stands under "Server Name", without one under "Host Name". The
    // tblDisk and tblOther rows differ: they put the server under "Host Name" in both cases.
    if (!m_strDomainName.empty())
        row.Text(OLESTR("Domain Name"), m_strDomainName).Text(OLESTR("Server Name"), m_strServerName);
    else
        row.Text(OLESTR("Host Name"), m_strServerName);
    row.Text(OLESTR("SecShareName"), shareName);
    // A null userName leaves the column out of the row, as for "Admin Share" and "Not Available",
    // which belong to no account.
    if (userName) row.Text(OLESTR("User Name"), *userName);
    row.Text(OLESTR("Security"), security);
    Store(ShareTable::DiskSecurity, row, shareName);
}

void ShareInfo::GetShareInfo(const SHARE_INFO_502& share)
{
    // Read before the try, so the catch below can still name the share.
    const WString name = TextOf(share.shi502_netname);
    try {
        // Taken before the type is looked at, so a print queue takes and releases the recordsets
        // too, although it writes no row.
        if (!Settings().isMDB) m_pTables->TakeShareRecordsets();
        const DWORD type = share.shi502_type;
        if (type == STYPE_DISKTREE || type == STYPE_SPECIAL) {
            ReportRow row;
            if (!m_strDomainName.empty()) row.Text(OLESTR("Domain Name"), m_strDomainName);
            row.Text(OLESTR("Host Name"), m_strServerName)
                .Text(OLESTR("Path"), TextOf(share.shi502_path))
                .Text(OLESTR("Share Name"), name);
            if (share.shi502_remark) row.Text(OLESTR("Comment"), share.shi502_remark);
            row.Text(OLESTR("Current Uses"), DecimalText(share.shi502_current_uses))
                .Text(OLESTR("Maximum Uses"), UsesText(share.shi502_max_uses));
            // Stored ahead of the access rows, so the disk row stays even when one of those
            // raises. A refused disk row does not stop the access rows either.
            Store(ShareTable::Disk, row, name);

            // A missing descriptor is settled here with a single row; GetSecurity is called only
            // when there is a descriptor to read.
            if (!share.shi502_security_descriptor) {
                // The administrative shares have no descriptor of their own.
                if (IsSpecialShare(name.c_str()))
                    WriteSecurityRow(name, nullptr, OLESTR("Admin Share"));
                else
                    WriteSecurityRow(name, &kEveryone, OLESTR("Allow - Full Control"));
            } else if (!GetSecurity(share)) {
                // GetSecurity has released its own recordset by now, so this row goes into the one
                // taken at the start of the share.
                WriteSecurityRow(name, nullptr, OLESTR("Not Available"));
            }
        } else if (type != STYPE_PRINTQ) {
            // The whole-value comparison brings IPC$ here: its type 0x80000003 equals neither disk
            // value nor STYPE_PRINTQ. These shares get no access rows.
            ReportRow row;
            if (!m_strDomainName.empty()) row.Text(OLESTR("Domain Name"), m_strDomainName);
            row.Text(OLESTR("Host Name"), m_strServerName)
                .Text(OLESTR("Resource Name"), name)
                .Text(OLESTR("Source Type"), DecimalText(type))
                .Text(OLESTR("Maximum Uses"), UsesText(share.shi502_max_uses));
            if (share.shi502_path) row.Text(OLESTR("Path"), share.shi502_path);
            Store(ShareTable::Other, row, name);
        }
    } catch (...) {
        // Replaces whatever text m_strMessage held with the run's place and the share, so the log
        // shows which share ended early.
        m_strMessage = OLESTR("Dom: ") + m_strDomainName + OLESTR("\nServer: ") + m_strServerName + OLESTR("\nDB: ") +
                       m_strDbName + OLESTR("\nShare: ") + name + OLESTR("\n");
        Report(0, OLESTR("Unspecified error."), kArea, 1, m_strMessage);
    }
    // Also reached after a caught exception, so the next share starts with no recordset left over
    // from this one.
    m_pTables->ReleaseRecordsets();
}

int ShareInfo::GetSecurity(const SHARE_INFO_502& share)
{
    const WString name = TextOf(share.shi502_netname);
    // Only a failed DACL read turns this to 0. A caught exception leaves it at 1, and GetShareInfo
    // then adds no row of its own.
    int result = 1;
    try {
        // From here to the release below, WriteSecurityRow in host-recordset mode writes into this
        // recordset instead of the one GetShareInfo took.
        if (!Settings().isMDB) m_pTables->TakeSecurityRecordset();
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        PACL dacl = nullptr;
        if (!GetSecurityDescriptorDacl(share.shi502_security_descriptor, &present, &dacl, &defaulted)) {
            result = 0;
        } else if (!present || !dacl) {
            // A descriptor with no DACL, or with a null one, restricts nobody. That is the
            // opposite of a DACL that is present but has no entries, so the two cases must stay
            // apart.
            WriteSecurityRow(name, &kEveryone, OLESTR("Allow - Full Control"));
        } else if (dacl->AceCount == 0) {
            // A DACL without entries lets nobody in.
            WriteSecurityRow(name, &kEveryone, OLESTR("Deny - Full Control"));
        } else {
            // Allowed and denied entries in each of their forms; other
            // types say nothing a share's permission could show.
            security_text::ForEachAccessEntry(dacl, [&](DWORD, const security_text::AccessEntry* entry) {
                if (!entry) return;
                // m_strMessage serves as the output for the account name here; an entry whose name
                // comes back empty gets no row.
                GetAccountNameFromSid(m_strMessage, m_strServerName.c_str(), entry->sid);
                if (m_strMessage.empty()) return;
                // The member is also used for error texts, so the row works from its own copy.
                const WString account = m_strMessage;
                WString word;
                security_text::GetSharePermissionText(entry->mask, share.shi502_type, word);
                // One row for each entry, not for each account: an account with an allowed and a
                // denied entry gets two rows, one starting "Allow - " and one "Deny - ".
                WriteSecurityRow(name, &account, (entry->allowed ? OLESTR("Allow - ") : OLESTR("Deny - ")) + word);
            });
        }
    } catch (...) {
        // The rows written before it stay; no "Not Available" row follows.
        m_strMessage = CurrentExceptionText(OLESTR("GetSecurity"));
        Report(0, OLESTR("Unspecified error."), kArea, 1, m_strMessage);
    }
    // Sends later security rows back to the recordset GetShareInfo took, after an exception as
    // well.
    m_pTables->ReleaseSecurityRecordset();
    return result;
}

}  // namespace corvane
