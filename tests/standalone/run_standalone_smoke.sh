#!/usr/bin/env bash
# Smoke test of the standalone program: starts it on its own virtual display with a scratch
# HOME, configuration folder and TMPDIR (so no user's settings or files are read or written),
# waits for its window "VelmarisAudio Ensemblifier", clicks the window's close button and
# expects a clean exit that saved the new processor's state (122 bytes) in the scratch
# settings file and left the temporary folder empty.
# usage: run_standalone_smoke.sh <standalone program> <scratch folder>
set -uo pipefail

program="$1"
work="$2"
readonly title="VelmarisAudio Ensemblifier"
readonly window_wait_seconds=60 exit_wait_seconds=30

xvfb_pid=""
app_pid=""

fail() {
    echo "standalone smoke test FAILED: $*" >&2
    if [ -s "$work/standalone.log" ]; then
        echo "--- standalone program output ---" >&2
        tail -n 40 "$work/standalone.log" >&2
    fi
    exit 1
}

cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill -KILL "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
}
trap cleanup EXIT

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "'$tool' is not installed (scripts/install-dependencies.sh installs it)"
done
[ -x "$program" ] || fail "no standalone program at '$program'"

rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/tmp" || fail "cannot create '$work'"

# Xvfb picks a free display itself and writes its number to the descriptor given.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-

display=""
for ((i = 0; i < 100; ++i)); do
    display="$(tr -d '[:space:]' < "$work/display")"
    [ -n "$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "--- Xvfb output ---" >&2
    cat "$work/xvfb.log" >&2
    xvfb_pid=""
    fail "the virtual display (Xvfb) could not start, so the program could not be shown"
fi
export DISPLAY=":$display"

# Everything the program might read or write goes to the scratch folder. With no sound card
# the program reports audio-device problems on its output and carries on; that is fine here.
env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" TMPDIR="$work/tmp" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    ${TSAN_OPTIONS:+TSAN_OPTIONS="$TSAN_OPTIONS"} \
    "$program" > "$work/standalone.log" 2>&1 &
app_pid=$!

window=""
for ((i = 0; i < window_wait_seconds * 10; ++i)); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid"
        status=$?
        app_pid=""
        fail "the program ended (status $status) before its window appeared"
    fi
    window="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no visible window titled \"$title\" within ${window_wait_seconds} s"
echo "window \"$(xdotool getwindowname "$window")\" shown (id $window)"

# No window manager runs, so the window wears JUCE's own title bar: the close button is its
# rightmost square, one title-bar height wide. A slow (sanitizer) build may not handle the first
# click yet, so it clicks again every two seconds.
eval "$(xdotool getwindowgeometry --shell "$window")"
for ((i = 0; i < exit_wait_seconds * 10; ++i)); do
    ((i % 20 == 0)) && xdotool mousemove --window "$window" $((WIDTH - 17)) 13 click 1 2>/dev/null
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the window's close button did not end the program within ${exit_wait_seconds} s"
fi
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program exited with status $status (a crash shows as 128 + signal)"

settings="$(find "$work/home" "$work/config" -name "${title}.settings" 2>/dev/null | head -n 1)"
[ -n "$settings" ] || fail "no settings file \"${title}.settings\" in the scratch HOME"
grep -q 'name="filterState" val="122\.' "$settings" \
    || fail "closing did not save the new processor's 122-byte state: $(cat "$settings")"
[ -z "$(ls -A "$work/tmp")" ] || fail "the temporary folder is not empty: $(ls -A "$work/tmp")"

echo "standalone smoke test passed"
