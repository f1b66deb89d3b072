#!/usr/bin/env bash
# fuzz.sh <seconds> [target...]: builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each target for <seconds>, all at the same
# time, from a generated seed corpus. Each finding is saved under build-fuzz/findings/<target>/
# (kept across runs); the script fails when this run found one. Logs: build-fuzz/logs/<target>.log.
#
# Targets: fuzz_midi_analysis, fuzz_writers, fuzz_state_restore (default: all three).
# FUZZ_KEEP_GOING=1 keeps a target fuzzing after a finding (libFuzzer's fork mode), to collect more.
# SKIP_INSTALL=1 skips installing clang; FUZZ_BUILD_JOBS limits the build's parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: fuzz.sh <seconds> [target...]}"
shift
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(fuzz_midi_analysis fuzz_writers fuzz_state_restore)

[ "${SKIP_INSTALL:-0}" = 1 ] || "$root/scripts/install-fuzz-dependencies.sh"

build="$root/build-fuzz"
cmake -S "$root/project" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DENSEMBLIFIER_BUILD_FUZZERS=ON -DENSEMBLIFIER_BUILD_TESTS=OFF -DENSEMBLIFIER_BUILD_BENCHMARKS=OFF \
    -DENSEMBLIFIER_WARNINGS_AS_ERRORS=ON
cmake --build "$build" --parallel "${FUZZ_BUILD_JOBS:-$(nproc)}" --target fuzz_seeds "${targets[@]}"

rm -rf "$build/seeds"
"$build/fuzz/fuzz_seeds" "$build/seeds"

max_len_of() {
    case "$1" in
        fuzz_state_restore) echo 1024 ;;
        *) echo 4096 ;;
    esac
}

keep_going=()
[ "${FUZZ_KEEP_GOING:-0}" = 1 ] && keep_going=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

# Every target writes only below its own temporary folder, removed however the run ends. In memory
# where possible: JUCE syncs each file it writes to the disk, which would cut the speed a hundredfold.
scratch="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
pids=()
stop_targets_and_clean_up() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap stop_targets_and_clean_up EXIT

touch "$build/.run-start"
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings" "$build/logs" "$scratch/$target"
    TMPDIR="$scratch/$target" "$build/fuzz/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_of "$target")" \
        -artifact_prefix="$findings/" -print_final_stats=1 "${keep_going[@]}" \
        "$corpus" "$build/seeds/$target" </dev/null >"$build/logs/$target.log" 2>&1 &
    pids+=($!)
done

for pid in "${pids[@]}"; do
    wait "$pid" || true
done
pids=()

found=0
for target in "${targets[@]}"; do
    # The last status line: executions so far, coverage, corpus and, in fork mode, oom/timeout/crash counts.
    status="$(grep -E '^#[0-9]+' "$build/logs/$target.log" | tail -1 || true)"
    echo "$target: ${status:-no status line (see $build/logs/$target.log)}"
    while IFS= read -r artifact; do
        echo "  finding: $artifact"
        found=1
    done < <(find "$build/findings/$target" -type f -newer "$build/.run-start" | sort)
done

[ "$found" = 0 ] || { echo "Findings above; logs in $build/logs/."; exit 1; }
echo "No findings."
