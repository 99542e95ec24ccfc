#!/usr/bin/env bash
# The demo: sets up and builds (scripts/setup.sh), registers the Corvane
# server and the ADO component into a fresh class registry, creates report
# databases and drives Corvane (and then Pellmoor) through corvane-host
# against the sample network, late-bound, the way the reporting application
# does; then shows the rows and the error log the runs left.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" >/dev/null

host="$build/bin/corvane-host"
network="$root/examples/networks/sample.json"
work="$build/demo"
rm -rf "$work"
mkdir -p "$work"
export COMRT_CLASS_REGISTRY="$work/class-registry.json"
db="$work/report.mdb"
log="$work/corvane.log"

step() { printf '\n== %s\n' "$*"; }
show() { printf '$'; printf ' %q' "$@"; printf '\n'; "$@"; }
rows() { printf '$ sqlite3 report.mdb %q\n' "$1"; sqlite3 -header -column "$db" "$1"; }

step "Register Corvane and the ADO component into a fresh class registry"
show "$host" register "$build/bin/libcorvane.so"
show "$host" register "$build/bin/libadosql.so"
show "$host" regdump Corvane.MirelInfo

step "The members of Corvane's default interface"
show "$host" typelib Corvane.MirelInfo

step "A report database with every report table"
show "$host" create-db "$db"

step "The operating system of every computer of the sample network (CORPSQL01 denies access, CORPVISTA is unreachable)"
for computer in ADMINWS CORPDC01 CORPDC02 CORPFS01 CORPSQL01 CORPAPP01 CORPWS02 CORPWS03 CORPXP01 CORPVISTA \
  SALESDC SALESPC01 SALESNAS NTPDC NTWKS01 HOMEPC MEDIA; do
  printf '%-10s ' "$computer"
  "$host" --network "$network" call Corvane.MirelInfo GetOS "$computer"
done

step "NetBIOS names: a computer that denies access until connected, one that is not there"
show "$host" --network "$network" call Corvane.MirelInfo GetNETBIOSName CORPSQL01 "" "" i4:0
show "$host" --network "$network" call Corvane.MirelInfo GetNETBIOSName CORPSQL01 'CORP\sqladmin' wrong i4:1
show "$host" --network "$network" call Corvane.MirelInfo GetNETBIOSName CORPSQL01 'CORP\sqladmin' 'Ledger!2012' i4:1
show "$host" --network "$network" call Corvane.MirelInfo GetNETBIOSName CORPVISTA "" "" i4:1

step "Reports in database-file mode: each run ends with its status row"
cat > "$work/file-mode.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call GetServiceDetails CORPFS01 ALL "$db"
call GetUserDetails CORPDC01 Users "$db" CORP
call GetPolicyDetails CORPDC01 Password "$db"
call GetDomainDetails CORP "" "" Trust "$db" ALLSERVERS ""
call GetEventDetails CORPAPP01 System "$db" ""
SCRIPT
show cat "$work/file-mode.txt"
show "$host" --network "$network" run "$work/file-mode.txt"
rows 'select * from tblStatus'

step "Domain discovery into a fresh report database: the domains, the computers of each domain, trusts"
domains_db="$work/domains.mdb"
show "$host" create-db "$domains_db"
cat > "$work/domains.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call GetDomainList "$domains_db"
call GetComputersInDomain CORP "$domains_db" ui4:0
call GetComputersInDomain SALES "$domains_db" ui4:0
call GetComputersInDomain LEGACYNT "$domains_db" ui4:0
call GetComputersInDomainx CORP "$domains_db" ui4:0x30
call GetDomainDetails CORP "" "" Trust "$domains_db" ALLSERVERS ""
call GetDomainDetails SALES "" "" Trust "$domains_db" ALLSERVERS ""
call GetDomainDetails LEGACYNT "" "" Trust "$domains_db" ALLSERVERS ""
SCRIPT
show cat "$work/domains.txt"
show "$host" --network "$network" run "$work/domains.txt"
drows() { printf '$ sqlite3 domains.mdb %q\n' "$1"; sqlite3 -header -column "$domains_db" "$1"; }
drows "select 'tblDomains' as tbl, count(*) as rows from tblDomains union all select 'tblServers', count(*) from tblServers
       union all select 'tblServers1', count(*) from tblServers1 union all select 'tblTrust', count(*) from tblTrust
       union all select 'tblStatus', count(*) from tblStatus union all select 'tblError', count(*) from tblError"
