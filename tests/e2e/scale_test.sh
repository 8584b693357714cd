#!/usr/bin/env bash
# The Windows program at 125 %, 150 % and 200 % scale: the same program
# folder started at 96 dots per inch and again with the prefix's LogPixels at
# 120, 144 and 192. At each scale every control's rectangle (position and
# size) is the scale times the one at 96, within a pixel, the window grows
# with them, and every caption fits its control (the program measures each
# with its font and reports the misfits in the state file). A plain start
# writes nothing to the error output.
. "$(dirname "$0")/lib.sh"

e2e_init scale
e2e_windows || { echo "SKIP: the scale of the system is a setting of the Windows program"; exit 77; }
# The window at 200 % is higher than the usual test screen.
E2E_SCREEN=1920x1200x24
start_xvfb
home=$(new_home)
game="$E2E_DIR/game"
mkdir -p "$game/System"
crlf() { printf '%s\r\n' "$@"; }
crlf "[VLN.Paths]" "UPath=$(prog_folder "$game")" 'UExec=System\UT2003.exe' 'UEdExec=System\UnrealEd.exe' \
    'UParms=-log' "VLNPath=$(prog_folder "$home")" "" "[VLN.Default]" "Profile=0" "Config=0" >"$home/VLN.cfg"

# Starts the program, keeps its state file as FILE and its window's size as
# FILE.size, takes a screenshot of each tab, and closes it.
run_at() {
    local file=$1 win tab
    : >"$E2E_DIR/vorlane.log"
    start_vorlane "$home"
    win=$(main_window)
    _wait_for 20 _state_has "lstProfiles.rect" || fail "the state file gives no rectangles"
    _wait_for 20 _state_has "misfits" || fail "the state file gives no measures of the captions"
    cp "$E2E_STATE" "$file"
    xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p' >"$file.size"
    for tab in 0 1 2 3; do
        show_tab "$tab"
        sleep 0.3
        screenshot "$(basename "$file")-tab$tab"
    done
    close_window "$win"
    wait_exit || fail "the program ended with status $?"
}

run_at "$E2E_DIR/dpi96"
# Wine's own lines start with "wine:" or name a Wine part ("fixme:", "err:").
if grep -v -E '^(wine|[0-9a-f]{4}:(fixme|err|warn):)' "$E2E_DIR/vorlane.log" | grep -q .; then
    fail "a plain start wrote to the error output: $(cat "$E2E_DIR/vorlane.log")"
fi
pass "a plain start writes nothing to the error output"

misfits96=$(sed -n 's/^misfits=//p' "$E2E_DIR/dpi96")
[ -z "$misfits96" ] || fail "at 96 dots per inch these captions do not fit: $misfits96"

IFS=x read -r w96 h96 <"$E2E_DIR/dpi96.size"
IFS=' ' read -r x96 y96 cw96 _ < <(sed -n 's/^chkCache\.rect=//p' "$E2E_DIR/dpi96")
[ -n "$cw96" ] || fail "the state file at 96 holds no rectangle of chkCache"
# The check box of the Cache tab grows to hold its caption wherever the face
# wraps it onto more lines than its rectangle holds: its height follows the
# face at each size, not the scale. Its place and width scale as every other
# rectangle does, and it is never lower than its scaled rectangle.
printf 'chkCache\n' >"$E2E_DIR/grown.txt"

# DPI, scale as a fraction (numerator over 4) and in per cent.
for spec in "120 5 125" "144 6 150" "192 8 200"; do
    read -r dpi quarters pct <<<"$spec"
    factor=$(awk -v q="$quarters" 'BEGIN { print q / 4 }')
    wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
    run_at "$E2E_DIR/dpi$dpi"
    IFS=x read -r w h <"$E2E_DIR/dpi$dpi.size"
    # Within a pixel of the scaled size, in quarters: |4w - q*w96| <= 4.
    [ $(((w * 4 - w96 * quarters) ** 2)) -le 16 ] && [ $(((h * 4 - h96 * quarters) ** 2)) -le 16 ] ||
        fail "the window is $w x $h at $pct %, not $factor times $w96 x $h96"
    compare_rects "$E2E_DIR/dpi96" "$E2E_DIR/dpi$dpi" "$factor" 1 "$E2E_DIR/grown.txt" ||
        fail "the controls did not scale by $factor (above)"
    IFS=' ' read -r x y cw ch < <(sed -n 's/^chkCache\.rect=//p' "$E2E_DIR/dpi$dpi")
    for v in "$x96 $x" "$y96 $y" "$cw96 $cw"; do
        read -r v96 v <<<"$v"
        [ $(((v * 4 - v96 * quarters) ** 2)) -le 16 ] ||
            fail "chkCache is at $x $y, $cw wide at $pct %, not $factor times $x96 $y96, $cw96"
    done
    [ "${ch:-0}" -ge $((25 * quarters / 4)) ] || fail "chkCache is ${ch:-no} pixels high at $pct %, less than $factor times its 25"
    misfits=$(sed -n 's/^misfits=//p' "$E2E_DIR/dpi$dpi")
    [ -z "$misfits" ] || fail "at $pct % these captions do not fit: $misfits"
    pass "at $pct % every control and the window are $factor times their size at 96, and every caption fits"
done
