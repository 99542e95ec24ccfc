#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), runs the whole test suite, runs it
# again under the address, undefined-behaviour and thread sanitizers and
# runs each fuzzing harness for a short time (scripts/test-sanitizers.sh),
# then builds the Windows DLLs and runs their smoke test under Wine
# (scripts/test-windows.sh), so a change that breaks the Windows build or
# the servers on Windows fails here too.  Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)" "$@"
"$root/scripts/test-sanitizers.sh" "$@"
"$root/scripts/test-windows.sh"