drows 'select * from tblDomains'
drows 'select * from tblServers'
drows 'select * from tblServers1'
drows 'select * from tblTrust'

step "A domain report over a selection the host made (CORPVISTA cannot be reached, NOSUCH does not exist)"
sqlite3 "$domains_db" "insert into tblDomainSummaryHostsList values ('CORP', 'CORPFS01'), ('CORP', 'CORPVISTA'),
                       ('CORP', 'NOSUCH'), ('SALES', 'SALESPC01')"
drows 'select * from tblDomainSummaryHostsList'
show "$host" --network "$network" call Corvane.MirelInfo --put ErrorLogFileName="$log" --put IsMDB=i4:1 \
  GetDomainDetails CORP "" "" Summary "$domains_db" SELECTEDSERVERS ""
drows 'select * from tblStatus'
drows 'select * from tblError'
drows 'select * from tblDomainSummary'

step "The domain summary of each sample domain (CORPSQL01 needs credentials the prompt does not give, CORPWS03 refuses registry connections, CORPVISTA is unreachable)"
summary_db="$work/summary.mdb"
show "$host" create-db "$summary_db"
cat > "$work/summary.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call GetDomainDetails CORP "" "" Summary "$summary_db" ALLSERVERS ""
call GetDomainDetails SALES "" "" Summary "$summary_db" ALLSERVERS ""
call GetDomainDetails LEGACYNT "" "" Summary "$summary_db" ALLSERVERS ""
SCRIPT
show cat "$work/summary.txt"
show "$host" --network "$network" run "$work/summary.txt"
srows() { printf '$ sqlite3 summary.mdb %q\n' "$1"; sqlite3 -header -column "$summary_db" "$1"; }
srows 'select "Domain Name", "Host Name", count(*) as attributes from tblDomainSummary group by 1, 2 order by min(rowid)'
srows 'select * from tblDomainSummary'
srows 'select * from tblStatus'
srows 'select * from tblError'

step "Registry keys: the subkeys of a key on this computer and on others (CORPSQL01 needs credentials, HKLM is not a root name)"
registry_db="$work/registry.mdb"
show "$host" create-db "$registry_db"
cat > "$work/registry.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call EnumRegistryKey ADMINWS "HKEY_LOCAL_MACHINE\\SOFTWARE" "$registry_db" ""
call EnumRegistryKey CORPSQL01 "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft" "$registry_db" ""
call EnumRegistryKey CORPFS01 HKEY_LOCAL_MACHINE "$registry_db" ""
call EnumRegistryKey CORPFS01 "HKLM\\SOFTWARE" "$registry_db" ""
SCRIPT
show cat "$work/registry.txt"
show "$host" --network "$network" run "$work/registry.txt"
grows() { printf '$ sqlite3 registry.mdb %q\n' "$1"; sqlite3 -header -column "$registry_db" "$1"; }
grows 'select * from tblRegistryEnum'
grows 'select * from tblStatus'
grows 'select * from tblError'

step "Security policies: every report type of GetPolicyDetails (CORPDC01 answers with CORP's policy; NTWKS01 runs NT 4, ADMINWS Windows 7; CORPVISTA is unreachable)"
policy_db="$work/policy.mdb"
show "$host" create-db "$policy_db"
{
  printf 'use Corvane.MirelInfo\nput ErrorLogFileName "%s"\nput IsMDB i4:1\n' "$log"
  for computer in CORPDC01 SALESPC01 NTWKS01; do
    for type in Password "Account Lockout" Audit "User Rights Assignment" "Security Options" "IP Security" \
      "Encripted Data Recovery Agents"; do
      printf 'call GetPolicyDetails %s "%s" "%s"\n' "$computer" "$type" "$policy_db"
    done
  done
  printf 'call GetPolicyDetails CORPXP01 "Security Options" "%s"\n' "$policy_db"
  printf 'call GetPolicyDetails ADMINWS "Security Options" "%s"\n' "$policy_db"
  printf 'call GetPolicyDetails CORPVISTA Audit "%s"\n' "$policy_db"
} > "$work/policy.txt"
show cat "$work/policy.txt"
show "$host" --network "$network" run "$work/policy.txt"
prows() { printf '$ sqlite3 policy.mdb %q\n' "$1"; sqlite3 -header -column "$policy_db" "$1"; }
prows 'select * from tblPasswordPolicy'
prows 'select * from tblLockoutPolicy'
prows 'select * from tblAuditPolicy'
prows 'select * from tblPrivileges'
prows 'select "Host Name", "Policy Name", replace("Value", char(13, 10), " | ") as "Value" from tblSecPolicy'
prows 'select * from tblIPPolicy'
prows 'select * from tblStatus'
prows 'select * from tblError'

