-- The report database: every table Corvane's collectors write rows into,
-- and the two selection tables the reporting application fills for them.
--
-- Column names are exactly the names the collectors set (blanks, slashes,
-- brackets and letter case included) and appear in the order the collectors
-- set them.  Where two writers put different columns into one table, the
-- table holds both sets and each writer leaves the other's columns null.
--
-- Types are what the collectors hand the database: TEXT for texts,
-- INTEGER for the 32-bit integers, REAL for the 8-byte floating-point
-- values.  Every TEXT column compares without regard to letter case
-- (COLLATE NOCASE), as the Jet engine compares text, so a selection such as
-- "[Domain Name] = ?" finds "CORP" for "corp" with the same SQL on both
-- engines.  SQLite's NOCASE folds the ASCII letters A-Z only.  Every table is STRICT: a value its column cannot hold is
-- refused rather than stored as some other type, so a collector that sets
-- a wrong value gets a failed Set (and its error-log lines), never a row
-- that silently differs from what the reporting application reads.  There
-- are no keys or constraints: rows are only ever appended and read in
-- order (each table keeps SQLite's implicit rowid).
--
-- IF NOT EXISTS lets this schema be applied to a database that already
-- holds some of the tables (the application may have made them itself).

------------------------------------------------------------------------------
-- Run bookkeeping
------------------------------------------------------------------------------

-- One row per report run, written by every collector that runs under the
-- progress dialog when its run ends ("D" done, "C" cancelled).  The
-- registry report writes its own rows here too, one per server of a
-- domain-wide run and a final one, with "Src" prefixed by "V" or "P" and
-- without "ReportDate".
CREATE TABLE IF NOT EXISTS "tblStatus" (
    "Src"          TEXT COLLATE NOCASE,
    "ReportName"   TEXT COLLATE NOCASE,
    "ReportStatus" TEXT COLLATE NOCASE,
    "ReportDate"   TEXT COLLATE NOCASE
) STRICT;

-- One row per reported failure (SetErrorMessage), from every collector;
-- "ErrorNumber" is the system status code, 0 for a caught exception.
CREATE TABLE IF NOT EXISTS "tblError" (
    "Src"           TEXT COLLATE NOCASE,
    "ReportName"    TEXT COLLATE NOCASE,
    "ErrorNumber"   INTEGER,
    "ErrorItemName" TEXT COLLATE NOCASE,
    "ErrorMessage"  TEXT COLLATE NOCASE
) STRICT;

------------------------------------------------------------------------------
-- Domains and computers (DomainInfo, EnumerationInfo)
------------------------------------------------------------------------------

-- The domains of the network: GetDomainList writes tblDomains,
-- GetDomainListx writes tblDomains1.
CREATE TABLE IF NOT EXISTS "tblDomains" (
    "Domain Name" TEXT COLLATE NOCASE
) STRICT;

CREATE TABLE IF NOT EXISTS "tblDomains1" (
    "Domain Name" TEXT COLLATE NOCASE
) STRICT;

-- The computers of a domain: GetComputersInDomain writes tblServers (a
-- primary or backup controller is "DC"), GetComputersInDomainx writes
-- tblServers1 (only the primary controller is "DC").
CREATE TABLE IF NOT EXISTS "tblServers" (
    "Domain Name" TEXT COLLATE NOCASE,
    "Host Name"   TEXT COLLATE NOCASE,
    "Server Type" TEXT COLLATE NOCASE
) STRICT;

CREATE TABLE IF NOT EXISTS "tblServers1" (
    "Domain Name" TEXT COLLATE NOCASE,
    "Host Name"   TEXT COLLATE NOCASE,
    "Server Type" TEXT COLLATE NOCASE
) STRICT;

-- Filled by the reporting application, read (never written) by the
-- domain-wide reports of GetDomainDetails: the computers chosen for a
-- domain (scan option SELECTEDSERVERS), selected by "Domain Name" in
-- lower case.  Only the columns the reports read are defined.
CREATE TABLE IF NOT EXISTS "tblDomainSummaryHostsList" (
    "Domain Name" TEXT COLLATE NOCASE,
    "Host Name"   TEXT COLLATE NOCASE
) STRICT;

-- Filled by the reporting application, read by the domain-wide reports:
-- the computers of a scan profile (scan option
-- SELECTED_SERVERS_FROM_SCAN_PROFILE), selected by "Domain Name" in lower
-- case and "Profile Name".
CREATE TABLE IF NOT EXISTS "tblProfileComputerList" (
    "Domain Name"  TEXT COLLATE NOCASE,
    "Profile Name" TEXT COLLATE NOCASE,
    "Host Name"    TEXT COLLATE NOCASE
) STRICT;

-- The domain summary ("Summary" report of GetDomainDetails): one row per
-- attribute of each computer ("OS : ...", "IP Address : ...", ...).
CREATE TABLE IF NOT EXISTS "tblDomainSummary" (
    "Domain Name" TEXT COLLATE NOCASE,
    "Host Name"   TEXT COLLATE NOCASE,
    "Attribute"   TEXT COLLATE NOCASE
) STRICT;

-- Trust relationships ("Trust" report of GetDomainDetails).  Rows of
-- earlier runs are kept: the trusting pass looks them up and completes
-- them.  "Domain Names" (plural) is the other domain.
CREATE TABLE IF NOT EXISTS "tblTrust" (
    "Domain Name"  TEXT COLLATE NOCASE,
    "Domain Names" TEXT COLLATE NOCASE,
    "Trusted"      TEXT COLLATE NOCASE,
    "Trusting"     TEXT COLLATE NOCASE
) STRICT;

-- Installed applications of every computer of a domain ("Applications"
-- report of GetDomainDetails), one row per application and registry view.
CREATE TABLE IF NOT EXISTS "tblApplicationSummary" (
    "Domain Name"      TEXT COLLATE NOCASE,
    "Host Name"        TEXT COLLATE NOCASE,
    "Installed Date"   TEXT COLLATE NOCASE,
    "Application Name" TEXT COLLATE NOCASE,
    "Version"          TEXT COLLATE NOCASE,
    "Path"             TEXT COLLATE NOCASE,
    "Publisher"        TEXT COLLATE NOCASE,
    "Readme"           TEXT COLLATE NOCASE,
    "Size (KB)"        TEXT COLLATE NOCASE
) STRICT;

-- User accounts, local groups and global groups of one computer
-- (EnumerationInfo, report "Enumeration-UserGroups" of EnumerateObjectsEx).
CREATE TABLE IF NOT EXISTS "tblAllAccounts" (
    "ServerName"   TEXT COLLATE NOCASE,
    "Account Name" TEXT COLLATE NOCASE,
    "Account Type" TEXT COLLATE NOCASE
) STRICT;

-- Disk shares of one computer, written by two reports with different
-- column names:
--   EnumerationInfo ("Enumeration-Shares" of EnumerateObjectsEx) sets
--     "ServerName", "Share Name", "Share Path";
--   ResourceInfo (GetSharesInComputer) sets
--     "Host Name", "Shares Name", "Shares Path".
-- Each leaves the other's three columns null.
CREATE TABLE IF NOT EXISTS "tblShares" (
    "ServerName"  TEXT COLLATE NOCASE,
    "Share Name"  TEXT COLLATE NOCASE,
    "Share Path"  TEXT COLLATE NOCASE,
    "Host Name"   TEXT COLLATE NOCASE,
    "Shares Name" TEXT COLLATE NOCASE,
    "Shares Path" TEXT COLLATE NOCASE
) STRICT;

------------------------------------------------------------------------------
-- Host inventory (SystemInfo, ApplicationCls, ServiceInfo)
------------------------------------------------------------------------------

-- The system summary of one computer (SystemInfo, "System Summary" report
-- of GetSystemDetails): one row per run, filled group by group.
CREATE TABLE IF NOT EXISTS "tblSystemSummary" (
    "Host Name"           TEXT COLLATE NOCASE,
    "OS Name"             TEXT COLLATE NOCASE,
    "System Name"         TEXT COLLATE NOCASE,
    "System Type"         TEXT COLLATE NOCASE,
    "Processor"           TEXT COLLATE NOCASE,
    "Version"             TEXT COLLATE NOCASE,
    "Windows Directory"   TEXT COLLATE NOCASE,
    "BIOS Version"        TEXT COLLATE NOCASE,
    "System Directory"    TEXT COLLATE NOCASE,
    "Boot Device"         TEXT COLLATE NOCASE,
    "Locale"              TEXT COLLATE NOCASE,
    "System Manufacturer" TEXT COLLATE NOCASE,
    "System Model"        TEXT COLLATE NOCASE
) STRICT;

-- Installed applications of one computer, written by SystemInfo
-- ("Applications Installed" report of GetSystemDetails) and by
-- ApplicationCls (GetApplicationDetails) with the same columns.
CREATE TABLE IF NOT EXISTS "tblInstalledApps" (
    "Host Name"        TEXT COLLATE NOCASE,
    "Installed Date"   TEXT COLLATE NOCASE,
    "Application Name" TEXT COLLATE NOCASE,
    "Version"          TEXT COLLATE NOCASE,
    "Path"             TEXT COLLATE NOCASE
) STRICT;

-- Services and drivers of one computer (ServiceInfo, GetServiceDetails).
CREATE TABLE IF NOT EXISTS "tblServices" (
    "Host Name"     TEXT COLLATE NOCASE,
    "Display Name"  TEXT COLLATE NOCASE,
    "Service Name"  TEXT COLLATE NOCASE,
    "Service Type"  TEXT COLLATE NOCASE,
    "Current State" TEXT COLLATE NOCASE,
    "Startup"       TEXT COLLATE NOCASE,
    "Error Control" TEXT COLLATE NOCASE,
    "Account"       TEXT COLLATE NOCASE,
    "Path"          TEXT COLLATE NOCASE,
    "Group"         TEXT COLLATE NOCASE
) STRICT;

-- One row per entry of a service's dependency list (ServiceInfo).
CREATE TABLE IF NOT EXISTS "tblDependencies" (
    "Host Name"    TEXT COLLATE NOCASE,
    "Display Name" TEXT COLLATE NOCASE,
    "Dependencies" TEXT COLLATE NOCASE
) STRICT;

------------------------------------------------------------------------------
-- Event logs (EventInfo, GetEventDetails)
--
-- One table per log, named "tbl" followed by the event type the report was
-- asked for, all with the same columns.  "Saved Logs" reads a saved log
-- file into "tblSaved Logs".  A report on any other log needs a table of
-- this layout under its own name.
------------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS "tblApplication" (
    "Host Name"     TEXT COLLATE NOCASE,
    "Event Date"    TEXT COLLATE NOCASE,
    "Event Time"    TEXT COLLATE NOCASE,
    "Event ID"      TEXT COLLATE NOCASE,
    "Event Type"    TEXT COLLATE NOCASE,
    "Source Name"   TEXT COLLATE NOCASE,
    "Computer Name" TEXT COLLATE NOCASE,
    "User Name"     TEXT COLLATE NOCASE,
    "Description"   TEXT COLLATE NOCASE,
    "Category"      TEXT COLLATE NOCASE
) STRICT;

CREATE TABLE IF NOT EXISTS "tblSystem" (
    "Host Name"     TEXT COLLATE NOCASE,
    "Event Date"    TEXT COLLATE NOCASE,
    "Event Time"    TEXT COLLATE NOCASE,
    "Event ID"      TEXT COLLATE NOCASE,
    "Event Type"    TEXT COLLATE NOCASE,
    "Source Name"   TEXT COLLATE NOCASE,
    "Computer Name" TEXT COLLATE NOCASE,
    "User Name"     TEXT COLLATE NOCASE,
    "Description"   TEXT COLLATE NOCASE,
    "Category"      TEXT COLLATE NOCASE
) STRICT;

CREATE TABLE IF NOT EXISTS "tblSecurity" (
    "Host Name"     TEXT COLLATE NOCASE,
    "Event Date"    TEXT COLLATE NOCASE,
    "Event Time"    TEXT COLLATE NOCASE,
    "Event ID"      TEXT COLLATE NOCASE,
    "Event Type"    TEXT COLLATE NOCASE,
    "Source Name"   TEXT COLLATE NOCASE,
    "Computer Name" TEXT COLLATE NOCASE,
    "User Name"     TEXT COLLATE NOCASE,
    "Description"   TEXT COLLATE NOCASE,
    "Category"      TEXT COLLATE NOCASE
) STRICT;

CREATE TABLE IF NOT EXISTS "tblSaved Logs" (
    "Host Name"     TEXT COLLATE NOCASE,
    "Event Date"    TEXT COLLATE NOCASE,
    "Event Time"    TEXT COLLATE NOCASE,
    "Event ID"      TEXT COLLATE NOCASE,
    "Event Type"    TEXT COLLATE NOCASE,
    "Source Name"   TEXT COLLATE NOCASE,
    "Computer Name" TEXT COLLATE NOCASE,
    "User Name"     TEXT COLLATE NOCASE,
    "Description"   TEXT COLLATE NOCASE,
    "Category"      TEXT COLLATE NOCASE
) STRICT;

------------------------------------------------------------------------------
-- Resources and file-system security (ResourceInfo)
------------------------------------------------------------------------------

-- The folders of a share with their owners (GetFolderDetails, "Folders").
CREATE TABLE IF NOT EXISTS "tblFolders" (
    "Share Name"  TEXT COLLATE NOCASE,
    "Sub-Folders" TEXT COLLATE NOCASE,
    "Host Name"   TEXT COLLATE NOCASE,
    "Folder Path" TEXT COLLATE NOCASE,
    "Owner"       TEXT COLLATE NOCASE
) STRICT;

-- One row per access entry of each folder of the folder report, or one
-- "Same as parent" row.
CREATE TABLE IF NOT EXISTS "tblFolderSecurity" (
    "Host Name"     TEXT COLLATE NOCASE,
    "SecShareName"  TEXT COLLATE NOCASE,
    "SecFolderName" TEXT COLLATE NOCASE,
    "SecFolderPath" TEXT COLLATE NOCASE,
    "User Name"     TEXT COLLATE NOCASE,
    "Security"      TEXT COLLATE NOCASE,
    "Inherited"     TEXT COLLATE NOCASE,
    "Apply To"      TEXT COLLATE NOCASE
) STRICT;

-- Folders and files of the file report (GetFileDetails, or GetFolderDetails
-- with object type FILES); "SNo" numbers the folders in walk order and a
-- file carries its folder's number.
CREATE TABLE IF NOT EXISTS "tblFiles" (
    "Host Name"        TEXT COLLATE NOCASE,
    "Share Name"       TEXT COLLATE NOCASE,
    "Folder/File Name" TEXT COLLATE NOCASE,
    "Folder/File Type" TEXT COLLATE NOCASE,
    "Folder/File Path" TEXT COLLATE NOCASE,
    "Owner"            TEXT COLLATE NOCASE,
    "SNo"              REAL
) STRICT;

-- One row per access entry of each folder or file of the file report.
CREATE TABLE IF NOT EXISTS "tblFileSecurity" (
    "Host Name"          TEXT COLLATE NOCASE,
    "SecShareName"       TEXT COLLATE NOCASE,
    "SecFolder/FileName" TEXT COLLATE NOCASE,
    "SecFolder/FilePath" TEXT COLLATE NOCASE,
    "User Name"          TEXT COLLATE NOCASE,
    "Security"           TEXT COLLATE NOCASE,
    "Inherited"          TEXT COLLATE NOCASE,
    "Apply To"           TEXT COLLATE NOCASE
) STRICT;

-- Shared printers of a server ("Printers" report of GetResourceDetails).
CREATE TABLE IF NOT EXISTS "tblPrinter" (
    "Host Name"    TEXT COLLATE NOCASE,
    "Printer Name" TEXT COLLATE NOCASE,
    "Port Name"    TEXT COLLATE NOCASE,
    "Share Name"   TEXT COLLATE NOCASE,
    "Driver Name"  TEXT COLLATE NOCASE
) STRICT;

-- Network sessions open on a server ("Current Sessions"); the counts and
-- seconds are stored as floating-point values.
CREATE TABLE IF NOT EXISTS "tblCurrent" (
    "Host Name" TEXT COLLATE NOCASE,
    "Client"    TEXT COLLATE NOCASE,
    "User"      TEXT COLLATE NOCASE,
    "Opens"     REAL,
    "Time"      REAL,
    "Idle Time" REAL
) STRICT;

-- Directory replication ("Replication"): export rows, then import rows.
CREATE TABLE IF NOT EXISTS "tblReplications" (
    "Host Name"   TEXT COLLATE NOCASE,
    "Type"        TEXT COLLATE NOCASE,
    "Path"        TEXT COLLATE NOCASE,
    "Integrity"   TEXT COLLATE NOCASE,
    "Extent"      TEXT COLLATE NOCASE,
    "Master"      TEXT COLLATE NOCASE,
    "Last Update" TEXT COLLATE NOCASE,
    "Locks"       REAL,
    "Lock Time"   TEXT COLLATE NOCASE
) STRICT;

-- System and user ODBC data sources ("Data Sources").
CREATE TABLE IF NOT EXISTS "tblDSN" (
    "Host Name"      TEXT COLLATE NOCASE,
    "DSN Type"       TEXT COLLATE NOCASE,
    "DSN Name"       TEXT COLLATE NOCASE,
    "Driver Name"    TEXT COLLATE NOCASE,
    "Description"    TEXT COLLATE NOCASE,
    "Driver Version" TEXT COLLATE NOCASE
) STRICT;

-- Files that network clients hold open on a server ("Open Files").
CREATE TABLE IF NOT EXISTS "tblOpenFiles" (
    "Host Name"   TEXT COLLATE NOCASE,
    "Open File"   TEXT COLLATE NOCASE,
    "Accessed By" TEXT COLLATE NOCASE,
    "Locks"       REAL,
    "Read"        TEXT COLLATE NOCASE,
    "Write"       TEXT COLLATE NOCASE,
    "Create"      TEXT COLLATE NOCASE
) STRICT;

-- Scheduled tasks of a server ("Scheduled Tasks").
CREATE TABLE IF NOT EXISTS "tblScheduledTasks" (
    "Host Name"                     TEXT COLLATE NOCASE,
    "Task Name"                     TEXT COLLATE NOCASE,
    "Application"                   TEXT COLLATE NOCASE,
    "Start in"                      TEXT COLLATE NOCASE,
    "Comments"                      TEXT COLLATE NOCASE,
    "Run As"                        TEXT COLLATE NOCASE,
    "Enabled"                       TEXT COLLATE NOCASE,
    "Delete if not scheduled again" TEXT COLLATE NOCASE,
    "Start if idle"                 TEXT COLLATE NOCASE,
    "Stop if ceases to idle"        TEXT COLLATE NOCASE,
    "Dont start if on batteries"    TEXT COLLATE NOCASE,
    "Stop if going on batteries"    TEXT COLLATE NOCASE,
    "Wake computer to run task"     TEXT COLLATE NOCASE,
    "Schedule Description"          TEXT COLLATE NOCASE,
    "Next Run Time"                 TEXT COLLATE NOCASE,
    "Last Run Time"                 TEXT COLLATE NOCASE,
    "Creator"                       TEXT COLLATE NOCASE,
    "Last Result"                   TEXT COLLATE NOCASE,
    "Status"                        TEXT COLLATE NOCASE
) STRICT;

------------------------------------------------------------------------------
-- Security policies (CPolicyCls, GetPolicyDetails; and UserInfo)
------------------------------------------------------------------------------

-- Password policy ("Password"): one row per run; the four settings are
-- 32-bit integers (the ages in whole days).
CREATE TABLE IF NOT EXISTS "tblPasswordPolicy" (
    "Host Name"                                       TEXT COLLATE NOCASE,
    "Enforce password history (passwords remembered)" INTEGER,
    "Maximum password age (days)"                     INTEGER,
    "Minimum password age (days)"                     INTEGER,
    "Minimum password length (characters)"            INTEGER
) STRICT;

-- Account lockout policy ("Account Lockout"): one row per run; the
-- duration is a text ("Forever (until admin unlocks)" or the minutes), the
-- other two settings are 32-bit integers.
CREATE TABLE IF NOT EXISTS "tblLockoutPolicy" (
    "Host Name"                                          TEXT COLLATE NOCASE,
    "Account lockout duration (minutes)"                 TEXT COLLATE NOCASE,
    "Account lockout threshold (invalid logon attempts)" INTEGER,
    "Reset Account Lockout Counter After (minutes)"      INTEGER
) STRICT;

-- Audit policy ("Audit"): nine rows per run, one per audit category.
CREATE TABLE IF NOT EXISTS "tblAuditPolicy" (
    "Host Name"   TEXT COLLATE NOCASE,
    "Policy Name" TEXT COLLATE NOCASE,
    "Log Success" TEXT COLLATE NOCASE,
    "Log Failure" TEXT COLLATE NOCASE
) STRICT;

-- Accounts holding each user right, written by CPolicyCls ("User Rights
-- Assignment", server name as passed) and by UserInfo ("Privileges" report
-- of GetUserDetails, server name with two leading backslashes).
CREATE TABLE IF NOT EXISTS "tblPrivileges" (
    "Host Name" TEXT COLLATE NOCASE,
    "Privilege" TEXT COLLATE NOCASE,
    "User Name" TEXT COLLATE NOCASE
) STRICT;

-- IP security policies stored on the computer ("IP Security").
CREATE TABLE IF NOT EXISTS "tblIPPolicy" (
    "Host Name"   TEXT COLLATE NOCASE,
    "Policy Name" TEXT COLLATE NOCASE,
    "Description" TEXT COLLATE NOCASE
) STRICT;

-- Security options and the names of the built-in administrator and guest
-- accounts ("Security Options").
CREATE TABLE IF NOT EXISTS "tblSecPolicy" (
    "Host Name"   TEXT COLLATE NOCASE,
    "Policy Name" TEXT COLLATE NOCASE,
    "Value"       TEXT COLLATE NOCASE
) STRICT;

------------------------------------------------------------------------------
-- Registry (CRegistryEnum, CRegistryInfo)
------------------------------------------------------------------------------

-- The direct subkeys of one key (EnumRegistryKey).
CREATE TABLE IF NOT EXISTS "tblRegistryEnum" (
    "Host Name" TEXT COLLATE NOCASE,
    "Root Key"  TEXT COLLATE NOCASE,
    "Sub Key"   TEXT COLLATE NOCASE,
    "Key Type"  TEXT COLLATE NOCASE
) STRICT;

-- The values of one key (GetRegistryInfo, display type "Value").
CREATE TABLE IF NOT EXISTS "tblRegistry" (
    "Host Name"   TEXT COLLATE NOCASE,
    "Domain Name" TEXT COLLATE NOCASE,
    "Key Path"    TEXT COLLATE NOCASE,
    "Value Name"  TEXT COLLATE NOCASE,
    "Value Data"  TEXT COLLATE NOCASE
) STRICT;

-- The access list of one key (GetRegistryInfo, any other display type):
-- nine rows per access entry, one per registry right, "A" or "D".
CREATE TABLE IF NOT EXISTS "tblRegistrySecurity" (
    "Host Name"   TEXT COLLATE NOCASE,
    "Domain Name" TEXT COLLATE NOCASE,
    "SecKey Name" TEXT COLLATE NOCASE,
    "User Name"   TEXT COLLATE NOCASE,
    "Permission"  TEXT COLLATE NOCASE,
    "State"       TEXT COLLATE NOCASE
) STRICT;

------------------------------------------------------------------------------
-- Shares and their permissions (ShareInfo, driven by the "Shares" report of
-- GetDomainDetails with a domain, and by GetResourceDetails without one)
------------------------------------------------------------------------------

-- Disk shares, the administrative ones included; "Domain Name" stays null
-- without a domain.
CREATE TABLE IF NOT EXISTS "tblDisk" (
    "Domain Name"  TEXT COLLATE NOCASE,
    "Host Name"    TEXT COLLATE NOCASE,
    "Path"         TEXT COLLATE NOCASE,
    "Share Name"   TEXT COLLATE NOCASE,
    "Comment"      TEXT COLLATE NOCASE,
    "Current Uses" TEXT COLLATE NOCASE,
    "Maximum Uses" TEXT COLLATE NOCASE
) STRICT;

-- Share permissions of each disk share.  With a domain the server goes
-- into "Domain Name" and "Server Name", without one into "Host Name".
CREATE TABLE IF NOT EXISTS "tblDiskSecurity" (
    "Domain Name"  TEXT COLLATE NOCASE,
    "Server Name"  TEXT COLLATE NOCASE,
    "Host Name"    TEXT COLLATE NOCASE,
    "SecShareName" TEXT COLLATE NOCASE,
    "User Name"    TEXT COLLATE NOCASE,
    "Security"     TEXT COLLATE NOCASE
) STRICT;

-- Every other share except print queues (devices, IPC, temporary shares);
-- "Source Type" is the share type as an unsigned decimal text.
CREATE TABLE IF NOT EXISTS "tblOther" (
    "Domain Name"   TEXT COLLATE NOCASE,
    "Host Name"     TEXT COLLATE NOCASE,
    "Resource Name" TEXT COLLATE NOCASE,
    "Source Type"   TEXT COLLATE NOCASE,
    "Maximum Uses"  TEXT COLLATE NOCASE,
    "Path"          TEXT COLLATE NOCASE
) STRICT;

------------------------------------------------------------------------------
-- Users and groups (UserInfo, GetUserDetails)
------------------------------------------------------------------------------

-- One detailed row per user account ("General").
CREATE TABLE IF NOT EXISTS "tblUserMain" (
    "Host Name"          TEXT COLLATE NOCASE,
    "User Name"          TEXT COLLATE NOCASE,
    "Full Name"          TEXT COLLATE NOCASE,
    "Description"        TEXT COLLATE NOCASE,
    "User Type"          TEXT COLLATE NOCASE,
    "Home Path"          TEXT COLLATE NOCASE,
    "Logon Script"       TEXT COLLATE NOCASE,
    "User Profile Path"  TEXT COLLATE NOCASE,
    "Account Expiry"     TEXT COLLATE NOCASE,
    "Password Editable"  TEXT COLLATE NOCASE,
    "Password Age"       TEXT COLLATE NOCASE,
    "Bad Password Count" TEXT COLLATE NOCASE,
    "Number of Logons"   TEXT COLLATE NOCASE,
    "Max Space"          TEXT COLLATE NOCASE,
    "Account Locked"     TEXT COLLATE NOCASE,
    "Account Disabled"   TEXT COLLATE NOCASE,
    "Logon Machines"     TEXT COLLATE NOCASE,
    "Last Logon"         TEXT COLLATE NOCASE,
    "Last Logoff"        TEXT COLLATE NOCASE,
    "Logon Server"       TEXT COLLATE NOCASE,
    "Logon Hours"        TEXT COLLATE NOCASE
) STRICT;

-- The user accounts of the "Groups" report.
CREATE TABLE IF NOT EXISTS "tblUsers" (
    "Server Name" TEXT COLLATE NOCASE,
    "User Name"   TEXT COLLATE NOCASE
) STRICT;

-- Local and global groups of the "Groups" report (no type column).
CREATE TABLE IF NOT EXISTS "tblAllGroups" (
    "Server Name" TEXT COLLATE NOCASE,
    "Group Name"  TEXT COLLATE NOCASE,
    "Description" TEXT COLLATE NOCASE
) STRICT;

-- Members of each group of the "Groups" report, or one placeholder row
-- ("Account Name" "None") for a group whose members cannot be read.
CREATE TABLE IF NOT EXISTS "tblGroups" (
    "Host Name"                    TEXT COLLATE NOCASE,
    "Member of"                    TEXT COLLATE NOCASE,
    "Group Type"                   TEXT COLLATE NOCASE,
    "Membership Group Description" TEXT COLLATE NOCASE,
    "Display Name"                 TEXT COLLATE NOCASE,
    "Account Name"                 TEXT COLLATE NOCASE
) STRICT;
