#!/usr/bin/env bash
# The Demo tab in a real window: the demos of a game folder made here, the
# first one selected with its details, a broken demo reported by the library
# and then by the program, and "&Play Demo" with Loop ticked: the exec file's
# bytes and the arguments that the recording game stub was given.
. "$(dirname "$0")/lib.sh"

e2e_init demo
[ -f "${VLN_GAMESTUB:-}" ] || fail "VLN_GAMESTUB does not name the game stub"
[ -x "${VLN_DEMOWRITER:-}" ] || fail "VLN_DEMOWRITER does not name the demo writer"
start_xvfb
home=$(new_home)
game="$E2E_DIR/game"
mkdir -p "$game/System" "$game/Maps" "$game/Textures"
install_stub "$VLN_GAMESTUB" "$game/System"
printf '[Engine.Input]\r\n' >"$game/System/User.ini"
printf '[Engine.Engine]\r\n' >"$game/System/UT2003.ini"
printf 'x' >"$game/System/core.u"
printf 'x' >"$game/Textures/ALPHATEX.U"
stub_log="$E2E_DIR/stub.log"
VLN_STUB_LOG=$(prog_path "$stub_log")
export VLN_STUB_LOG

# "Alpha Duel" needs Core and AlphaTex (both present, in another case) and
# two packages the installation lacks, and was recorded on a server for
# 12:34; "Broken" ends before its first packet.
"$VLN_DEMOWRITER" --kind=NETCLIENTDEMO --seconds=754 "$game/System/Alpha Duel.dem" DM-Alpha Core:4096 \
    AlphaTex:2048 Missing1:2048 Missing2:2000000 || fail "the demo writer failed"
printf 'xyz' >"$game/System/Broken.DEM"

# The details on the command line, with no display: a line for each demo, a
# message and status 1 for a file that is not there. The Windows program
# writes its system code page: the dot between the pieces is any one byte
# sequence without a blank.
info=$(unset DISPLAY; run_program --demo-info "$(prog_path "$game/System/Alpha Duel.dem")" \
    "$(prog_path "$game/System/None.dem")" 2>"$E2E_DIR/info.err")