step "Pellmoor: the domains, and the computers of a domain by OS type, as arrays of names"
show "$host" register "$build/bin/libpellmoor.so"
show "$host" --network "$network" call Pellmoor.ScanProfileHelper GetDomainList
show "$host" --network "$network" call Pellmoor.ScanProfileHelper GetComputerList CORP ui4:0
show "$host" --network "$network" call Pellmoor.ScanProfileHelper --json GetComputerList CORP ui4:0x30
show "$host" --network "$network" call Pellmoor.ScanProfileHelper GetComputerList CORP ui4:0x80000000 || true
show "$host" --network "$network" call Pellmoor.ScanProfileHelper GetComputerList NOSUCH ui4:0 || true

step "Host-recordset mode: the rows go into the host's own recordsets"
cat > "$work/host-mode.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:0
put rsStatus "recordset:$db:Select * from tblStatus where 1=2"
put rsErrorInfo "recordset:$db:select * from tblError where 1=2"
call GetSystemDetails CORPAPP01 Summary unused.mdb
SCRIPT
show cat "$work/host-mode.txt"
show "$host" --network "$network" run "$work/host-mode.txt"
rows "select * from tblStatus where ReportName = 'Summary'"

step "Host-recordset mode without a status recordset: nothing written, the log says why"
show "$host" --network "$network" call Corvane.MirelInfo --put ErrorLogFileName="$log" GetServiceDetails CORPFS01 ALL "$db"
rows 'select count(*) as "status rows" from tblStatus'
rows 'select count(*) as "error rows" from tblError'

step "Host inventory: system summary, installed applications, services, RAS, registry values and permissions, the applications summary"
inventory_db="$work/inventory.mdb"
show "$host" create-db "$inventory_db"
cat > "$work/inventory.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call GetSystemDetails CORPFS01 "System Summary" "$inventory_db"
call GetSystemDetails CORPXP01 "System Summary" "$inventory_db"
call GetSystemDetails CORPVISTA "System Summary" "$inventory_db"
call GetSystemDetails ADMINWS "Applications Installed" "$inventory_db"
call GetApplicationDetails CORPXP01 "" "$inventory_db"
call GetServiceDetails CORPFS01 ALL "$inventory_db"
call GetServiceDetails CORPSQL01 ALL "$inventory_db"
call GetRasInfo ADMINWS General "$inventory_db"
call GetRegistryInfo CORP CORPFS01 "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion" "$inventory_db" Value
call GetRegistryInfo CORP CORPFS01 "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion" "$inventory_db" Permissions
call GetRegistryInfo SALES "" "HKEY_LOCAL_MACHINE\\SYSTEM\\Setup" "$inventory_db" Value
call GetDomainDetails CORP "" "" Applications "$inventory_db" ALLSERVERS ""
SCRIPT
show cat "$work/inventory.txt"
show "$host" --network "$network" run "$work/inventory.txt"
irows() { printf '$ sqlite3 inventory.mdb %q\n' "$1"; sqlite3 -header -column "$inventory_db" "$1"; }
irows 'select * from tblSystemSummary'
irows 'select * from tblInstalledApps'
irows 'select "Host Name", "Service Name", "Service Type", "Current State", "Startup", "Error Control", "Account", "Group" from tblServices'
irows 'select * from tblDependencies'
irows 'select * from tblRegistry'
irows 'select "Host Name", "User Name", group_concat("State", "") as "QSCENLDPO", count(*) as rights from tblRegistrySecurity group by (rowid - 1) / 9 order by min(rowid)'
irows 'select * from tblApplicationSummary'
irows 'select * from tblStatus'
irows 'select * from tblError'

