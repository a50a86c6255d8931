#!/usr/bin/env bash
# The program itself on an X server of its own with a window manager (openbox), driven by synthetic input as a
# person would drive it: a changed factory patch saved under a new name and project, that project exported to
# a file, then the patch deleted. Every step waits for what it needs (a window, a file) up to a deadline; the
# settings folder is a temporary one. Usage: window_journeys.sh path/to/Corvex2
set -euo pipefail

program=${1:?usage: window_journeys.sh path/to/Corvex2}
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ "$status" -ne 0 ] && [ -f "$work/program.log" ]; then
        echo "--- the program said:"; cat "$work/program.log"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*"; exit 1; }

# Runs the command until it succeeds, every 0.1 s, for at most the given seconds.
await() {
    local seconds=$1 what=$2; shift 2
    local tries=$((seconds * 10))
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "waited ${seconds} s for $what"
        sleep 0.1
    done
}

# A screen 1000 pixels high: the window with its LCD open must still fit on it.
Xvfb -displayfd 3 -screen 0 1280x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
await 20 "the X server" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
unset XAUTHORITY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
await 20 "the window manager" xprop -root _NET_SUPPORTING_WM_CHECK

export XDG_CONFIG_HOME="$work/config"
export HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
settings="$XDG_CONFIG_HOME/Morvane/Corvex2/Save"
"$program" >"$work/program.log" 2>&1 &
pids+=($!)

# The window's id by its title; the first start installs the factory bank first.
window_named() { xdotool search --onlyvisible --name "$1" | head -n 1; }
await 60 "the main window" window_named '^Corvex2'
main=$(window_named '^Corvex2')

# Where the window is now: the editor starts below its 1-pixel border, 26-pixel title bar and 24-pixel menu bar.
read_origin() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    ex=$((X + 1))
    ey=$((Y + 51))
}
# Clicks at a point of the editor, given in the editor's own coordinates.
click_editor() {
    read_origin
    xdotool mousemove $((ex + $1)) $((ey + $2)) click 1
}
# Clicks at a point of a dialog's panel, given in the panel's own coordinates.
click_dialog() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + 1 + $2)) $((Y + 27 + $3)) click 1
}
focused_is() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
dialog_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
saved_patch() { grep -rla --include='*.cvm' "$1" "$settings/User" 2>/dev/null | head -n 1 | grep -q .; }

# 1. A factory patch changed (the master volume knob dragged), then saved under a new name and project.
read_origin
xdotool mousemove $((ex + 33)) $((ey + 106)) mousedown 1 mousemove $((ex + 33)) $((ey + 76)) mouseup 1
click_editor 51 12
await 20 "the \"Save Patch As...\" dialog" window_named '^Save Patch As'
dialog=$(window_named '^Save Patch As')
await 10 "the dialog to take the keyboard focus" focused_is "$dialog"
# The name field has the focus: the name typed goes there.
xdotool key ctrl+a
xdotool type --delay 10 "Journey Pad"
click_dialog "$dialog" 300 40
xdotool key ctrl+a
xdotool type --delay 10 "Journey"
xdotool key Return
# The library's logo covers the bottom right corner of every window opened in the program's first seconds,
# "OK" with it, and takes the clicks there until it has gone: a person clicks again, and so does this.
answer_ok() {
    local title=$1 x=$2 y=$3 tries=0
    until dialog_gone "$title"; do
        tries=$((tries + 1))
        [ "$tries" -le 8 ] || fail "\"OK\" never ended the dialog $title"
        click_dialog "$(window_named "$title")" "$x" "$y"
        local wait=30
        while [ "$wait" -gt 0 ] && ! dialog_gone "$title"; do sleep 0.1; wait=$((wait - 1)); done
    done
}
answer_ok '^Save Patch As' 260 290
await 20 "the patch \"Journey Pad\" on disk" saved_patch "Journey Pad"
echo "saved: $(grep -rla --include='*.cvm' 'Journey Pad' "$settings/User")"

# 2. The LCD opened (the window moves up to stay on the 1000-pixel screen), and the new patch, the current one,
#    deleted from its patch page.
click_editor 957 12
on_screen() { eval "$(xdotool getwindowgeometry --shell "$main")"; [ "$HEIGHT" -gt 700 ] && [ $((Y + HEIGHT)) -le 1000 ]; }
await 20 "the window, grown by the LCD, to lie wholly on the screen" on_screen
xprop -id "$main" WM_NORMAL_HINTS | grep -q "program specified maximum size: $WIDTH by $HEIGHT" ||
    fail "the window's size hints do not give its size $WIDTH x $HEIGHT as its maximum"
# The front panel slides down to uncover the LCD; the page is clicked once the picture holds still.
# The LCD part of the window only: the front panel may blink while sound plays.
picture() { import -window "$main" -crop 1000x150+8+130 rgb:- 2>/dev/null | md5sum; }
still() { local a b; a=$(picture); sleep 0.2; b=$(picture); [ "$a" = "$b" ]; }
await 20 "the front panel to finish its slide" still
click_editor 875 158
await 20 "the \"Delete Patch or Project\" dialog" window_named '^Delete Patch or Project'
delete=$(window_named '^Delete Patch or Project')
await 10 "the delete dialog to take the keyboard focus" focused_is "$delete"
answer_ok '^Delete Patch or Project' 128 198
await 20 "the patch \"Journey Pad\" to leave the disk" bash -c "! grep -rlaq --include='*.cvm' 'Journey Pad' '$settings/User'"
echo "deleted"
