#!/usr/bin/env bash
# Starts the real standalone program on its own virtual display with a saved state that names a
# MIDI sketch, clicks "Generate Drag MIDI" and checks that the section files appear and that the
# status line changes; then exports the full orchestration through its dialog under the name
# "Score.final" and checks that "Score.mid" is written beside the sketch.
# usage: run_standalone_e2e.sh <standalone program> <settings writer> <scratch folder>
set -uo pipefail

standalone="$1"
settings_writer="$2"
work="$3"

# The editor's fixed layout (window 940 x 800).
readonly editor_width=940 editor_height=800
readonly generate_x=370 generate_y=455 generate_w=210 generate_h=48
readonly export_full_x=590 export_full_y=455 export_full_w=155 export_full_h=48
readonly status_x=60 status_y=650 status_w=820 status_h=55
readonly section_files=(Strings.mid Brass.mid Woodwinds.mid Choir.mid Percussion.mid Synth.mid)

xvfb_pid=""
app_pid=""

fail() {
    echo "standalone e2e FAILED: $*" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "$app_pid" ]; then
        echo "--- visible windows (an unexpected dialog would show here) ---" >&2
        for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            echo "  $(xdotool getwindowname "$id" 2>/dev/null)" >&2
        done
        import -window root "$work/screen-at-failure.png" 2>/dev/null && echo "screenshot: $work/screen-at-failure.png" >&2
    fi
    if [ -s "$work/standalone.log" ]; then
        echo "--- standalone program output ---" >&2
        tail -n 40 "$work/standalone.log" >&2
    fi
    exit 1
}

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# poll <tries> <interval seconds> <command...>: runs the command until it succeeds.
poll() {
    local tries="$1" interval="$2"
    shift 2
    for ((i = 0; i < tries; ++i)); do
        "$@" && return 0
        sleep "$interval"
    done
    return 1
}

app_alive() { kill -0 "$app_pid" 2>/dev/null; }

for tool in Xvfb xdotool import identify; do
    command -v "$tool" >/dev/null || fail "'$tool' is missing (scripts/install-dependencies.sh installs it)"
done
[ -x "$standalone" ] || fail "no standalone program at '$standalone' (build the Ensemblifier_Standalone target)"

rm -rf "$work"
mkdir -p "$work/home" "$work/tmp"
export HOME="$work/home" TMPDIR="$work/tmp"
unset XDG_CONFIG_HOME

settings_file="$("$settings_writer" "$work/Sketch.mid")" || fail "could not prepare the saved state"
echo "settings: $settings_file"

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_ready() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
poll 100 0.1 display_ready
[ -s "$work/display" ] || fail "the virtual display could not start: $(tail -n 5 "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
echo "display: $DISPLAY"

"$standalone" >"$work/standalone.log" 2>&1 &
app_pid=$!

find_window() {
    app_alive || return 0
    window_id="$(xdotool search --onlyvisible --name '^VelmarisAudio Ensemblifier$' 2>/dev/null | head -n 1)"
    [ -n "$window_id" ]
}
window_id=""
poll 150 0.2 find_window
app_alive || fail "the standalone program exited early"
[ -n "$window_id" ] || fail "the standalone window did not appear within 30 s"

eval "$(xdotool getwindowgeometry --shell "$window_id")"
# The editor fills the window below the title bar; the window's side and bottom borders are equal.
border=$(((WIDTH - editor_width) / 2))
editor_left=$((X + border))
editor_top=$((Y + HEIGHT - editor_height - border))
echo "window ${WIDTH}x${HEIGHT}+${X}+${Y}, editor at ${editor_left},${editor_top}"
((border >= 0 && editor_top >= Y && editor_top - Y <= 150)) || fail "unexpected window geometry ${WIDTH}x${HEIGHT}"

status_region="${status_w}x${status_h}+$((editor_left + status_x))+$((editor_top + status_y))"
status_signature() {
    import -window root -crop "$status_region" +repage "$1" 2>/dev/null && identify -format '%#' "$1"
}

# The window is ready once two shots a moment apart show the same picture.
window_settled() {
    local shot="$work/settle.png" now
    now="$(import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot" 2>/dev/null && identify -format '%#' "$shot")"
    [ -n "$now" ] && [ "$now" = "${last_window_signature:-}" ] && return 0
    last_window_signature="$now"
    return 1
}
poll 50 0.2 window_settled || fail "the window kept changing for 10 s"

before="$(status_signature "$work/status-before.png")" || fail "could not take a screenshot"

xdotool mousemove --sync $((editor_left + generate_x + generate_w / 2)) $((editor_top + generate_y + generate_h / 2)) \
    click 1 || fail "could not click \"Generate Drag MIDI\""

drag_folder="$TMPDIR/VelmarisAudio_Drag_MIDI"
all_section_files_exist() {
    for name in "${section_files[@]}"; do [ -f "$drag_folder/$name" ] || return 1; done
}
poll 100 0.1 all_section_files_exist || {
    ls -la "$drag_folder" >&2 2>/dev/null
    fail "the section files did not all appear in $drag_folder"
}

status_changed() {
    after="$(status_signature "$work/status-after.png")" && [ "$after" != "$before" ]
}
poll 50 0.1 status_changed || fail "the status line did not change after the click"
import -window root "$work/screen-after-generate.png" 2>/dev/null

click_in_editor() {
    xdotool mousemove --sync $((editor_left + $1)) $((editor_top + $2)) click 1
}

# Full export: JUCE's own save dialog (no platform dialog here), opened in the sketch's folder.
before="$after"
click_in_editor $((export_full_x + export_full_w / 2)) $((export_full_y + export_full_h / 2)) \
    || fail "could not click \"Export Full MIDI\""
find_dialog() { dialog_id="$(xdotool search --onlyvisible --name '^Export full orchestration$' 2>/dev/null | head -n 1)"; [ -n "$dialog_id" ]; }
dialog_id=""
poll 50 0.1 find_dialog || fail "the \"Export full orchestration\" dialog did not open"
eval "$(xdotool getwindowgeometry --shell "$dialog_id" | sed 's/^/DIALOG_/')"
# The file name box lies along the dialog's bottom, above its buttons.
xdotool mousemove --sync $((DIALOG_X + DIALOG_WIDTH / 2)) $((DIALOG_Y + DIALOG_HEIGHT - 62)) click 1 \
    && xdotool key --clearmodifiers ctrl+a && xdotool type --delay 20 "Score.final" && xdotool key Return \
    || fail "could not type into the export dialog"
poll 100 0.1 test -f "$work/Score.mid" || fail "the full orchestration was not written as $work/Score.mid"
[ ! -e "$work/Score.final" ] || fail "the export kept the name Score.final"
poll 50 0.1 status_changed || fail "the status line did not change after the export"
import -window root "$work/screen-after-export.png" 2>/dev/null

app_alive || fail "the standalone program exited during the test"
echo "standalone e2e passed: ${#section_files[@]} section files in $drag_folder, Score.mid exported, status line changed each time"
exit 0
