#!/usr/bin/env bash
# One window per program folder: a second start on the folder of a running
# program brings that one to the front and ends with status 0; the running
# one keeps its settings. A killed program leaves nothing that blocks the
# next start.
. "$(dirname "$0")/lib.sh"

e2e_init instance
start_xvfb
home=$(new_home)
game="$E2E_DIR/game"
mkdir -p "$game/System"
crlf() { printf '%s\r\n' "$@"; }
crlf "[VLN.Paths]" "UPath=$(prog_folder "$game")" "VLNPath=$(prog_folder "$home")" "" "[VLN.Default]" "Profile=0" \
    "Config=0" >"$home/VLN.cfg"

_ended() { ! kill -0 "$1" 2>/dev/null; }

# Starts the program once more on FOLDER (as the program spells it); fails
# unless that start ends by itself with status 0 while the first one goes on
# with its one window.
second_start() {
    local pid rc
    if e2e_windows; then
        wine "$VLN_EXE" --home "$1" >>"$E2E_DIR/vorlane.log" 2>&1 &
    else
        "$VLN_EXE" --home "$1" >>"$E2E_DIR/vorlane.log" 2>&1 &
    fi
    pid=$!
    _wait_for 20 _ended "$pid" || { kill "$pid"; fail "the second start did not end"; }
    wait "$pid"
    rc=$?
    [ "$rc" = 0 ] || fail "the second start ended with status $rc"
    kill -0 "$VLN_PID" 2>/dev/null || fail "the first program ended"
    local n
    n=$(xdotool search --onlyvisible --name '^Vorlane$' 2>/dev/null | wc -l)
    [ "$n" = 1 ] || fail "$n windows titled Vorlane, not 1"
}

start_vorlane "$home"
win=$(main_window)
[ "$(state_get raised)" = 0 ] || fail "the window was raised before a second start"
second_start "$(prog_folder "$home")"
expect_state raised 1
pass "a second start on the folder (spelled with a final slash) raised the first and ended"

# Loop ticked in the first and closed: the option is saved.
show_tab 2
click_named chkDemo_3 8 8
close_window "$win"
wait_exit || fail "the program ended with status $?"
grep -q $'^DemoLoop=1\r$' "$home/VLN.cfg" || fail "the Loop option was not saved: $(cat "$home/VLN.cfg")"
pass "the first program kept its settings"

# Killed: the next start opens its window, and answers a later start.
start_vorlane "$home"
main_window >/dev/null
kill -9 "$VLN_PID"
wait "$VLN_PID" 2>/dev/null
start_vorlane "$home"
main_window >/dev/null
[ "$(state_get raised)" = 0 ] || fail "the new window was raised at its start"
second_start "$(prog_path "$home")"
expect_state raised 1
close_window "$(main_window)"
wait_exit || fail "the program ended with status $?"
pass "a killed program blocked nothing"

# The folder held by a program that does not answer (here a lock on the claim
# file, as a program of the user's that hangs holds it): the start says so in
# a box and ends with a failure status, without a window of its own. The
# Windows claim is a named object that a Linux script cannot hold.
e2e_windows && exit 0
home=$(new_home)
crlf "[VLN.Paths]" "UPath=$game/" "VLNPath=$home/" >"$home/VLN.cfg"
cp "$home/VLN.cfg" "$E2E_DIR/VLN.cfg.before"
exec 9>>"$home/Vorlane.lock"
flock -n 9 || fail "cannot lock the claim file"
start_vorlane "$home"
box=$(wait_box "Vorlane" 30)
[ "$(xdotool search --onlyvisible --name '^Vorlane$' 2>/dev/null | wc -l)" = 1 ] || fail "a window besides the box"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
wait_exit
rc=$?
exec 9>&-
[ "$rc" != 0 ] || fail "the start that could not wake the holder ended with status 0"
cmp -s "$home/VLN.cfg" "$E2E_DIR/VLN.cfg.before" || fail "the settings were written: $(cat "$home/VLN.cfg")"
pass "a start that can neither claim nor wake shows a box and ends with status $rc"
