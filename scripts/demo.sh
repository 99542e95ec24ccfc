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

step "The error log"
show cat "$log"
