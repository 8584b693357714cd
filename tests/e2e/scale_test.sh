#!/usr/bin/env bash
# The Windows program at 150 % scale: the same program folder started at 96
# dots per inch and again with the prefix's LogPixels at 144. Every control's
# rectangle (position and size) at 144 is 1.5 times the one at 96, within a
# pixel, and the window grows with them.
. "$(dirname "$0")/lib.sh"

e2e_init scale
e2e_windows || { echo "SKIP: the scale of the system is a setting of the Windows program"; exit 77; }
start_xvfb
home=$(new_home)
game="$E2E_DIR/game"
mkdir -p "$game/System"
crlf() { printf '%s\r\n' "$@"; }
crlf "[VLN.Paths]" "UPath=$(prog_folder "$game")" 'UExec=System\UT2003.exe' 'UEdExec=System\UnrealEd.exe' \
    'UParms=-log' "VLNPath=$(prog_folder "$home")" "" "[VLN.Default]" "Profile=0" "Config=0" >"$home/VLN.cfg"

# Starts the program, keeps its state file as FILE and its window's size as
# FILE.size, and closes it.
run_at() {
    local file=$1 win
    start_vorlane "$home"
    win=$(main_window)
    _wait_for 20 _state_has "lstProfiles.rect" || fail "the state file gives no rectangles"
    cp "$E2E_STATE" "$file"
    xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p' >"$file.size"
    screenshot "$(basename "$file")"
    close_window "$win"
    wait_exit || fail "the program ended with status $?"
}

run_at "$E2E_DIR/dpi96"
wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 0x90 /f
run_at "$E2E_DIR/dpi144"

IFS=x read -r w96 h96 <"$E2E_DIR/dpi96.size"
IFS=x read -r w144 h144 <"$E2E_DIR/dpi144.size"
[ "${w96}x${h96}" != "${w144}x${h144}" ] || fail "the window kept its size ($w96 x $h96) at 144 dots per inch"
[ $(((w96 * 3 - w144 * 2) ** 2)) -le 4 ] && [ $(((h96 * 3 - h144 * 2) ** 2)) -le 4 ] ||
    fail "the window is $w144 x $h144 at 144 dots per inch, not 1.5 times $w96 x $h96"
# The check box of the Cache tab grows to hold its caption wherever the face
# wraps it onto more lines than its rectangle holds: its height follows the
# face at each size, not the scale. Its place and width scale as every other
# rectangle does, and it is never lower than its scaled rectangle.
printf 'chkCache\n' >"$E2E_DIR/grown.txt"
compare_rects "$E2E_DIR/dpi96" "$E2E_DIR/dpi144" 1.5 1 "$E2E_DIR/grown.txt" ||
    fail "the controls did not scale by 1.5 (above)"
IFS=' ' read -r x96 y96 cw96 _ < <(sed -n 's/^chkCache\.rect=//p' "$E2E_DIR/dpi96")
IFS=' ' read -r x144 y144 cw144 ch144 < <(sed -n 's/^chkCache\.rect=//p' "$E2E_DIR/dpi144")
[ -n "$cw96" ] && [ -n "$cw144" ] || fail "a state file holds no rectangle of chkCache"
for v in "$x96 $x144" "$y96 $y144" "$cw96 $cw144"; do
    read -r v96 v144 <<<"$v"
    [ $(((v96 * 3 - v144 * 2) ** 2)) -le 4 ] || fail "chkCache is at $x144 $y144, $cw144 wide at 144 dots per inch, not 1.5 times $x96 $y96, $cw96"
done
[ "${ch144:-0}" -ge 37 ] || fail "chkCache is ${ch144:-no} pixels high at 144 dots per inch, less than 1.5 times its 25"
pass "at 144 dots per inch every control and the window are 1.5 times their size at 96"
