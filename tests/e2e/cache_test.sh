#!/usr/bin/env bash
# The Cache tab in a real window: two of three cached files selected and
# extracted with the delete option; the files land in their folders under
# their actual names, and the index keeps the third entry alone.
. "$(dirname "$0")/lib.sh"

e2e_init cache
start_xvfb
home=$(new_home)
game="$E2E_DIR/game"
mkdir -p "$game/Cache" "$game/Maps"

crlf() { printf '%s\r\n' "$@"; }
crlf "[VLN.Paths]" "UPath=$(prog_folder "$game")" 'UExec=System\UT2003.exe' 'UEdExec=System\UnrealEd.exe' 'UParms=-log' \
    "VLNPath=$(prog_folder "$home")" "" "[VLN.Cache.Extensions]" 'u=System\' 'ut2=Maps\' 'ogg=Music\' \
    "" "[VLN.Default]" "Profile=0" "Config=0" >"$home/VLN.cfg"
# The game writes its index in lower case.
crlf "[Cache]" "A1B2=DM-Alpha.ut2" "C3D4=Engine9.u" "E5F6=Theme.ogg" >"$game/Cache/cache.ini"
printf 'alpha' >"$game/Cache/A1B2.uxx"
printf 'engine' >"$game/Cache/C3D4.uxx"
printf 'theme' >"$game/Cache/E5F6.uxx"
printf 'an older map' >"$game/Maps/DM-Alpha.ut2"

start_vorlane "$home"
main_window >/dev/null
fail_on_unexpected_box

# The Cache tab button, then the first row.
show_tab 1
[ "$(state_get focus)" = lstCache ] || fail "the focus is on $(state_get focus), not lstCache"
# The installed map's row is marked (italic, in the link colour where that
# can be read on the list): seen unselected while the second row is chosen.
click_row lstCache 1
screenshot marked
# A click on the first row, then a Ctrl-click on the third.
click_row lstCache 0
xdotool keydown ctrl
click_row lstCache 2
xdotool keyup ctrl
# The delete option, then Extract.
click_named chkCache
screenshot selected
click_named btnCache_0

_wait_for 20 test -f "$game/Music/Theme.ogg" || fail "Theme.ogg was not extracted into Music"
_wait_for 10 test ! -e "$game/Cache/E5F6.uxx" || fail "the cache file of Theme.ogg is still there"
[ "$(cat "$game/Maps/DM-Alpha.ut2")" = alpha ] || fail "Maps/DM-Alpha.ut2 was not replaced"
[ "$(cat "$game/Music/Theme.ogg")" = theme ] || fail "Music/Theme.ogg holds the wrong bytes"
[ ! -e "$game/Cache/A1B2.uxx" ] || fail "the cache file of DM-Alpha.ut2 is still there"
[ "$(cat "$game/Cache/C3D4.uxx")" = engine ] || fail "the unselected cache file changed"
[ ! -e "$game/System/Engine9.u" ] || fail "the unselected file was extracted"
expected=$(crlf "[Cache]" "C3D4=Engine9.u"; echo x)
# The index is written once, after the last file of the press has moved.
_wait_for 10 sh -c "! grep -q 'E5F6=' '$game/Cache/cache.ini'"
expect_file_bytes "$game/Cache/cache.ini" "${expected%x}"
[ ! -e "$game/Cache/Cache.ini" ] || fail "a second index Cache.ini was written beside cache.ini"
fail_on_unexpected_box
screenshot extracted
pass "two selected files were moved and their entries removed"

close_window "$(main_window)"
wait_exit || fail "the program ended with status $?"