status=$?
e2e_windows && wineserver -w 2>/dev/null
info=${info//$'\r'/}
[ "$status" = 1 ] || fail "--demo-info with a missing file ended with status $status"
d='[^ ]+'
LC_ALL=C grep -qxE "$(prog_path "$game/System/Alpha Duel.dem" | sed 's/[\\.]/\\&/g'): DM-Alpha $d recorded by a player on a server $d 12:34 $d [0-9]{2},[0-9]{3} frames $d 4 packages $d tick rate 35" <<<"$info" ||
    fail "--demo-info printed [$info]"
grep -q "cannot read the demo $(prog_path "$game/System/None.dem" | sed 's/[\\.]/\\&/g'): " "$E2E_DIR/info.err" ||
    fail "--demo-info said [$(cat "$E2E_DIR/info.err")] about a missing file"
pass "--demo-info prints the details of a demo and names a file it cannot read"

crlf() { printf '%s\r\n' "$@"; }
crlf "[VLN.Paths]" "UPath=$(prog_folder "$game")" "UExec=System\\$GAME_EXE" "UEdExec=System\\$EDITOR_EXE" \
    'UParms=-log' "VLNPath=$(prog_folder "$home")" "" "[VLN.Default]" "Profile=0" "Config=0" >"$home/VLN.cfg"

start_vorlane "$home"
main_window >/dev/null || exit 1
fail_on_unexpected_box

# The Demo tab button: the list is filled and its first demo selected, with
# no message (the library was found, the demo read).
show_tab 2
[ "$(state_get focus)" = lstDemos ] || fail "the focus is on $(state_get focus), not lstDemos"
sleep 0.5
fail_on_unexpected_box
screenshot demo-selected
pass "the Demo tab shows the first demo without a message"
# The package list's text is as large as the demo list's where the face drawn
# is the classic one (the Windows program's): its rows are as high.
if e2e_windows; then
    _wait_for 10 _state_has lstPacks.row || fail "the package list shows no missing package"
    read -r _ _ _ hPacks <<<"$(state_get lstPacks.row)"
    read -r _ _ _ hDemos <<<"$(state_get lstDemos.row)"
    [ "$hPacks" = "$hDemos" ] || fail "the package list's rows are $hPacks pixels high, the demo list's $hDemos"
    pass "the package list uses the full size of the classic face"
fi

# The tips: a row's tip gives that demo's details, the date box's those of
# the chosen demo; each shows where the pointer is.
_tip_is() { grep -qE "^tip=$1\$" "$E2E_STATE" 2>/dev/null; }
expect_tip() {
    _wait_for 15 _tip_is "$1" || fail "the tip is [$(state_get tip)], not like [$1]"
}
dot=$'\xc2\xb7'
alpha="DM-Alpha $dot recorded by a player on a server $dot 12:34 $dot [0-9]{2},[0-9]{3} frames $dot 4 packages"
hover_row lstDemos 0
expect_tip "$alpha"
screenshot demo-row-tip
hover_row lstDemos 1
expect_tip "unknown map $dot 0:00 $dot 0 frames $dot 0 packages $dot cut short"
hover_named txtDemoDate
expect_tip "$alpha"
screenshot demo-date-tip
[ "$(state_get lstDemos.current)" = 0 ] || fail "a tip changed the chosen demo"
hover_away
pass "the tips of a demo row and of the date box show the demo's details"

# The second demo: the library says that the file ended, then the program
# gives the number. While the library's box is up, the window takes no input:
# a click on the first demo (the box moved out of the way) changes nothing.
press Down
box=$(wait_box "Zerlind") || exit 1
xdotool windowmove --sync "$box" 0 0 2>/dev/null || xdotool windowmove "$box" 0 0
sleep 0.5
click_row lstDemos 0
sleep 1
[ "$(xdotool search --onlyvisible --name '^Zerlind$' 2>/dev/null | wc -l)" = 1 ] ||
    fail "a click on another demo while the library's box was up showed a second box"
expect_state lstDemos.current 1
dismiss_box "Zerlind"
box=$(wait_box "Vorlane" 20) || exit 1
screenshot broken-demo-error
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
_wait_for 10 _window_gone "$box" || fail "the program's error box did not close"
fail_on_unexpected_box
expect_state lstDemos.current 1
expect_state lstPacks ""
pass "a broken demo is reported by the library, then by the program"

# Back to the first demo, Loop ticked, "&Play Demo".
press Up
fail_on_unexpected_box
click_named chkDemo_3 8 8
click_named btnGoDemo_0
_wait_for 20 grep -qx end "$stub_log" || fail "the game stub was not started"
expected=$(crlf "say [VLN] Starting demo 'Alpha Duel?loop'..." "demoPlay Alpha Duel?loop.dem"; echo x)
expect_file_bytes "$home/Vorlane.temp.exec" "${expected%x}"
args=$(sed -n 's/^arg //p' "$stub_log")
expected=$(printf '%s\n' "-log" "-ini=$(prog_path "$game/System/UT2003.ini")" \
    "-userini=$(prog_path "$game/System/User.ini")" "-exec=$(prog_exec_file "$home")")
[ "$args" = "$expected" ] || fail "the game got the arguments [$args], not [$expected]"
fail_on_unexpected_box
pass "Play wrote the exec file and started the game with it"

# Close: the option is saved, and the exec file is gone.
close_window "$(main_window)"
wait_exit || fail "the program ended with status $?"
grep -q $'^DemoLoop=1\r$' "$home/VLN.cfg" || fail "the Loop option was not saved"
[ ! -e "$home/Vorlane.temp.exec" ] || fail "the exec file was left behind"
pass "the option was saved and the exec file removed at the end"
