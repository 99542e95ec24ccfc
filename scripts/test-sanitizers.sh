#!/usr/bin/env bash
# The whole test suite once under the address and undefined-behaviour
# sanitizers and once under the thread sanitizer (the collection thread,
# the dialog, the report database's lock), each in its own clang build tree
# beside the ordinary one (scripts/sanitizer_build.sh says where), then
# every fuzzing harness for a short time (scripts/fuzz.sh).  Any sanitizer
# report fails the test that made it, and so this script.  Arguments go to
# ctest.
#
# Environment: CORVANE_ASAN_BUILD_DIR, CORVANE_TSAN_BUILD_DIR (the trees);
# CORVANE_CI_FUZZ_SECONDS (default 20), how long the harnesses run here.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/sanitizer_build.sh"
asan=$(sanitizer_build_dir asan)
tsan=$(sanitizer_build_dir tsan)
jobs=$(nproc 2>/dev/null || echo 2)

sanitizer_build asan "$asan"
sanitizer_build tsan "$tsan"

# Leaks are reports too.  Third-party code we cannot fix is listed, each
# entry with its reason, in scripts/sanitizer-suppressions/.
suppressions="$root/scripts/sanitizer-suppressions"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.txt"
echo "test-sanitizers: the suite under ASan+UBSan ($asan)"
ctest --test-dir "$asan" --output-on-failure --parallel "$jobs" "$@"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.txt"
echo "test-sanitizers: the suite under TSan ($tsan)"
ctest --test-dir "$tsan" --output-on-failure --parallel "$jobs" "$@"
unset TSAN_OPTIONS

"$root/scripts/fuzz.sh" "${CORVANE_CI_FUZZ_SECONDS:-20}"