step "Users and groups: the details of every user, groups with their members, the holders of user rights (CORPVISTA is unreachable)"
users_db="$work/users.mdb"
show "$host" create-db "$users_db"
cat > "$work/users.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call GetUserDetails CORPDC01 General "$users_db" CORP
call GetUserDetails CORPFS01 General "$users_db" CORP
call GetUserDetails CORPVISTA General "$users_db" CORP
call GetUserDetails CORPFS01 Groups "$users_db" CORP
call GetUserDetails SALESDC Groups "$users_db" SALES
call GetUserDetails CORPDC01 Privileges "$users_db" CORP
call GetUserDetails CORPFS01 Privileges "$users_db" CORP
SCRIPT
show cat "$work/users.txt"
show "$host" --network "$network" run "$work/users.txt"
urows() { printf '$ sqlite3 users.mdb %q\n' "$1"; sqlite3 -header -column "$users_db" "$1"; }
urows 'select "Host Name", "User Name", "Full Name", "Description", "User Type", "Account Expiry", "Password Editable",
       "Password Age", "Account Locked", "Account Disabled", "Logon Machines", "Last Logon", "Logon Server" from tblUserMain'
urows 'select "Host Name", "User Name", substr("Logon Hours", 1, 60) || case when length("Logon Hours") > 60 then "..." else "" end
       as "Logon Hours", length("Logon Hours") - length(replace("Logon Hours", ",", "")) as hours from tblUserMain'
urows 'select * from tblUsers'
urows 'select * from tblAllGroups'
urows 'select * from tblGroups'
urows 'select * from tblPrivileges'
urows 'select * from tblStatus'
urows 'select * from tblError'

step "Object enumeration: the accounts and the disk shares of a computer (CORPSQL01 wants the credentials CORP\\sqladmin)"
objects_db="$work/objects.mdb"
show "$host" create-db "$objects_db"
cat > "$work/objects.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call EnumerateObjectsEx CORPFS01 Enumeration-UserGroups "$objects_db" "" ""
call EnumerateObjectsEx CORPDC01 enumeration-usergroups "$objects_db" "" ""
call EnumerateObjectsEx CORPFS01 Enumeration-Shares "$objects_db" "" ""
call EnumerateObjectsEx CORPSQL01 Enumeration-Shares "$objects_db" "CORP\\sqladmin" wrong
call EnumerateObjectsEx CORPSQL01 Enumeration-Shares "$objects_db" "CORP\\sqladmin" "Ledger!2012"
call EnumerateObjectsEx CORPVISTA Enumeration-UserGroups "$objects_db" "" ""
SCRIPT
show cat "$work/objects.txt"
show "$host" --network "$network" run "$work/objects.txt"
orows() { printf '$ sqlite3 objects.mdb %q\n' "$1"; sqlite3 -header -column "$objects_db" "$1"; }
orows 'select * from tblAllAccounts'
orows 'select "ServerName", "Share Name", "Share Path" from tblShares'
orows 'select * from tblStatus'
orows 'select * from tblError'

step "The error log"
show cat "$log"

step "Event logs: each log of CORPAPP01 with its descriptions and categories, a saved log file, and CORPFS01's Security log, which the auditor may not read"
events_db="$work/events.mdb"
show "$host" create-db "$events_db"
cat > "$work/events.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call GetEventDetails CORPAPP01 Application "$events_db" ""
call GetEventDetails CORPAPP01 System "$events_db" ""
call GetEventDetails CORPAPP01 Security "$events_db" ""
call GetEventDetails CORPAPP01 "Saved Logs" "$events_db" "C:\\Logs\\System-2014-04.evt"
call GetEventDetails CORPFS01 Security "$events_db" ""
SCRIPT
show cat "$work/events.txt"
show "$host" --network "$network" run "$work/events.txt"
erows() { printf '$ sqlite3 events.mdb %q\n' "$1"; sqlite3 -header -column "$events_db" "$1"; }
# Descriptions end with the line break of their message; shown here on one line.
oneline() { printf 'replace(replace(%s, char(13), %s), char(10), %s) as %s' "$1" "''" "' '" "$1"; }
for table in tblApplication tblSystem tblSecurity '"tblSaved Logs"'; do
  erows "select \"Host Name\", \"Event Date\", \"Event Time\", \"Event ID\", \"Event Type\", \"Source Name\",
         \"Computer Name\", \"User Name\", $(oneline Description), $(oneline Category) from $table"
