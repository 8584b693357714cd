#!/usr/bin/env bash
# The Windows package as a player gets it: the ZIP unpacked into drive C: of
# a fresh Wine prefix, and Vorlane.exe started from there with no option,
# the way a double-click starts it. It shows its window (the state file names
# its controls) after the first-run message, and keeps its settings beside
# itself.
#   tests/package/zip_test.sh ZIP
#   tests/package/zip_test.sh --cpack BUILD_DIR   makes the ZIP first (cpack)
# Needs wine, Xvfb, xdotool, unzip, and VLN_WMCLOSE (the close-box helper).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v unzip >/dev/null 2>&1 || { echo "SKIP: unzip is not installed"; exit 77; }

stage=$(mktemp -d "${TMPDIR:-/tmp}/vln-zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT
if [ "${1:-}" = --cpack ]; then
    build=$(realpath "${2:?name the build folder}")
    (cd "$stage" && cpack --config "$build/CPackConfig.cmake" -B "$stage/out" >"$stage/cpack.log" 2>&1) ||
        { cat "$stage/cpack.log" >&2; echo "FAIL: cpack could not make the package" >&2; exit 1; }
    zip=$(ls "$stage"/out/Vorlane-*-win*.zip 2>/dev/null | head -n1)
else
    zip=$(realpath "${1:?name the ZIP file}")
fi
[ -f "$zip" ] || { echo "FAIL: no package ZIP" >&2; exit 1; }
name=$(basename "$zip" .zip)
case "$name" in
    Vorlane-[0-9]*.[0-9]*.[0-9]*-win64 | Vorlane-[0-9]*.[0-9]*.[0-9]*-win32) ;;
    *) echo "FAIL: the package is named $name.zip, not Vorlane-<version>-win64.zip or -win32.zip" >&2; exit 1 ;;
esac

# The package holds one folder with exactly the program, the demo reader and
# the readme, whose lines end in CR LF.
list=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected=$(printf '%s\n' "$name/README.txt" "$name/Vorlane.exe" "$name/Zerlind.dll")
[ "$list" = "$expected" ] || { echo "FAIL: the package holds [$list], not [$expected]" >&2; exit 1; }
unzip -q "$zip" -d "$stage/unpacked" || { echo "FAIL: unzip failed" >&2; exit 1; }
readme="$stage/unpacked/$name/README.txt"
if grep -q $'[^\r]$' "$readme" || [ "$(tail -c1 "$readme" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo "FAIL: README.txt has lines that do not end in CR LF" >&2
    exit 1
fi
grep -q 'Vorlane.exe' "$readme" && grep -q 'VLN.cfg' "$readme" ||
    { echo "FAIL: README.txt does not say how to start Vorlane and where its settings are" >&2; exit 1; }
grep -q -- '--game' "$readme" && grep -q 'UPath=' "$readme" ||
    { echo "FAIL: README.txt does not say what to do when the game is not found (--game, UPath=)" >&2; exit 1; }
echo "ok: $name.zip holds Vorlane.exe, Zerlind.dll and README.txt (CR LF)"

export VLN_E2E_PROGRAM="$stage/unpacked/$name/Vorlane.exe"
. "$here/../e2e/lib.sh"
e2e_init zip
trap 'rm -rf "$stage"; _e2e_cleanup' EXIT
# Into drive C: of the fresh prefix.
folder="$WINEPREFIX/drive_c/$name"
mv "$stage/unpacked/$name" "$folder" || fail "cannot put the package into drive C:"
VLN_EXE="$folder/Vorlane.exe"
start_xvfb

# Started from its folder with no option, as Explorer starts it.
rm -f "$E2E_STATE"
(cd "$folder" && exec wine "C:\\$name\\Vorlane.exe") >>"$E2E_DIR/vorlane.log" 2>&1 &
VLN_PID=$!
dismiss_box "VLN: First Run"
win=$(main_window)
_wait_for 20 _state_has "lstProfiles.rect" || fail "the state file names no controls of the window"
expect_state tab 0
screenshot started
close_window "$win"
wait_exit || fail "the program ended with status $?"
[ -f "$folder/VLN.cfg" ] || fail "VLN.cfg was not written beside Vorlane.exe"
grep -qxF "VLNPath=C:\\$name\\"$'\r' "$folder/VLN.cfg" ||
    fail "the settings do not name the program's folder: $(grep VLNPath "$folder/VLN.cfg")"
pass "Vorlane.exe from the unpacked package showed its window and kept its settings beside itself"
