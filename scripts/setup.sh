#!/usr/bin/env bash
# Installs the Debian packages the build needs (when running as root or with
# sudo), then configures and builds everything into build/ (or
# $CORVANE_BUILD_DIR), or only the targets named as arguments.  Safe to run
# again: it only does what is missing.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}

. "$root/scripts/debian_packages.sh"
ensure_debian_packages setup cmake ninja-build g++ libgtest-dev libgmock-dev nlohmann-json3-dev libsqlite3-dev \
  sqlite3 libbenchmark-dev
# The samba backend's client libraries, and the domain controller its tests start.
offer_debian_packages setup pkg-config samba-dev libsmbclient-dev smbclient samba samba-ad-dc samba-ad-provision \
  samba-dsdb-modules samba-vfs-modules winbind iproute2

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$build" "${generator[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" "${targets[@]}"
