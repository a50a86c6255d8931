#!/usr/bin/env bash
# The program itself on an X server of its own with a window manager (openbox), driven by synthetic input as a
# person would drive it: a changed factory patch saved under a new name and project, that project exported to
# a file, then the patch deleted. Every step waits for what it needs (a window, a file) up to a deadline; the
# settings folder is a temporary one. Usage: window_journeys.sh path/to/Corvex2 path/to/window_picture
set -euo pipefail

program=${1:?usage: window_journeys.sh path/to/Corvex2 path/to/window_picture}
window_picture=${2:?usage: window_journeys.sh path/to/Corvex2 path/to/window_picture}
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

# What the screen held when a step failed: the titles of the visible windows and which one had the focus.
show_screen() {
    [ -n "${DISPLAY:-}" ] || return 0
    echo "--- visible windows:"
    local id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        echo "  $id \"$(xdotool getwindowname "$id" 2>/dev/null)\" $(xdotool getwindowgeometry "$id" 2>/dev/null | tr -s '\n ' ' ')"
    done
    echo "  focus: $(xdotool getwindowfocus 2>/dev/null)"
}
fail() { echo "FAILED: $*"; show_screen; exit 1; }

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

# The ids of the visible windows whose title matches. A window that goes while xdotool walks the tree is an X
# error that ends xdotool as if nothing matched: the search is made again.
visible() {
    local found
    while :; do
        found=$(xdotool search --onlyvisible --name "$1" 2>"$work/xdotool.err") && { echo "$found"; return 0; }
        grep -q "X Error" "$work/xdotool.err" || return 1
    done
}
# The window's id by its title; the first start installs the factory bank first.
window_named() { visible "$1" | sed -n 1p | grep .; }
await 60 "the main window" window_named '^Corvex2'
main=$(window_named '^Corvex2')

# Where the window is now: the editor starts below its 1-pixel border, 26-pixel title bar and 24-pixel menu bar.
# A window of that title can go again in the program's first second: then the one there now is taken.
main_geometry() {
    local tries=0
    until eval "$(xdotool getwindowgeometry --shell "$main" 2>/dev/null || echo false)"; do
        tries=$((tries + 1))
        [ "$tries" -le 50 ] || fail "the main window went"
        sleep 0.1
        main=$(window_named '^Corvex2' || true)
    done
}
read_origin() {
    main_geometry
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
dialog_gone() { ! visible "$1" >/dev/null; }
saved_patch() { grep -rla --include='*.cvm' "$1" "$settings/User" 2>/dev/null | head -n 1 | grep -q .; }

# 1. A factory patch changed (the master volume knob dragged), then saved under a new name and project.
read_origin
xdotool mousemove $((ex + 33)) $((ey + 106)) mousedown 1 mousemove $((ex + 33)) $((ey + 76)) mouseup 1
# On a busy machine the window may still be settling when the first click comes, and the click is lost: a person
# clicks again once nothing has come of it, and so does this.
open_from_editor() {
    local title=$1 x=$2 y=$3 tries=0
    until window_named "$title" >/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le 8 ] || fail "clicking at $x,$y of the window never opened the dialog $title"
        click_editor "$x" "$y"
        local wait=30
        while [ "$wait" -gt 0 ] && ! window_named "$title" >/dev/null; do sleep 0.1; wait=$((wait - 1)); done
    done
}
open_from_editor '^Save Patch As' 51 12
dialog=$(window_named '^Save Patch As')
await 10 "the dialog to take the keyboard focus" focused_is "$dialog"
# The name field has the focus, and selects all it holds when it takes it. The X server delivers the keys to
# the program after the focus event that gave the dialog the focus, so the field has it before the first key
# arrives; whatever it holds is selected and replaced.
xdotool key ctrl+a
xdotool type --delay 10 "Journey Pad"
click_dialog "$dialog" 300 40
xdotool key ctrl+a
xdotool type --delay 10 "Journey"
xdotool key Return
# On a busy machine a click can be lost on its way: a person clicks "OK" again once nothing has come of it, and
# so does this.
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

