#!/usr/bin/env bash
# The demo: sets up and builds (scripts/setup.sh), registers the Corvane
# server into a fresh class registry and drives it through corvane-host,
# late-bound, the way the reporting application does.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" >/dev/null

host="$build/bin/corvane-host"
work="$build/demo"
rm -rf "$work"
mkdir -p "$work"
export COMRT_CLASS_REGISTRY="$work/class-registry.json"

step() { printf '\n== %s\n' "$*"; }
show() { printf '$'; printf ' %q' "$@"; printf '\n'; "$@"; }

step "Register the Corvane server into a fresh class registry"
show "$host" register "$build/bin/libcorvane.so"
show "$host" regdump Corvane.MirelInfo
show "$host" regdump CLSID

step "The members of Corvane's default interface"
show "$host" typelib Corvane.MirelInfo

step "Module-wide settings, then members invoked by name"
show "$host" call Corvane.MirelInfo --put ErrorLogFileName="$work/corvane.log" --put bstrInteractive=y \
  --put IsMDB=i4:1 GetComputersInDomain CORP "$work/report.mdb"
show "$host" call Corvane.MirelInfo.1 GetOS PC01
show "$host" call Corvane.MirelInfo GetNETBIOSName PC01 "" "" i4:0

step "A script: one object for the whole run, so settings persist between calls"
cat > "$work/session.txt" <<SCRIPT
# settings first, as the reporting application does
use Corvane.MirelInfo
put ErrorLogFileName "$work/corvane.log"
put IsMDB i4:1
call GetDomainDetails CORP "" "" Summary "$work/report.mdb" i4:0 ""
call GetComputersInDomain CORP "$work/report.mdb" -
call EnumerateObjects PC01 Accounts "$work/report.mdb"
SCRIPT
show cat "$work/session.txt"
show "$host" run "$work/session.txt"

step "Unregister: only the CLSID key stays"
show "$host" unregister "$build/bin/libcorvane.so"
show "$host" regdump
