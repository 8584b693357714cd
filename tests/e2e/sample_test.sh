#!/usr/bin/env bash
# Every main flow on the sample installation, as a new user would try it:
# the Profiles tab (choose a profile copy, Play), the Cache tab (extract a
# file), the Demo tab (a demo's missing packages, Play Demo), the About tab
# and its mail link, and the Close button. A screenshot of each tab lands in
# the build folder; any message box that shows up on the way fails the test.
. "$(dirname "$0")/lib.sh"

e2e_init sample
[ -x "${VLN_SAMPLE:-}" ] || fail "VLN_SAMPLE does not name the sample writer"
[ -f "${VLN_GAMESTUB:-}" ] || fail "VLN_GAMESTUB does not name the game stub"

root="$E2E_DIR/sample"
"$VLN_SAMPLE" "$root" >/dev/null || fail "the sample writer failed"
"$VLN_SAMPLE" "$root" >/dev/null 2>&1 && fail "the sample writer overwrote an existing folder"
game="$root/wine/drive_c/UT2003"
home="$root/home"
install_stub "$VLN_GAMESTUB" "$game/System"
e2e_windows && sample_settings_for_windows "$home" "$game"
stub_log="$E2E_DIR/stub.log"
VLN_STUB_LOG=$(prog_path "$stub_log")
export VLN_STUB_LOG

# Addresses open through the desktop's opener (under Wine through its
# browser helper, which asks the desktop's mailer): these record what they
# were asked to open.
opener="$E2E_DIR/opener"
mkdir -p "$opener"
for tool in xdg-open xdg-email; do
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$E2E_DIR/opened" >"$opener/$tool"
    chmod +x "$opener/$tool"
done
export PATH="$opener:$PATH"

start_xvfb
start_vorlane "$home"
main_window >/dev/null

# Profiles: both lists with the sample's copies, "<default>" chosen.
expect_state lstProfiles "<default>|Clan|Practice"
expect_state lstConfig "<default>|LowDetail"
fail_on_unexpected_box
screenshot tab-profiles
pass "the Profiles tab lists the sample's copies"

# Choose the "Clan" profile with the keyboard and press Play.
press Down
expect_state lstProfiles.current 1
click_named btnGo_0
_wait_for 20 grep -qx end "$stub_log" || fail "Play did not start the game"
args=$(sed -n 's/^arg //p' "$stub_log")
expected=$(printf '%s\n' "-log" "-ini=$(prog_path "$game/System/UT2003.ini")" \
    "-userini=$(prog_path "$home/Data/user.Clan.ini")")
[ "$args" = "$expected" ] || fail "the game got [$args], not [$expected]"
fail_on_unexpected_box
pass "Play started the game with the chosen profile"

# Cache: the index's eight files; extract the first one.
show_tab 1
expect_state lstCache "BonusSkins.utx|DM-Deck17.ut2|ExtraWeapons.u|ExtraWeapons.int|Ambient.ogg|Explosions.uax|Trees.usx|LostMap.ut2"
fail_on_unexpected_box
screenshot tab-cache
click_row lstCache 0
click_named btnCache_0
_wait_for 10 test -f "$game/Textures/BonusSkins.utx" || fail "Extract did not copy BonusSkins.utx into Textures"
[ "$(stat -c %s "$game/Textures/BonusSkins.utx")" = 4096 ] || fail "the extracted file has the wrong size"
[ -f "$game/Cache/8A4F2C10D3E5B6A7980C1D2E3F405162.uxx" ] || fail "the cache file was deleted without the delete option"
sleep 0.5
fail_on_unexpected_box
pass "Extract copied a cached texture into Textures under its real name"

# Demo: four demos; the third one lacks two packages.
show_tab 2
expect_state lstDemos "BR-Anubis|CTF-Citadel.2003-06-14|DM-Antalus-Practice|DM-Deck17-Clanwar"
expect_state lstPacks ""
press End
expect_state lstDemos.current 3
press Up
expect_state lstDemos.current 2
expect_state lstPacks "ClanLogo ( Kb)|BonusPackMaps (1,953 Kb)"
fail_on_unexpected_box
screenshot tab-demo
: >"$stub_log"
click_named btnGoDemo_0
_wait_for 20 grep -qx end "$stub_log" || fail "Play Demo did not start the game"
exec_text=$(printf "say [VLN] Starting demo 'DM-Antalus-Practice'...\r\ndemoPlay DM-Antalus-Practice.dem\r\nx")
expect_file_bytes "$home/Vorlane.temp.exec" "${exec_text%x}"
last=$(sed -n 's/^arg //p' "$stub_log" | tail -n1)
[ "$last" = "-exec=$(prog_exec_file "$home")" ] || fail "the game was not told to run the exec file: [$last]"
fail_on_unexpected_box
pass "Play Demo wrote the exec file and started the game with it"

# About.
show_tab 3
expect_state focus txtAbout_0
fail_on_unexpected_box
screenshot tab-about
pass "the About tab is shown"

# The mail address starts a new mail with the subject "Vorlane"; the web
# address above it opens nothing.
click_named txtAbout_0
click_named txtAbout_3
_wait_for 20 test -s "$E2E_DIR/opened" || fail "the mail link opened nothing"
grep -qE '^mailto:[^?]+@[^?]+\?subject=Vorlane$' "$E2E_DIR/opened" ||
    fail "the mail link opened [$(cat "$E2E_DIR/opened")], not a mail with the subject Vorlane"
[ "$(wc -l <"$E2E_DIR/opened")" = 1 ] || fail "more than the mail address was opened: [$(cat "$E2E_DIR/opened")]"
fail_on_unexpected_box
pass "the mail link starts a new mail"

# Close: the choices are saved and the exec file removed.
click_named btnGo_2
wait_exit || fail "the program ended with status $?"
grep -q $'^Profile=1\r$' "$home/VLN.cfg" || fail "the chosen profile was not saved"
[ ! -e "$home/Vorlane.temp.exec" ] || fail "the exec file was left behind"
pass "Close saved the settings and removed the exec file"
