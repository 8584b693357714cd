#!/usr/bin/env bash
# The Linux and the Windows window side by side: both programs start on the
# same program folder's settings at 96 dots per inch, show each tab once, and
# every control's rectangle in their state files (position and size in the
# window's pixels) must be the same, as must the size of the window. Fonts
# are left aside: the rows of the lists are not compared, nor the controls
# named in rects_known.txt, whose differences are known and explained there.
#   tests/e2e/rects_compare.sh LINUX_PROGRAM WINDOWS_PROGRAM [CLOSE_HELPER]
# CLOSE_HELPER is vln_wmclose of a Linux build (default: beside the Linux
# program's build, tests/e2e/vln_wmclose). Prints the differences; exit
# status 0 when there are none, 77 when a tool is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
linux=$(realpath "${1:?name the Linux program}")
windows=$(realpath "${2:?name the Windows program Vorlane.exe}")
build=$(dirname "$(dirname "$(dirname "$linux")")")
export VLN_WMCLOSE=${3:-${VLN_WMCLOSE:-$build/tests/e2e/vln_wmclose}}
out=$(mktemp -d "${TMPDIR:-/tmp}/vln-rects.XXXXXX")
trap 'rm -rf "$out"' EXIT
export VLN_E2E_OUT=${VLN_E2E_OUT:-$out}

# Runs PROGRAM once and keeps its state file as FILE, the window's size as
# FILE.size.
capture() (
    local program=$1 file=$2
    unset VLN_EXE VLN_E2E_PROGRAM
    case "$program" in
        *.exe) export VLN_E2E_PROGRAM=$program ;;
        *) export VLN_EXE=$program ;;
    esac
    . "$here/lib.sh"
    e2e_init "rects-$(basename "$file")"
    start_xvfb
    home=$(new_home)
    crlf() { printf '%s\r\n' "$@"; }
    crlf "[VLN.Paths]" "UPath=$(prog_folder "$E2E_DIR")" 'UExec=System\UT2003.exe' 'UEdExec=System\UnrealEd.exe' \
        'UParms=-log' "VLNPath=$(prog_folder "$home")" "" "[VLN.Default]" "Profile=0" "Config=0" >"$home/VLN.cfg"
    start_vorlane "$home"
    main_window >/dev/null
    win=$(main_window)
    _wait_for 20 _state_has "lstProfiles.rect" || fail "$program gives no rectangles in its state file"
    # Every page once in front, as a player sees it, then Profiles again.
    show_tab 1
    show_tab 2
    show_tab 3
    show_tab 0
    fail_on_unexpected_box
    cp "$E2E_STATE" "$file"
    xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p' >"$file.size"
    close_window "$win"
    wait_exit || fail "$program ended with status $?"
)

capture "$linux" "$out/linux" || exit $?
capture "$windows" "$out/windows" || exit $?
. "$here/lib.sh"
status=0
if [ "$(cat "$out/linux.size")" != "$(cat "$out/windows.size")" ]; then
    echo "the window: $(cat "$out/linux.size") on Linux, $(cat "$out/windows.size") on Windows"
    status=1
fi
known="$here/rects_known.txt"
compare_rects "$out/linux" "$out/windows" 1 0 "$known" || status=1
while read -r name; do
    echo "left out: $name (linux: $(sed -n "s/^$name.rect=//p" "$out/linux"); windows: $(sed -n "s/^$name.rect=//p" "$out/windows"))"
done < <(sed 's/#.*//; /^[[:space:]]*$/d' "$known")
n=$(grep -c '\.rect=' "$out/linux")
if [ "$status" = 0 ]; then
    echo "ok: the window and its controls ($n in the Linux state file, the known ones above left out) have the same rectangles in both programs"
else
    echo "FAIL: the rectangles differ (above; first the Linux program's, then the Windows one's)"
fi
exit "$status"
