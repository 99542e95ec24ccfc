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
-- values.  Every table is STRICT: a value its column cannot hold is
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
    "Src"          TEXT,
    "ReportName"   TEXT,
    "ReportStatus" TEXT,
    "ReportDate"   TEXT
) STRICT;

-- One row per reported failure (SetErrorMessage), from every collector;
-- "ErrorNumber" is the system status code, 0 for a caught exception.
CREATE TABLE IF NOT EXISTS "tblError" (
    "Src"           TEXT,
    "ReportName"    TEXT,
    "ErrorNumber"   INTEGER,
    "ErrorItemName" TEXT,
    "ErrorMessage"  TEXT
) STRICT;

------------------------------------------------------------------------------
-- Domains and computers (DomainInfo, EnumerationInfo)
------------------------------------------------------------------------------

-- The domains of the network: GetDomainList writes tblDomains,
-- GetDomainListx writes tblDomains1.
CREATE TABLE IF NOT EXISTS "tblDomains" (
    "Domain Name" TEXT
) STRICT;

CREATE TABLE IF NOT EXISTS "tblDomains1" (
    "Domain Name" TEXT
) STRICT;

-- The computers of a domain: GetComputersInDomain writes tblServers (a
-- primary or backup controller is "DC"), GetComputersInDomainx writes
-- tblServers1 (only the primary controller is "DC").
CREATE TABLE IF NOT EXISTS "tblServers" (
    "Domain Name" TEXT,
    "Host Name"   TEXT,
    "Server Type" TEXT
) STRICT;

CREATE TABLE IF NOT EXISTS "tblServers1" (
    "Domain Name" TEXT,
    "Host Name"   TEXT,
    "Server Type" TEXT
) STRICT;

-- Filled by the reporting application, read (never written) by the
-- domain-wide reports of GetDomainDetails: the computers chosen for a
-- domain (scan option SELECTEDSERVERS), selected by "Domain Name" in
-- lower case.  Only the columns the reports read are defined.
CREATE TABLE IF NOT EXISTS "tblDomainSummaryHostsList" (
    "Domain Name" TEXT,
    "Host Name"   TEXT
) STRICT;

-- Filled by the reporting application, read by the domain-wide reports:
-- the computers of a scan profile (scan option
-- SELECTED_SERVERS_FROM_SCAN_PROFILE), selected by "Domain Name" in lower
-- case and "Profile Name".
CREATE TABLE IF NOT EXISTS "tblProfileComputerList" (
    "Domain Name"  TEXT,
    "Profile Name" TEXT,
    "Host Name"    TEXT
) STRICT;

-- The domain summary ("Summary" report of GetDomainDetails): one row per
-- attribute of each computer ("OS : ...", "IP Address : ...", ...).
CREATE TABLE IF NOT EXISTS "tblDomainSummary" (
    "Domain Name" TEXT,
    "Host Name"   TEXT,
    "Attribute"   TEXT
) STRICT;

-- Trust relationships ("Trust" report of GetDomainDetails).  Rows of
-- earlier runs are kept: the trusting pass looks them up and completes
-- them.  "Domain Names" (plural) is the other domain.
CREATE TABLE IF NOT EXISTS "tblTrust" (
    "Domain Name"  TEXT,
    "Domain Names" TEXT,
    "Trusted"      TEXT,
    "Trusting"     TEXT
) STRICT;

-- Installed applications of every computer of a domain ("Applications"
-- report of GetDomainDetails), one row per application and registry view.
CREATE TABLE IF NOT EXISTS "tblApplicationSummary" (
    "Domain Name"      TEXT,
    "Host Name"        TEXT,
    "Installed Date"   TEXT,
    "Application Name" TEXT,
    "Version"          TEXT,
    "Path"             TEXT,
    "Publisher"        TEXT,
    "Readme"           TEXT,
    "Size (KB)"        TEXT
) STRICT;