done
erows 'select * from tblStatus'
erows 'select * from tblError'

step "A saved log and a message DLL copied off a Windows Server 2003 controller, in their real formats (a wrapped .evt file, a PE message DLL)"
copied="$work/copied-off-corpdc01"
mkdir -p "$copied"
show "$build/bin/sample-event-files" "$copied"
cat > "$copied/network.json" <<'NETWORK'
{
  "local": "ADMINWS",
  "computers": [
    {"name": "ADMINWS", "version": "6.1"},
    {"name": "CORPDC01", "version": "5.2", "standardKeys": true,
     "registry": {
       "HKLM\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\EventLog":
         {"values": {"EventMessageFile": {"expand_sz": "%SystemRoot%\\System32\\netevent.dll"}}},
       "HKLM\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\Service Control Manager":
         {"values": {"EventMessageFile": {"expand_sz": "%SystemRoot%\\System32\\netevent.dll"}}}},
     "messageFiles": {"%SystemRoot%\\System32\\netevent.dll": {"file": "netevent.dll"}},
     "savedLogs": {"C:\\Backups\\System-2013-05.evt": {"file": "System-2013-05.evt"}}}
  ]
}
NETWORK
show cat "$copied/network.json"
show "$host" --network "$copied/network.json" call Corvane.MirelInfo --put ErrorLogFileName="$log" --put IsMDB=i4:1 \
  GetEventDetails CORPDC01 "Saved Logs" "$events_db" 'C:\Backups\System-2013-05.evt'
erows "select \"Event Date\", \"Event Time\", \"Event ID\", \"Event Type\", \"Source Name\", $(oneline Description)
       from \"tblSaved Logs\" where \"Host Name\" = 'CORPDC01'"
step "The error log's lines of the event-log reports"
show grep -e '-EventInfo-' "$log"

step "Folders and files: who may do what under CORPFS01's shares (the folder report, then the file report)"
files_db="$work/files.mdb"
files_log="$work/files.log"
show "$host" create-db "$files_db"
cat > "$work/files.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$files_log"
put IsMDB i4:1
call GetFolderDetails CORPFS01 Folders "Finance|\\\\\\\\CORPFS01\\\\Finance|Projects|\\\\\\\\CORPFS01\\\\Projects" Permissions i4:1 i4:1 i4:0 i4:0 "$files_db"
call GetFileDetails CORPFS01 Files "Finance|\\\\\\\\CORPFS01\\\\Finance|Public|\\\\\\\\CORPFS01\\\\Public" i4:1 i4:2 i4:1 "$files_db"
SCRIPT
show cat "$work/files.txt"
show "$host" --network "$network" run "$work/files.txt"
frows() { printf '$ sqlite3 files.mdb %q\n' "$1"; sqlite3 -header -column "$files_db" "$1"; }
frows 'select * from tblFolders'
frows 'select SecFolderName, SecFolderPath, "User Name", Security, Inherited, "Apply To" from tblFolderSecurity'
frows 'select "Folder/File Name", "Folder/File Type", "Folder/File Path", Owner, SNo from tblFiles'
frows 'select "SecFolder/FileName", "User Name", Security, Inherited, "Apply To" from tblFileSecurity where "SecFolder/FileName" not like '"'"'File%.txt'"'"''
frows 'select * from tblStatus'
frows 'select * from tblError'
show cat "$files_log"

