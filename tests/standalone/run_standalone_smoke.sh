#!/usr/bin/env bash
# Smoke test of the standalone program: starts it on its own virtual display, first without
# saved settings and then with an unreadable saved state, and each time expects its window
# "VelmarisAudio Ensemblifier", a clean exit through the window's close button and the new
# processor's state saved (see run_program below).
# usage: run_standalone_smoke.sh <standalone program> <scratch folder>
set -uo pipefail

program="$1"
work="$2"
readonly title="VelmarisAudio Ensemblifier"
readonly window_wait_seconds=60 exit_wait_seconds=30

xvfb_pid=""
app_pid=""
log=""

fail() {
    echo "standalone smoke test FAILED: $*" >&2
    if [ -n "$log" ] && [ -s "$log" ]; then
        echo "--- standalone program output ---" >&2
        tail -n 40 "$log" >&2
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
mkdir -p "$work" || fail "cannot create '$work'"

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

# run_program <scratch folder> [saved state in JUCE's base64 form]: starts the program with the
# scratch folder as its HOME, configuration folder and TMPDIR (so no user's settings or files are
# read or written), the given state in its settings file if any, waits for its window, clicks the
# window's close button and expects a clean exit that saved the new processor's state (122 bytes)
# and left the temporary folder empty.
run_program() {
    local scratch="$1" state="${2:-}"
    mkdir -p "$scratch/home/.config" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/tmp" \
        || fail "cannot create '$scratch'"

    # JUCE's standalone keeps its settings in ~/.config, as XML holding the state under "filterState".
    if [ -n "$state" ]; then
        printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="filterState" val="%s"/>\n</PROPERTIES>\n' \
            "$state" > "$scratch/home/.config/${title}.settings" || fail "cannot write the settings file"
    fi

    # With no sound card the program reports audio-device problems on its output and carries on;
    # that is fine here.
    log="$scratch/standalone.log"
    env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
        XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" TMPDIR="$scratch/tmp" \
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        ${TSAN_OPTIONS:+TSAN_OPTIONS="$TSAN_OPTIONS"} \
        "$program" > "$log" 2>&1 &
    app_pid=$!

    local window="" status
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
    # rightmost square, one title-bar height wide. A slow (sanitizer) build may not handle the
    # first click yet, so it clicks again every two seconds. A program that no longer answers its
    # user fails here.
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

    local settings
    settings="$(find "$scratch/home" "$scratch/config" -name "${title}.settings" 2>/dev/null | head -n 1)"
    [ -n "$settings" ] || fail "no settings file \"${title}.settings\" in the scratch HOME"
    grep -q 'name="filterState" val="122\.' "$settings" \
        || fail "closing did not save the new processor's 122-byte state: $(cat "$settings")"
    [ -z "$(ls -A "$scratch/tmp")" ] || fail "the temporary folder is not empty: $(ls -A "$scratch/tmp")"
}

echo "start without saved settings"
run_program "$work/fresh"

# A 24-byte state that once froze the program at start-up: a tree "A" whose "loadedMidi" holds
# the bytes "/ 0xff / /", which are no UTF-8 (41 00 01 01 "loadedMidi" 00 01 06 05 2f ff 2f 2f 00 00).
# Being unreadable, it changes nothing, so the program saves the new processor's state again.
echo "start with a saved state whose path is no UTF-8"
run_program "$work/path-not-utf8" "24.AAP.Av1agQVYj0TZjkF.AXPAu7+Ku..."

echo "standalone smoke test passed"