-- User accounts, local groups and global groups of one computer
-- (EnumerationInfo, report "Enumeration-UserGroups" of EnumerateObjectsEx).
CREATE TABLE IF NOT EXISTS "tblAllAccounts" (
    "ServerName"   TEXT,
    "Account Name" TEXT,
    "Account Type" TEXT
) STRICT;

-- Disk shares of one computer, written by two reports with different
-- column names:
--   EnumerationInfo ("Enumeration-Shares" of EnumerateObjectsEx) sets
--     "ServerName", "Share Name", "Share Path";
--   ResourceInfo (GetSharesInComputer) sets
--     "Host Name", "Shares Name", "Shares Path".
-- Each leaves the other's three columns null.
CREATE TABLE IF NOT EXISTS "tblShares" (
    "ServerName"  TEXT,
    "Share Name"  TEXT,
    "Share Path"  TEXT,
    "Host Name"   TEXT,
    "Shares Name" TEXT,
    "Shares Path" TEXT
) STRICT;

------------------------------------------------------------------------------
-- Host inventory (SystemInfo, ApplicationCls, ServiceInfo)
------------------------------------------------------------------------------

-- The system summary of one computer (SystemInfo, "System Summary" report
-- of GetSystemDetails): one row per run, filled group by group.
CREATE TABLE IF NOT EXISTS "tblSystemSummary" (
    "Host Name"           TEXT,
    "OS Name"             TEXT,
    "System Name"         TEXT,
    "System Type"         TEXT,
    "Processor"           TEXT,
    "Version"             TEXT,
    "Windows Directory"   TEXT,
    "BIOS Version"        TEXT,
    "System Directory"    TEXT,
    "Boot Device"         TEXT,
    "Locale"              TEXT,
    "System Manufacturer" TEXT,
    "System Model"        TEXT
) STRICT;

-- Installed applications of one computer, written by SystemInfo
-- ("Applications Installed" report of GetSystemDetails) and by
-- ApplicationCls (GetApplicationDetails) with the same columns.
CREATE TABLE IF NOT EXISTS "tblInstalledApps" (
    "Host Name"        TEXT,
    "Installed Date"   TEXT,
    "Application Name" TEXT,
    "Version"          TEXT,
    "Path"             TEXT
) STRICT;

-- Services and drivers of one computer (ServiceInfo, GetServiceDetails).
CREATE TABLE IF NOT EXISTS "tblServices" (
    "Host Name"     TEXT,
    "Display Name"  TEXT,
    "Service Name"  TEXT,
    "Service Type"  TEXT,
    "Current State" TEXT,
    "Startup"       TEXT,
    "Error Control" TEXT,
    "Account"       TEXT,
    "Path"          TEXT,
    "Group"         TEXT
) STRICT;

-- One row per entry of a service's dependency list (ServiceInfo).
CREATE TABLE IF NOT EXISTS "tblDependencies" (
    "Host Name"    TEXT,
    "Display Name" TEXT,
    "Dependencies" TEXT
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
    "Host Name"     TEXT,
    "Event Date"    TEXT,
    "Event Time"    TEXT,
    "Event ID"      TEXT,
    "Event Type"    TEXT,
    "Source Name"   TEXT,
    "Computer Name" TEXT,
    "User Name"     TEXT,
    "Description"   TEXT,
    "Category"      TEXT
) STRICT;

CREATE TABLE IF NOT EXISTS "tblSystem" (
    "Host Name"     TEXT,
    "Event Date"    TEXT,
    "Event Time"    TEXT,
    "Event ID"      TEXT,
    "Event Type"    TEXT,
    "Source Name"   TEXT,
    "Computer Name" TEXT,
    "User Name"     TEXT,
    "Description"   TEXT,
    "Category"      TEXT
) STRICT;

CREATE TABLE IF NOT EXISTS "tblSecurity" (
    "Host Name"     TEXT,
    "Event Date"    TEXT,
    "Event Time"    TEXT,
    "Event ID"      TEXT,
    "Event Type"    TEXT,
    "Source Name"   TEXT,
    "Computer Name" TEXT,
    "User Name"     TEXT,
    "Description"   TEXT,
    "Category"      TEXT
) STRICT;