step "Brindle: the scheduled tasks of CORPFS01, a weekly task made by a host script, the list again"
show "$host" register "$build/bin/libmstask.so"
show "$host" register "$build/bin/libbrindle.so"
show "$host" --network "$network" call Brindle.JobScheduler --put ComputerName=CORPFS01 GetTasks
cat > "$work/weekly-task.txt" <<'SCRIPT'
use Brindle.JobScheduler
put ComputerName CORPFS01
call GetTasks
call AddTask "Weekly Report"
call EditTask "Weekly Report" -> job
use job
put ApplicationName "C:\Reports\weekly.exe"
put Parameters "/all /mail"
put Comment "Weekly report for the file server"
put Account "CORP\svc-report"
put Password "Rep0rt!"
call EditSchedule i4:1 -> schedule
use schedule
put StartTime 18:45
call SetWeekInfo i4:1 "MONDAY|FRIDAY"
use Brindle.JobScheduler
call SaveTask
call GetTasks
call EditTask "Weekly Report" -> saved
use saved
call ApplicationName
call Account
call Status
call GetSchedules
call GetFlags
call GetPermissions
SCRIPT
show cat "$work/weekly-task.txt"
show "$host" --network "$network" run "$work/weekly-task.txt"

step "Brindle: a task that runs, a task file's permissions, a computer that denies, one that is not there"
show "$host" --network "$network" run /dev/stdin <<'SCRIPT'
use Brindle.JobScheduler
put ComputerName CORPFS01
call EditTask "Purge Old Logs" -> purge
use purge
call Status
call GetSchedules
call GetPermissions
use Brindle.JobScheduler
call StartTask "Nightly Backup"
call EditTask "Nightly Backup" -> backup
use backup
call Status
call LastRunTime
use Brindle.JobScheduler
call StopTask "Nightly Backup"
SCRIPT
show "$host" --network "$network" call Brindle.JobScheduler --put ComputerName=CORPSQL01 GetTasks || true
show "$host" --network "$network" call Brindle.JobScheduler --put ComputerName=CORPVISTA GetTasks || true
show "$host" --network "$network" call Brindle.JobScheduler --put ComputerName=CORPFS01 DeleteTask "No Such Task" || true

step "Brindle on this computer, whose Tasks folder is a folder here: the job file it wrote, field by field"
mkdir -p "$work/Tasks"
export CORVANE_TASKS_FOLDER="$work/Tasks"
sed -e '/^put ComputerName/d' "$work/weekly-task.txt" >"$work/weekly-task-local.txt"
show "$host" --network "$network" run "$work/weekly-task-local.txt"
show ls -l "$work/Tasks"
show "$build/bin/jobfile-dump" "$work/Tasks/Weekly Report.job"
show "$host" --network "$network" call Brindle.JobScheduler GetTasks
unset CORVANE_TASKS_FOLDER

step "Shares: the shared resources of CORPFS01 and CORPSQL01 (which wants CORP\\sqladmin), the disk shares of a computer, the share summary of the CORP domain"
shares_db="$work/shares.mdb"
show "$host" create-db "$shares_db"
cat > "$work/shares.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call GetResourceDetails CORPFS01 "" "" "Shared Resources" "$shares_db"
call GetResourceDetails CORPSQL01 "CORP\\sqladmin" "Ledger!2012" "Shared Resources" "$shares_db"
call GetSharesInComputer CORPFS01 "" "" "$shares_db"
call GetDomainDetails CORP "CORP\\sqladmin" "Ledger!2012" Shares "$shares_db" ALLSERVERS ""
SCRIPT
show cat "$work/shares.txt"
show "$host" --network "$network" run "$work/shares.txt"
hrows() { printf '$ sqlite3 shares.mdb %q\n' "$1"; sqlite3 -header -column "$shares_db" "$1"; }
hrows 'select * from tblDisk where "Domain Name" is null'
hrows 'select "Host Name", "SecShareName", "User Name", "Security" from tblDiskSecurity where "Domain Name" is null'
hrows 'select * from tblOther where "Domain Name" is null'
hrows 'select "Host Name", "Shares Name", "Shares Path" from tblShares'
hrows 'select "Host Name", count(*) as shares, group_concat("Share Name", ", ") as names from tblDisk
       where "Domain Name" = '"'CORP'"' group by "Host Name"'
