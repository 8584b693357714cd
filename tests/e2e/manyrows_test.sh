#!/usr/bin/env bash
# An extraction of 300 cache entries with the state file set: the progress
# display runs its own message loop, and the timer that writes the state file
# (every 100 ms, the writes taking longer as the lists grow) must not keep it
# from going on: every file is copied, and the display closes.
. "$(dirname "$0")/lib.sh"

e2e_init manyrows
start_xvfb
home=$(new_home)
game="$E2E_DIR/game"
mkdir -p "$game/Cache" "$game/System"

crlf() { printf '%s\r\n' "$@"; }
crlf "[VLN.Paths]" "UPath=$(prog_folder "$game")" 'UExec=System\UT2003.exe' 'UEdExec=System\UnrealEd.exe' 'UParms=-log' \
    "VLNPath=$(prog_folder "$home")" "" "[VLN.Cache.Extensions]" 'u=System\' \
    "" "[VLN.Default]" "Profile=0" "Config=0" >"$home/VLN.cfg"
count=300
{
    printf '[Cache]\r\n'
    for i in $(seq -w 1 $count); do
        printf 'K%s=Pack%s.u\r\n' "$i" "$i"
        # Files of some size, so that the copies take a while.
        head -c 65536 /dev/zero >"$game/Cache/K$i.uxx"
    done
} >"$game/Cache/cache.ini"

start_vorlane "$home"
main_window >/dev/null
fail_on_unexpected_box
show_tab 1
# Every row: the first one, then Shift+End; Extract, without the delete option.
click_row lstCache 0
press shift+End
click_named btnCache_0
started=$SECONDS

copied() { [ "$(find "$game/System" -name 'Pack*.u' | wc -l)" -eq "$count" ]; }
# A few seconds are enough; a loop kept busy by the timer takes minutes.
_wait_for 15 copied ||
    fail "only $(find "$game/System" -name 'Pack*.u' | wc -l) of $count files were copied after $((SECONDS - started)) s"
main=$(main_window)
# No window of the program besides the main one (a tool tip has no title).
_only_main() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$VLN_PID" 2>/dev/null); do
        [ "$id" = "$main" ] && continue
        [ -n "$(xdotool getwindowname "$id" 2>/dev/null)" ] && return 1
    done
    return 0
}
_wait_for 20 _only_main || fail_on_unexpected_box
[ "$(wc -c <"$game/System/Pack300.u")" -eq 65536 ] || fail "the last copy is not whole"
screenshot extracted
pass "$count entries were extracted with the state file written meanwhile"

close_window "$main"
wait_exit || fail "the program ended with status $?"
