#!/usr/bin/env bash
# The program's first run in a real window: the first-run message, the
# Profiles tab in front, and the settings saved when the window is closed by
# its close box and, in a second run, by its Close button.
. "$(dirname "$0")/lib.sh"

e2e_init startup

# --help and --version answer without a window, even with no display at all.
help=$(env -u DISPLAY "$VLN_EXE" --help) || fail "--help ended with status $?"
case "$help" in *"--home DIR"*) ;; *) fail "--help does not describe --home: $help" ;; esac
version=$(env -u DISPLAY "$VLN_EXE" --version) || fail "--version ended with status $?"
[[ "$version" =~ ^Vorlane\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $version"
env -u DISPLAY "$VLN_EXE" --bogus >/dev/null 2>&1
[ $? = 2 ] || fail "an unknown option did not end the program with status 2"

start_xvfb
home=$(new_home)

# Every line of the settings file ends in CR LF.
crlf() { printf '%s\r\n' "$@"; }
expected=$(crlf "[VLN.Paths]" 'UPath=\' 'UExec=System\UT2003.exe' 'UEdExec=System\UnrealEd.exe' 'UParms=-log' \
    "VLNPath=$home\\" "" "[VLN.Cache.Extensions]" 'u=System\' 'int=System\' 'ut2=Maps\' 'utx=Textures\' \
    'ogg=Music\' 'uax=Sounds\' 'usx=StaticMeshes\' "" "[VLN.Default]" "Profile=0" "Config=0"; echo x)
expected=${expected%x}

# First run, closed by the close box.
start_vorlane "$home"
dismiss_box "VLN: First Run"
pass "the first-run message appeared and was dismissed"
win=$(main_window)
[ "$(state_get tab)" = 0 ] || fail "the pressed tab is $(state_get tab), not Profiles"
[ "$(state_get focus)" = lstProfiles ] || fail "the focus is on $(state_get focus), not lstProfiles"
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 385x427 ] || fail "the window is $geometry, not 385x427"
fail_on_unexpected_box
screenshot first-run
[ ! -e "$home/VLN.cfg" ] || fail "the settings were written before the program ended"
close_window "$win"
wait_exit || fail "the program ended with status $?"
expect_file_bytes "$home/VLN.cfg" "$expected"
pass "closing by the close box saved the first-run settings"

# Second run: no message; a leftover exec file goes; the Close button saves.
printf 'demoplay x\r\n' >"$home/Vorlane.temp.exec"
start_vorlane "$home"
main_window >/dev/null
fail_on_unexpected_box
screenshot second-run
click_named btnGo_2
wait_exit || fail "the program ended with status $?"
expect_file_bytes "$home/VLN.cfg" "$expected"
[ ! -e "$home/Vorlane.temp.exec" ] || fail "the leftover exec file was not deleted"
pass "the Close button saved the same settings and removed the exec file"