# 2. The project exported to a file from the Export LED of the front panel: the project chosen in the dialog's
#    box, the file named in the library's own file chooser.
open_from_editor '^Export Project' 899 264
export=$(window_named '^Export Project')
await 10 "the export dialog to take the keyboard focus" focused_is "$export"
# The box lists the projects the patches carry, in byte order; the keyboard walks its list down to "Journey".
projects() { grep -rhao --include='*.cvm' 'Project="[^"]*"' "$settings" | LC_ALL=C sort -u; }
place=$(projects | grep -nx 'Project="Journey"' | cut -d: -f1)
[ -n "$place" ] || fail "no patch on disk carries the project \"Journey\""
# The box's list opens in a window of its own, and closes with the item chosen by Return.
windows() { visible '' | wc -l; }
before=$(windows)
list_open() { [ "$(windows)" -gt "$before" ]; }
list_closed() { [ "$(windows)" -le "$before" ]; }
click_dialog "$export" 156 131
await 10 "the list of the project box" list_open
for _ in $(seq "$place"); do xdotool key Down; done
xdotool key Return
await 10 "the list of the project box to close" list_closed
answer_ok '^Export Project' 139 171
chooser_title='^Please choose a file destination to export'
await 20 "the file chooser" window_named "$chooser_title"
chooser=$(window_named "$chooser_title")
await 10 "the file chooser to take the keyboard focus" focused_is "$chooser"
# The file name field lies above the chooser's buttons; a path typed there, then Return, names the folder and
# the file, and Return again saves. The click gives the field the focus, and the X server delivers the keys to
# the program after the click, so the field has the focus before the first key arrives.
eval "$(xdotool getwindowgeometry --shell "$chooser")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 64)) click 1
xdotool key ctrl+a
xdotool type --delay 10 "$work/Journey.cve"
xdotool key Return
xdotool key Return
await 20 "the \"Export Done\" message" window_named '^Export Done'
done_box=$(window_named '^Export Done')
await 10 "the message to take the keyboard focus" focused_is "$done_box"
xdotool key Return
await 10 "the message to close" dialog_gone '^Export Done'
[ -s "$work/Journey.cve" ] || fail "the project file $work/Journey.cve is missing or empty"
# The file is one zlib stream: behind a gzip header of its own, gzip unpacks it (and then misses the gzip
# trailer, which says nothing here). The patch saved in the project must be in it, not another project's.
unpacked() { { printf '\037\213\010\000\000\000\000\000\000\003'; tail -c +3 "$1"; } | gzip -dc 2>/dev/null || true; }
unpacked "$work/Journey.cve" | grep -aq "Journey Pad" || fail "the project file holds no patch \"Journey Pad\""
echo "exported: $(wc -c <"$work/Journey.cve") bytes"

# 3. The LCD opened (the window moves up to stay on the 1000-pixel screen), and the new patch, the current one,
#    deleted from its patch page.
# The front panel's bottom edge, as the window shows it with the LCD shut: the panel slides down to uncover
# the LCD, and its slide has ended when the window's bottom shows that edge again.
main_geometry
bottom_edge() { "$window_picture" "$main" 0 $((HEIGHT - 12)) "$WIDTH" 12; }
shut_edge=$(bottom_edge) || fail "the window's picture cannot be read"
click_editor 957 12
on_screen() { main_geometry; [ "$HEIGHT" -gt 700 ] && [ $((Y + HEIGHT)) -le 1000 ]; }
await 20 "the window, grown by the LCD, to lie wholly on the screen" on_screen
xprop -id "$main" WM_NORMAL_HINTS | grep -q "program specified maximum size: $WIDTH by $HEIGHT" ||
    fail "the window's size hints do not give its size $WIDTH x $HEIGHT as its maximum"
slid() { main_geometry; [ "$(bottom_edge)" = "$shut_edge" ]; }
await 20 "the front panel to finish its slide" slid
click_editor 875 158
await 20 "the \"Delete Patch or Project\" dialog" window_named '^Delete Patch or Project'
delete=$(window_named '^Delete Patch or Project')
await 10 "the delete dialog to take the keyboard focus" focused_is "$delete"
answer_ok '^Delete Patch or Project' 128 198
await 20 "the patch \"Journey Pad\" to leave the disk" bash -c "! grep -rlaq --include='*.cvm' 'Journey Pad' '$settings/User'"
echo "deleted"