CREATE TABLE IF NOT EXISTS "tblSaved Logs" (
    "Host Name"     TEXT,
    "Event Date"    TEXT,
    "Event Time"    TEXT,
    "Event ID"      TEXT,
    "Event Type"    TEXT,
    "Source Name"   TEXT,
    "Computer Name" TEXT,
    "User Name"     TEXT,
    "Description"   TEXT,
    "Category"      TEXT
) STRICT;

------------------------------------------------------------------------------
-- Resources and file-system security (ResourceInfo)
------------------------------------------------------------------------------

-- The folders of a share with their owners (GetFolderDetails, "Folders").
CREATE TABLE IF NOT EXISTS "tblFolders" (
    "Share Name"  TEXT,
    "Sub-Folders" TEXT,
    "Host Name"   TEXT,
    "Folder Path" TEXT,
    "Owner"       TEXT
) STRICT;

-- One row per access entry of each folder of the folder report, or one
-- "Same as parent" row.
CREATE TABLE IF NOT EXISTS "tblFolderSecurity" (
    "Host Name"     TEXT,
    "SecShareName"  TEXT,
    "SecFolderName" TEXT,
    "SecFolderPath" TEXT,
    "User Name"     TEXT,
    "Security"      TEXT,
    "Inherited"     TEXT,
    "Apply To"      TEXT
) STRICT;

-- Folders and files of the file report (GetFileDetails, or GetFolderDetails
-- with object type FILES); "SNo" numbers the folders in walk order and a
-- file carries its folder's number.
CREATE TABLE IF NOT EXISTS "tblFiles" (
    "Host Name"        TEXT,
    "Share Name"       TEXT,
    "Folder/File Name" TEXT,
    "Folder/File Type" TEXT,
    "Folder/File Path" TEXT,
    "Owner"            TEXT,
    "SNo"              REAL
) STRICT;

-- One row per access entry of each folder or file of the file report.
CREATE TABLE IF NOT EXISTS "tblFileSecurity" (
    "Host Name"          TEXT,
    "SecShareName"       TEXT,
    "SecFolder/FileName" TEXT,
    "SecFolder/FilePath" TEXT,
    "User Name"          TEXT,
    "Security"           TEXT,
    "Inherited"          TEXT,
    "Apply To"           TEXT
) STRICT;

-- Shared printers of a server ("Printers" report of GetResourceDetails).
CREATE TABLE IF NOT EXISTS "tblPrinter" (
    "Host Name"    TEXT,
    "Printer Name" TEXT,
    "Port Name"    TEXT,
    "Share Name"   TEXT,
    "Driver Name"  TEXT
) STRICT;

-- Network sessions open on a server ("Current Sessions"); the counts and
-- seconds are stored as floating-point values.
CREATE TABLE IF NOT EXISTS "tblCurrent" (
    "Host Name" TEXT,
    "Client"    TEXT,
    "User"      TEXT,
    "Opens"     REAL,
    "Time"      REAL,
    "Idle Time" REAL
) STRICT;

-- Directory replication ("Replication"): export rows, then import rows.
CREATE TABLE IF NOT EXISTS "tblReplications" (
    "Host Name"   TEXT,
    "Type"        TEXT,
    "Path"        TEXT,
    "Integrity"   TEXT,
    "Extent"      TEXT,
    "Master"      TEXT,
    "Last Update" TEXT,
    "Locks"       REAL,
    "Lock Time"   TEXT
) STRICT;

-- System and user ODBC data sources ("Data Sources").
CREATE TABLE IF NOT EXISTS "tblDSN" (
    "Host Name"      TEXT,
    "DSN Type"       TEXT,
    "DSN Name"       TEXT,
    "Driver Name"    TEXT,
    "Description"    TEXT,
    "Driver Version" TEXT
) STRICT;

