#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in three builds: a normal one,
# one with AddressSanitizer and UndefinedBehaviorSanitizer, and one with ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ "${SKIP_INSTALL:-0}" = 1 ] || "$root/scripts/install-dependencies.sh"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
export CTEST_OUTPUT_ON_FAILURE=1

run_build() {
    local dir="$1"; shift
    "$root/scripts/build.sh" "$dir" -DENSEMBLIFIER_WARNINGS_AS_ERRORS=ON "$@"
    (cd "$dir" && ctest --parallel "$(nproc)" --timeout 600)
}

echo "== normal build =="
run_build "$root/build" -DCMAKE_BUILD_TYPE=Release
echo "== address and undefined-behaviour sanitizer build =="
run_build "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENSEMBLIFIER_SANITIZE=address -DENSEMBLIFIER_BUILD_BENCHMARKS=OFF
echo "== thread sanitizer build =="
run_build "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENSEMBLIFIER_SANITIZE=thread -DENSEMBLIFIER_BUILD_BENCHMARKS=OFF
echo "All tests passed in all three builds."