hrows 'select "Server Name", "SecShareName", "User Name", "Security" from tblDiskSecurity
       where "Domain Name" = '"'CORP'"' and "Server Name" in ('"'CORPFS01'"', '"'CORPSQL01'"')'
hrows 'select "Host Name", "Resource Name", "Source Type", "Maximum Uses", "Path" from tblOther where "Domain Name" = '"'CORP'"''
hrows 'select * from tblStatus'
hrows 'select * from tblError'

step "Printers, sessions and open files: CORPFS01's printers, its sessions and CORPDC01's, the files CORPFS01's clients hold open; a computer that is not there and one that wants a connection"
lists_db="$work/lists.mdb"
show "$host" create-db "$lists_db"
cat > "$work/lists.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call GetResourceDetails CORPFS01 "" "" Printers "$lists_db"
call GetResourceDetails CORPFS01 "" "" "Current Sessions" "$lists_db"
call GetResourceDetails CORPDC01 "" "" "Current Sessions" "$lists_db"
call GetResourceDetails CORPFS01 "" "" "Open Files" "$lists_db"
call GetResourceDetails CORPVISTA "" "" Printers "$lists_db"
call GetResourceDetails CORPSQL01 "" "" "Open Files" "$lists_db"
SCRIPT
show cat "$work/lists.txt"
show "$host" --network "$network" run "$work/lists.txt"
lrows() { printf '$ sqlite3 lists.mdb %q\n' "$1"; sqlite3 -header -column "$lists_db" "$1"; }
lrows 'select * from tblPrinter'
lrows 'select * from tblCurrent'
lrows 'select * from tblOpenFiles'
lrows 'select * from tblStatus'
lrows 'select * from tblError'
step "The same printers in host-recordset mode, into the host's own recordset on tblPrinter (after the three rows of the run above)"
show "$host" --network "$network" call Corvane.MirelInfo --put ErrorLogFileName="$log" --put IsMDB=i4:0 \
  --put "rsStatus=recordset:$lists_db:Select * from tblStatus where 1=2" \
  --put "rsErrorInfo=recordset:$lists_db:Select * from tblError where 1=2" \
  --put "rsSQLConnct=recordset:$lists_db:Select * from tblPrinter where 1=2" \
  GetResourceDetails CORPFS01 "" "" Printers unused.mdb
lrows 'select "Host Name", "Printer Name", "Share Name" from tblPrinter'

step "Replication, data sources and scheduled tasks: the NT 4 domain's replication directories, the ODBC data sources of CORPAPP01 (both registry views) and of this computer (with the user's), the scheduled tasks of CORPFS01, of CORPDC02 (whose scheduler is stopped) and of CORPSQL01 (which refuses the current logon)"
other_db="$work/other-resources.mdb"
show "$host" create-db "$other_db"
cat > "$work/other-resources.txt" <<SCRIPT
use Corvane.MirelInfo
put ErrorLogFileName "$log"
put IsMDB i4:1
call GetResourceDetails NTPDC "" "" Replication "$other_db"
call GetResourceDetails NTWKS01 "" "" Replication "$other_db"
call GetResourceDetails CORPAPP01 "" "" "Data Sources" "$other_db"
call GetResourceDetails ADMINWS "" "" "Data Sources" "$other_db"
call GetResourceDetails CORPFS01 "" "" "Scheduled Tasks" "$other_db"
call GetResourceDetails CORPDC02 "" "" "Scheduled Tasks" "$other_db"
call GetResourceDetails CORPSQL01 "" "" "Scheduled Tasks" "$other_db"
SCRIPT
show cat "$work/other-resources.txt"
show "$host" --network "$network" run "$work/other-resources.txt"
orows() { printf '$ sqlite3 other-resources.mdb %q\n' "$1"; sqlite3 -header -column "$other_db" "$1"; }
orows 'select * from tblReplications'
orows 'select * from tblDSN'
orows 'select "Host Name", "Task Name", "Application", "Run As", "Enabled", "Schedule Description",
       "Next Run Time", "Last Run Time", "Last Result", replace("Status", char(10), "") as "Status" from tblScheduledTasks'
orows 'select * from tblStatus'
orows 'select * from tblError'