-- Files that network clients hold open on a server ("Open Files").
CREATE TABLE IF NOT EXISTS "tblOpenFiles" (
    "Host Name"   TEXT,
    "Open File"   TEXT,
    "Accessed By" TEXT,
    "Locks"       REAL,
    "Read"        TEXT,
    "Write"       TEXT,
    "Create"      TEXT
) STRICT;

-- Scheduled tasks of a server ("Scheduled Tasks").
CREATE TABLE IF NOT EXISTS "tblScheduledTasks" (
    "Host Name"                     TEXT,
    "Task Name"                     TEXT,
    "Application"                   TEXT,
    "Start in"                      TEXT,
    "Comments"                      TEXT,
    "Run As"                        TEXT,
    "Enabled"                       TEXT,
    "Delete if not scheduled again" TEXT,
    "Start if idle"                 TEXT,
    "Stop if ceases to idle"        TEXT,
    "Dont start if on batteries"    TEXT,
    "Stop if going on batteries"    TEXT,
    "Wake computer to run task"     TEXT,
    "Schedule Description"          TEXT,
    "Next Run Time"                 TEXT,
    "Last Run Time"                 TEXT,
    "Creator"                       TEXT,
    "Last Result"                   TEXT,
    "Status"                        TEXT
) STRICT;

------------------------------------------------------------------------------
-- Security policies (CPolicyCls, GetPolicyDetails; and UserInfo)
------------------------------------------------------------------------------

-- Password policy ("Password"): one row per run; the four settings are
-- 32-bit integers (the ages in whole days).
CREATE TABLE IF NOT EXISTS "tblPasswordPolicy" (
    "Host Name"                                       TEXT,
    "Enforce password history (passwords remembered)" INTEGER,
    "Maximum password age (days)"                     INTEGER,
    "Minimum password age (days)"                     INTEGER,
    "Minimum password length (characters)"            INTEGER
) STRICT;

-- Account lockout policy ("Account Lockout"): one row per run; the
-- duration is a text ("Forever (until admin unlocks)" or the minutes), the
-- other two settings are 32-bit integers.
CREATE TABLE IF NOT EXISTS "tblLockoutPolicy" (
    "Host Name"                                          TEXT,
    "Account lockout duration (minutes)"                 TEXT,
    "Account lockout threshold (invalid logon attempts)" INTEGER,
    "Reset Account Lockout Counter After (minutes)"      INTEGER
) STRICT;

-- Audit policy ("Audit"): nine rows per run, one per audit category.
CREATE TABLE IF NOT EXISTS "tblAuditPolicy" (
    "Host Name"   TEXT,
    "Policy Name" TEXT,
    "Log Success" TEXT,
    "Log Failure" TEXT
) STRICT;

-- Accounts holding each user right, written by CPolicyCls ("User Rights
-- Assignment", server name as passed) and by UserInfo ("Privileges" report
-- of GetUserDetails, server name with two leading backslashes).
CREATE TABLE IF NOT EXISTS "tblPrivileges" (
    "Host Name" TEXT,
    "Privilege" TEXT,
    "User Name" TEXT
) STRICT;

-- IP security policies stored on the computer ("IP Security").
CREATE TABLE IF NOT EXISTS "tblIPPolicy" (
    "Host Name"   TEXT,
    "Policy Name" TEXT,
    "Description" TEXT
) STRICT;

-- Security options and the names of the built-in administrator and guest
-- accounts ("Security Options").
CREATE TABLE IF NOT EXISTS "tblSecPolicy" (
    "Host Name"   TEXT,
    "Policy Name" TEXT,
    "Value"       TEXT
) STRICT;

------------------------------------------------------------------------------
-- Registry (CRegistryEnum, CRegistryInfo)
------------------------------------------------------------------------------

-- The direct subkeys of one key (EnumRegistryKey).
CREATE TABLE IF NOT EXISTS "tblRegistryEnum" (
    "Host Name" TEXT,
    "Root Key"  TEXT,
    "Sub Key"   TEXT,
    "Key Type"  TEXT
) STRICT;

