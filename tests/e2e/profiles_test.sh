#!/usr/bin/env bash
# The Profiles tab in a real window: a copy of the game's user profile made
# through the input box, chosen in the list, and started with Play (the game
# is the recording stub, which notes the arguments it was given); the copy
# renamed through the input box, then deleted after the confirmation.
. "$(dirname "$0")/lib.sh"

e2e_init profiles
[ -f "${VLN_GAMESTUB:-}" ] || fail "VLN_GAMESTUB does not name the game stub"
start_xvfb
home=$(new_home)
game="$E2E_DIR/game"
mkdir -p "$game/System"
install_stub "$VLN_GAMESTUB" "$game/System"
printf '[Engine.Input]\r\nF1=say hello\r\n' >"$game/System/User.ini"
printf '[Engine.Engine]\r\n' >"$game/System/UT2003.ini"
VLN_STUB_LOG=$(prog_path "$E2E_DIR/stub.log")
export VLN_STUB_LOG
stub_log="$E2E_DIR/stub.log"

crlf() { printf '%s\r\n' "$@"; }
cfg() {
    crlf "[VLN.Paths]" "UPath=$(prog_folder "$game")" "UExec=System\\$GAME_EXE" "UEdExec=System\\$EDITOR_EXE" \
        'UParms=-log' "VLNPath=$(prog_folder "$home")" "" "[VLN.Default]" "Profile=$1" "Config=0" >"$home/VLN.cfg"
}
cfg 0

start_vorlane "$home"
main_window >/dev/null || exit 1
fail_on_unexpected_box

# Copy (the button after the upper list in the focus order) on "<default>",
# named "clan" in the input box.
press Tab space
box=$(wait_window "Vorlane Profile Copy") || exit 1
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool type --delay 20 "clan"
xdotool key --clearmodifiers Return
_wait_for 10 _window_gone "$box" || fail "the input box did not close"
_wait_for 10 test -f "$home/Data/user.clan.ini" || fail "no copy user.clan.ini in the data folder"
cmp -s "$game/System/User.ini" "$home/Data/user.clan.ini" || fail "the copy differs from the game's User.ini"
pass "the copy was made through the input box"

# The list kept its position ("<default>"); the copy follows it.
press shift+Tab Down
screenshot copy-chosen
click_named btnGo_0
_wait_for 20 grep -qx end "$stub_log" || fail "the game stub was not started"
args=$(sed -n 's/^arg //p' "$stub_log")
expected=$(printf '%s\n' "-log" "-ini=$(prog_path "$game/System/UT2003.ini")" \
    "-userini=$(prog_path "$home/Data/user.clan.ini")")
[ "$args" = "$expected" ] || fail "the game got the arguments [$args], not [$expected]"
fail_on_unexpected_box
pass "Play started the game with the chosen copy"

# Rename (the fourth button under the upper list) on "clan": the input box
# holds the old name; "match" replaces it.
click_named btnProfile_3
box=$(wait_window "Vorlane Profile Rename") || exit 1
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers End shift+Home
xdotool type --delay 20 "match"
xdotool key --clearmodifiers Return
_wait_for 10 _window_gone "$box" || fail "the rename box did not close"
_wait_for 10 test -f "$home/Data/user.match.ini" || fail "user.clan.ini was not renamed to user.match.ini"
[ ! -e "$home/Data/user.clan.ini" ] || fail "user.clan.ini is still there after the rename"
expect_state lstProfiles "<default>|match"
expect_state focus lstProfiles
fail_on_unexpected_box
pass "the copy was renamed through the input box"

# Delete (the second button) on "match": the confirmation is answered OK.
expect_state lstProfiles.current 1
click_named btnProfile_1
dismiss_box "Vorlane" Return
_wait_for 10 test ! -e "$home/Data/user.match.ini" || fail "user.match.ini was not deleted"
expect_state lstProfiles "<default>"
fail_on_unexpected_box
pass "the copy was deleted after the confirmation"

# Close: the position of the chosen entry is saved.
click_named btnGo_2
wait_exit || fail "the program ended with status $?"
grep -q $'^Profile=1\r$' "$home/VLN.cfg" || fail "the chosen profile was not saved: $(grep Profile "$home/VLN.cfg")"
pass "the choice was saved at the end"

# A remembered position past the end of the list (two entries): nothing is
# chosen, the keyboard focus on the list chooses nothing either, and the
# position is saved as it was.
cp "$game/System/User.ini" "$home/Data/user.clan.ini"
cfg 5
start_vorlane "$home"
main_window >/dev/null || exit 1
expect_state focus lstProfiles
expect_state lstProfiles "<default>|clan"
expect_state lstProfiles.current -1
click_named btnGo_2
wait_exit || fail "the program ended with status $?"
grep -q $'^Profile=5\r$' "$home/VLN.cfg" || fail "the remembered position was not kept: $(grep Profile "$home/VLN.cfg")"
pass "a position past the end stays unchosen and is saved as it was"
