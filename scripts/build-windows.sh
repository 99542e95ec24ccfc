#!/usr/bin/env bash
# Builds the servers as 32-bit Windows DLLs with Debian's mingw-w64:
# installs what is missing (the cross compiler and widl; the Linux build
# tools come from scripts/setup.sh), builds the Linux tool that writes the
# type libraries' IDL, then cross-compiles into build-windows/ (or
# $CORVANE_WINDOWS_BUILD_DIR).  The DLLs land in build-windows/bin/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
windows_build=${CORVANE_WINDOWS_BUILD_DIR:-$root/build-windows}

. "$root/scripts/debian_packages.sh"
ensure_debian_packages build-windows g++-mingw-w64-i686-posix mingw-w64-tools

"$root/scripts/setup.sh" typelib-idl >/dev/null

generator=()
if [ ! -f "$windows_build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$windows_build" "${generator[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCORVANE_HOST_TOOLS_DIR="$build/bin" >/dev/null
cmake --build "$windows_build" --parallel "$(nproc 2>/dev/null || echo 2)"

echo "build-windows: $(cd "$windows_build/bin" && ls -- *.dll | tr '\n' ' ')in $windows_build/bin"
