#!/usr/bin/env bash
# Game detection on a first run: a Wine prefix whose registry records the
# game (the sample installation in the prefix's drive C:) is found, saved as
# "UPath", and its demos and cache are shown. Without any prefix (for the
# Windows program: without the game's key in the registry) the first run
# still works, with an empty game folder. A folder given with --game is
# taken, with its native game program on Linux.
. "$(dirname "$0")/lib.sh"

e2e_init detect
[ -x "${VLN_SAMPLE:-}" ] || fail "VLN_SAMPLE does not name the sample writer"
root="$E2E_DIR/sample"
"$VLN_SAMPLE" "$root" >/dev/null || fail "the sample writer failed"
game_key='HKLM\Software\Unreal Technology\Installed Apps\UT2003'
if e2e_windows; then
    # The game's installer is a 32-bit program: its key lies in the
    # registry's 32-bit view of the test's own prefix.
    mv "$root/wine/drive_c/UT2003" "$WINEPREFIX/drive_c/UT2003" || fail "cannot move the sample into the prefix"
    game="$WINEPREFIX/drive_c/UT2003"
    wine_reg add "$game_key" /v Folder /t REG_SZ /d 'C:\UT2003' /reg:32 /f
else
    game="$root/wine/drive_c/UT2003"
    # The sample's prefix.
    export WINEPREFIX="$root/wine"
fi

start_xvfb

home=$(new_home)
start_vorlane "$home"
dismiss_box "VLN: First Run"
win=$(main_window)
show_tab 2
expect_state lstDemos "BR-Anubis|CTF-Citadel.2003-06-14|DM-Antalus-Practice|DM-Deck17-Clanwar"
show_tab 1
expect_state lstCache "BonusSkins.utx|DM-Deck17.ut2|ExtraWeapons.u|ExtraWeapons.int|Ambient.ogg|Explosions.uax|Trees.usx|LostMap.ut2"
fail_on_unexpected_box
screenshot detected
close_window "$win"
wait_exit || fail "the program ended with status $?"
if e2e_windows; then detected='C:\UT2003\'; else detected="$game\\"; fi
grep -qxF "UPath=$detected"$'\r' "$home/VLN.cfg" || fail "UPath was not saved as the detected game folder: $(grep UPath "$home/VLN.cfg")"
pass "the first run found the game in the Wine prefix and showed its demos and cache"

# Without any prefix, or without the game's key.
if e2e_windows; then
    wine_reg delete "$game_key" /reg:32 /f
else
    export WINEPREFIX="$E2E_DIR/no-such-prefix"
fi
home=$(new_home)
start_vorlane "$home"
dismiss_box "VLN: First Run"
win=$(main_window)
show_tab 2
expect_state lstDemos ""
fail_on_unexpected_box
close_window "$win"
wait_exit || fail "the program ended with status $?"
grep -qxF 'UPath=\'$'\r' "$home/VLN.cfg" || fail "without a prefix UPath is not empty: $(grep UPath "$home/VLN.cfg")"
e2e_windows || [ ! -e "$E2E_DIR/no-such-prefix" ] || fail "the first run created a Wine prefix"
pass "without the game in a Wine prefix the first run works with an empty game folder"

# A game folder named on the command line, in no registry: taken, shown and
# kept; on Linux the native game program there becomes the game program.
home=$(new_home)
if ! e2e_windows; then
    cp "$VLN_GAMESTUB" "$game/System/ut2003-bin" || fail "cannot put a native game program into the sample"
fi
start_vorlane "$home" --game "$(prog_path "$game")"
dismiss_box "VLN: First Run"
win=$(main_window)
show_tab 2
expect_state lstDemos "BR-Anubis|CTF-Citadel.2003-06-14|DM-Antalus-Practice|DM-Deck17-Clanwar"
fail_on_unexpected_box
close_window "$win"
wait_exit || fail "the program ended with status $?"
grep -qxF "UPath=$(prog_path "$game")\\"$'\r' "$home/VLN.cfg" || fail "--game was not saved as UPath: $(grep UPath "$home/VLN.cfg")"
grep -qxF "UExec=System\\$GAME_EXE"$'\r' "$home/VLN.cfg" || fail "the game program is not $GAME_EXE: $(grep UExec "$home/VLN.cfg")"
run_program --game "$(prog_path "$E2E_DIR/no-such-folder")" >/dev/null 2>&1
[ $? -eq 2 ] || fail "--game with a missing folder did not end with status 2"
pass "--game names the game folder, which is kept in VLN.cfg"