# 4. The map opened from the toolbar's button; the player, busy in the main window, right-clicks the map and
#    leaves its menu with Escape: the menu goes, nothing is chosen, and the next right click offers it again.
open_from_editor '^Soundmap$' 911 12
# The first opening builds the map in a busy window, then opens the built map in a new window.
await 120 "the map's first build to end" dialog_gone '^busy\.\.\.$'
await 20 "the built map's window" window_named '^Soundmap$'
menu_up() { window_named '^menu$' >/dev/null; }
right_click_map() {
    local soundmap
    soundmap=$(window_named '^Soundmap$') || return 1
    eval "$(xdotool getwindowgeometry --shell "$soundmap")"
    xdotool mousemove $((X + 150)) $((Y + 200)) click 3
}
for round in 1 2; do
    main_geometry
    xdotool mousemove $((X + 300)) $((Y + 14)) click 1
    # A right click that comes while the last menu's loop is still ending is lost on a busy machine: a person
    # clicks again once no menu has come, and so does this.
    tries=0
    until menu_up; do
        tries=$((tries + 1))
        [ "$tries" -le 6 ] || fail "right clicks on the map never opened its menu (round $round)"
        right_click_map
        wait_ticks=50
        while [ "$wait_ticks" -gt 0 ] && ! menu_up; do sleep 0.1; wait_ticks=$((wait_ticks - 1)); done
    done
    # The player reads the menu a moment, longer than a menu waits before a button's release may choose the
    # item under the pointer.
    sleep 0.5
    xdotool key Escape
    await 10 "Escape to close the map's menu (round $round)" bash -c "! xdotool search --onlyvisible --name '^menu\$' >/dev/null 2>&1"
    ! window_named '^Rebuild Preset Map' >/dev/null || fail "Escape chose the map's menu item"
done
echo "map menu: Escape closes it"

# 4. A full disk. The player closes the window; "plugin.prefs" is then empty, as a full disk once left it, and the
#    disk has no room at all: the next start sets the empty file aside and says so, and the close that cannot write
#    "midi.prefs" says so too and keeps the file byte for byte. Both are said in a "Settings" alert on the desktop.
# A process that has ended stays a zombie until this script waits for it.
ended() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"; }
# With the window's own close button, as the player closes it.
close_main() {
    main_geometry
    xdotool mousemove $((X + WIDTH - 18)) $((Y + 14)) click 1
}
answer_alert() {
    await 30 "the \"Settings\" alert $1" window_named '^Settings$'
    # In the program's first seconds the main window can still take the focus back after the alert had it, and
    # the Return goes to the window: a person presses it again once the alert has the focus, and so does this.
    local alert tries=0
    until dialog_gone '^Settings$'; do
        tries=$((tries + 1))
        [ "$tries" -le 8 ] || fail "Return never closed the \"Settings\" alert $1"
        alert=$(window_named '^Settings$') || continue
        await 10 "the alert to take the keyboard focus" focused_is "$alert"
        xdotool key Return
        local wait=30
        while [ "$wait" -gt 0 ] && ! dialog_gone '^Settings$'; do sleep 0.1; wait=$((wait - 1)); done
    done
}
close_main
await 30 "the program to end" ended "${pids[2]}"
[ -s "$settings/midi.prefs" ] || fail "the program left no midi.prefs"
midi_before=$(md5sum <"$settings/midi.prefs")
fail_full() { echo "--- on the full disk the program said:"; cat "$work/full.log"; fail "$@"; }
: >"$settings/plugin.prefs"
# The limit holds for the program alone; its messages reach the log through a pipe, which the limit does not stop.
( trap '' XFSZ; echo "$BASHPID" >"$work/full.pid"; ulimit -f 0; exec "$program" ) 2>&1 | cat >"$work/full.log" &
pids+=($!)
await 10 "the program to start" test -s "$work/full.pid"
full=$(cat "$work/full.pid")
pids+=("$full")
await 60 "the main window on the full disk" window_named '^Corvex2'
answer_alert "about the empty plugin.prefs"
grep -q '"plugin.prefs" is empty: it is kept as "plugin.prefs.unreadable"' "$work/full.log" ||
    fail_full "the start did not say what became of the empty plugin.prefs"
close_main
answer_alert "about the MIDI settings"
await 30 "the program to end" ended "$full"
grep -q 'The MIDI settings could not be saved (the disk is full): "midi.prefs" keeps the ones saved before' \
    "$work/full.log" || fail_full "the close did not say that the MIDI settings could not be saved"
[ "$(md5sum <"$settings/midi.prefs")" = "$midi_before" ] || fail_full "midi.prefs changed on the full disk"
[ -f "$settings/plugin.prefs.unreadable" ] && [ ! -s "$settings/plugin.prefs.unreadable" ] ||
    fail_full "the empty plugin.prefs was not set aside"
[ -z "$(find "$settings" -maxdepth 1 -name '.*.tmp')" ] || fail_full "the full disk left temporaries"
echo "full disk: said and kept"
