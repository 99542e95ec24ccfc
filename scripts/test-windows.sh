#!/usr/bin/env bash
# The Windows smoke test, under Wine: builds the DLLs (build-windows.sh),
# makes a fresh 32-bit Wine prefix, runs the Windows-side test programs,
# registers the servers with regsvr32, drives them late-bound from a
# VBScript under cscript, unregisters them and checks that the registry is
# as it was before.  Installs Wine (the i386 architecture and wine32) when
# it is missing and this runs as root or with password-less sudo.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
windows_build=${CORVANE_WINDOWS_BUILD_DIR:-$root/build-windows}
bin="$windows_build/bin"

. "$root/scripts/debian_packages.sh"
if command -v dpkg >/dev/null 2>&1 && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "test-windows: adding the i386 architecture for wine32"
  if [ "$(id -u)" = 0 ]; then dpkg --add-architecture i386; else sudo -n dpkg --add-architecture i386; fi
fi
ensure_debian_packages test-windows wine wine32:i386

"$root/scripts/build-windows.sh"

# A prefix of its own, made afresh: nothing of an earlier run or of the
# user's own Wine is seen.  No display is needed: Wine's null graphics
# driver lets windows and dialogs run without one.
export WINEPREFIX="$windows_build/wine-prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

failed=0
note() { printf 'test-windows: %s\n' "$*"; }
fail() { printf 'test-windows: FAILED: %s\n' "$*" >&2; failed=1; }
win() { winepath -w "$1" 2>/dev/null; }

# The Windows side of the platform layer, and the type libraries against
# the descriptions they were compiled from.
for test in "$bin"/*_test.exe; do
  [ -e "$test" ] || continue
  name=$(basename "$test")
  if output=$(timeout 120 wine "$test" 2>&1) && grep -qx 'PASS' <<<"$(tr -d '\r' <<<"$output")"; then
    note "$name passed"
  else
    printf '%s\n' "$output" | tr -d '\r' >&2
    fail "$name"
  fi
done

export_classes() { wine regedit /E "$(win "$1")" HKEY_CLASSES_ROOT >/dev/null 2>&1; }
# cscript registers its own type library the first time it runs: that
# happens before the registry is read, so only the servers' own keys can
# differ afterwards.
printf 'WScript.Quit 0\r\n' >"$windows_build/warm-up.vbs"
wine cscript //nologo "$(win "$windows_build/warm-up.vbs")" >/dev/null 2>&1 || true
export_classes "$windows_build/classes-before.reg"

for dll in corvane.dll pellmoor.dll brindle.dll; do
  if timeout 60 wine regsvr32 /s "$(win "$bin/$dll")" >/dev/null 2>&1; then
    note "regsvr32 $dll"
  else
    fail "regsvr32 $dll"
  fi
done

log="$windows_build/smoke-error.log"
rm -f "$log"
script="$root/platform/win32/tests/servers_smoke.vbs"
output=$(timeout 120 wine cscript //nologo "$(win "$script")" "$(win "$log")" 2>&1 | tr -d '\r') || true
printf '%s\n' "$output"
grep -qx 'SMOKE TEST PASSED' <<<"$output" || fail "the late-bound calls from VBScript (servers_smoke.vbs)"

for dll in corvane.dll pellmoor.dll brindle.dll; do
  timeout 60 wine regsvr32 /u /s "$(win "$bin/$dll")" >/dev/null 2>&1 || fail "regsvr32 /u $dll"
done
export_classes "$windows_build/classes-after.reg"
if cmp -s "$windows_build/classes-before.reg" "$windows_build/classes-after.reg"; then
  note "unregistration left HKEY_CLASSES_ROOT as it was"
else
  diff <(iconv -f UTF-16 -t UTF-8 "$windows_build/classes-before.reg") \
    <(iconv -f UTF-16 -t UTF-8 "$windows_build/classes-after.reg") | head -40 >&2 || true
  fail "unregistration did not leave HKEY_CLASSES_ROOT as it was"
fi

if ((failed)); then
  echo "test-windows: FAILED"
  exit 1
fi
echo "test-windows: all passed"