-- The values of one key (GetRegistryInfo, display type "Value").
CREATE TABLE IF NOT EXISTS "tblRegistry" (
    "Host Name"   TEXT,
    "Domain Name" TEXT,
    "Key Path"    TEXT,
    "Value Name"  TEXT,
    "Value Data"  TEXT
) STRICT;

-- The access list of one key (GetRegistryInfo, any other display type):
-- nine rows per access entry, one per registry right, "A" or "D".
CREATE TABLE IF NOT EXISTS "tblRegistrySecurity" (
    "Host Name"   TEXT,
    "Domain Name" TEXT,
    "SecKey Name" TEXT,
    "User Name"   TEXT,
    "Permission"  TEXT,
    "State"       TEXT
) STRICT;

------------------------------------------------------------------------------
-- Shares and their permissions (ShareInfo, driven by the "Shares" report of
-- GetDomainDetails with a domain, and by GetResourceDetails without one)
------------------------------------------------------------------------------

-- Disk shares, the administrative ones included; "Domain Name" stays null
-- without a domain.
CREATE TABLE IF NOT EXISTS "tblDisk" (
    "Domain Name"  TEXT,
    "Host Name"    TEXT,
    "Path"         TEXT,
    "Share Name"   TEXT,
    "Comment"      TEXT,
    "Current Uses" TEXT,
    "Maximum Uses" TEXT
) STRICT;

-- Share permissions of each disk share.  With a domain the server goes
-- into "Domain Name" and "Server Name", without one into "Host Name".
CREATE TABLE IF NOT EXISTS "tblDiskSecurity" (
    "Domain Name"  TEXT,
    "Server Name"  TEXT,
    "Host Name"    TEXT,
    "SecShareName" TEXT,
    "User Name"    TEXT,
    "Security"     TEXT
) STRICT;

-- Every other share except print queues (devices, IPC, temporary shares);
-- "Source Type" is the share type as an unsigned decimal text.
CREATE TABLE IF NOT EXISTS "tblOther" (
    "Domain Name"   TEXT,
    "Host Name"     TEXT,
    "Resource Name" TEXT,
    "Source Type"   TEXT,
    "Maximum Uses"  TEXT,
    "Path"          TEXT
) STRICT;

------------------------------------------------------------------------------
-- Users and groups (UserInfo, GetUserDetails)
------------------------------------------------------------------------------

-- One detailed row per user account ("General").
CREATE TABLE IF NOT EXISTS "tblUserMain" (
    "Host Name"          TEXT,
    "User Name"          TEXT,
    "Full Name"          TEXT,
    "Description"        TEXT,
    "User Type"          TEXT,
    "Home Path"          TEXT,
    "Logon Script"       TEXT,
    "User Profile Path"  TEXT,
    "Account Expiry"     TEXT,
    "Password Editable"  TEXT,
    "Password Age"       TEXT,
    "Bad Password Count" TEXT,
    "Number of Logons"   TEXT,
    "Max Space"          TEXT,
    "Account Locked"     TEXT,
    "Account Disabled"   TEXT,
    "Logon Machines"     TEXT,
    "Last Logon"         TEXT,
    "Last Logoff"        TEXT,
    "Logon Server"       TEXT,
    "Logon Hours"        TEXT
) STRICT;

-- The user accounts of the "Groups" report.
CREATE TABLE IF NOT EXISTS "tblUsers" (
    "Server Name" TEXT,
    "User Name"   TEXT
) STRICT;

-- Local and global groups of the "Groups" report (no type column).
CREATE TABLE IF NOT EXISTS "tblAllGroups" (
    "Server Name" TEXT,
    "Group Name"  TEXT,
    "Description" TEXT
) STRICT;

-- Members of each group of the "Groups" report, or one placeholder row
-- ("Account Name" "None") for a group whose members cannot be read.
CREATE TABLE IF NOT EXISTS "tblGroups" (
    "Host Name"                    TEXT,
    "Member of"                    TEXT,
    "Group Type"                   TEXT,
    "Membership Group Description" TEXT,
    "Display Name"                 TEXT,
    "Account Name"                 TEXT
) STRICT;
