# Sourced by the sanitizer runs (scripts/test-sanitizers.sh, scripts/fuzz.sh):
# the build trees with clang's sanitizers, beside the ordinary one.
#
#   sanitizer_build_dir asan|tsan    where the tree is: $CORVANE_ASAN_BUILD_DIR
#                                    or $CORVANE_TSAN_BUILD_DIR, else
#                                    $CORVANE_BUILD_DIR (or build/) + -asan / -tsan
#   sanitizer_build asan|tsan DIR    installs clang when missing, configures
#                                    DIR once and builds it
#
# asan: the address and undefined-behaviour sanitizers, and the fuzzing
# harnesses (libFuzzer comes with clang).  tsan: the thread sanitizer.
sanitizer_build_dir() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  case $1 in
    asan) echo "${CORVANE_ASAN_BUILD_DIR:-${CORVANE_BUILD_DIR:-$root/build}-asan}" ;;
    tsan) echo "${CORVANE_TSAN_BUILD_DIR:-${CORVANE_BUILD_DIR:-$root/build}-tsan}" ;;
    *) echo "sanitizer_build_dir: asan or tsan, not '$1'" >&2; return 2 ;;
  esac
}

sanitizer_build() {
  local kind=$1 dir=$2 root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  . "$root/scripts/debian_packages.sh"
  ensure_debian_packages sanitizers clang libclang-rt-14-dev cmake ninja-build libgtest-dev libgmock-dev \
    nlohmann-json3-dev libsqlite3-dev
  local options=()
  case $kind in
    asan) options=(-DCORVANE_SANITIZE=address,undefined -DCORVANE_FUZZ=ON) ;;
    tsan) options=(-DCORVANE_SANITIZE=thread) ;;
  esac
  local generator=()
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  # The compiler is chosen when the tree is made; the options are applied every time.
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" "${generator[@]}" "${options[@]}" >/dev/null
  cmake --build "$dir" --parallel "$(nproc 2>/dev/null || echo 2)"
}
