#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang, with the address and
# undefined-behaviour sanitizers, in a build tree of their own) and runs
# them all side by side for SECONDS (default 60) in total.  Each keeps its
# corpus in the build tree from run to run and starts from the seeds it
# writes itself.  Fails when any harness finds a crash, a hang, a leak or a
# sanitizer report; the input that did it is kept under artifacts/.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
#
# Environment: CORVANE_ASAN_BUILD_DIR, the build tree (default:
# $CORVANE_BUILD_DIR-asan, or build-asan), which the address-sanitizer run
# of scripts/test.sh shares; CORVANE_FUZZ_JOBS, how many harnesses run at once (default: all of them,
# or fewer on a small machine; then SECONDS is shared out in rounds).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: scripts/fuzz.sh [SECONDS] [HARNESS...]" >&2
  exit 2
fi

. "$root/scripts/sanitizer_build.sh"
build=$(sanitizer_build_dir asan)
sanitizer_build asan "$build"

harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  for program in "$build"/bin/fuzz-*; do harnesses+=("$(basename "$program" | sed 's/^fuzz-//')"); done
fi
for name in "${harnesses[@]}"; do
  [ -x "$build/bin/fuzz-$name" ] || { echo "fuzz: no harness '$name' in $build/bin" >&2; exit 2; }
done

cores=$(nproc 2>/dev/null || echo 2)
jobs=${CORVANE_FUZZ_JOBS:-$(( cores > 2 ? cores - 2 : 1 ))}
((jobs > ${#harnesses[@]})) && jobs=${#harnesses[@]}
rounds=$(( (${#harnesses[@]} + jobs - 1) / jobs ))
each=$(( seconds / rounds ))
((each < 1)) && each=1

work="$build/fuzz"
mkdir -p "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Text readers get room for deep nesting and long lists; binary formats a
# few pages.
max_len() {
  case $1 in
    evt_file | pe_message_tables) echo 65536 ;;
    *) echo 16384 ;;
  esac
}

run_one() {
  local name=$1 out="$work/$1"
  rm -rf "$out/seeds" "$out/cwd"
  mkdir -p "$out/corpus" "$out/seeds" "$out/cwd" "$work/artifacts"
  "$build/bin/fuzz-$name" --write-seeds "$out/seeds"
  # An empty current folder: file names a description gives lead nowhere.
  (cd "$out/cwd" && exec "$build/bin/fuzz-$name" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$name")" -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" \
    "$out/corpus" "$out/seeds") >"$out/log" 2>&1
}

echo "fuzz: ${#harnesses[@]} harnesses, ${each}s each, $jobs at a time, in $work"
failed=()
for ((first = 0; first < ${#harnesses[@]}; first += jobs)); do
  pids=()
  names=("${harnesses[@]:first:jobs}")
  for name in "${names[@]}"; do
    run_one "$name" &
    pids+=($!)
  done
  for i in "${!names[@]}"; do
    name=${names[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    log="$work/$name/log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    corpus=$(find "$work/$name/corpus" -type f | wc -l)
    if ((status == 0)); then
      printf 'fuzz: %-20s %10s runs %8s exec/s  corpus %s\n' "$name" "${runs:-?}" "${rate:-?}" "$corpus"
    else
      printf 'fuzz: %-20s FAILED (status %s); see %s\n' "$name" "$status" "$log" >&2
      grep -E 'ERROR: |SUMMARY: |runtime error|^fuzz: |Test unit written' "$log" | head -20 >&2 || true
      failed+=("$name")
    fi
  done
done

if ((${#failed[@]})); then
  echo "fuzz: FAILED: ${failed[*]}" >&2
  exit 1
fi
