#!/usr/bin/env bash
# Pictures of the window's four tabs for the documentation:
#   VLN_EXE=... VLN_WMCLOSE=... tests/e2e/screenshots.sh OUTDIR
. "$(dirname "$0")/lib.sh"

out=$(realpath -m "${1:?usage: screenshots.sh OUTDIR}")
mkdir -p "$out"
e2e_init screenshots
start_xvfb
home=$(new_home)
start_vorlane "$home"
dismiss_box "VLN: First Run"
win=$(main_window)
tabs=(profiles cache demo about)
lefts=(120 1440 2760 4320)
for i in 0 1 2 3; do
    click_control $((lefts[i] + 1335 / 2)) $((1080 + 255 / 2))
    _wait_for 10 grep -qx "tab=$i" "$VLN_STATE_FILE" || fail "tab $i did not come to the front"
    import -window "$win" "$out/${tabs[i]}.png" || fail "cannot capture tab $i"
done
close_window "$win"
wait_exit || fail "the program ended with status $?"
pass "screenshots in $out"
