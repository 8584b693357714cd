# Harness for tests that drive the real program in a real X server.
#
# Source it from a test script, then:
#   e2e_init NAME          work folder $E2E_DIR (screenshots land in $E2E_OUT),
#                          an empty Wine prefix (for the Windows program a
#                          fresh one made by wineboot), cleanup on exit
#   start_xvfb             a private X server on a free display, its screen
#                          $E2E_SCREEN (by default 1024x768x24)
#   new_home               prints a fresh program folder
#   start_vorlane HOME [ARGS...]   starts the program; $VLN_PID
#   wait_window NAME [SECONDS]     prints the id of the visible window titled NAME
#   wait_box NAME [SECONDS]        prints the id of a visible window titled NAME
#                                  that is not the main window
#   dismiss_box NAME [KEY]         waits for the box titled NAME, presses KEY (Return)
#   main_window                    prints the id of the main window "Vorlane"
#   click_named NAME [X Y]         left click on the named control of the main
#                                  window: at (X, Y) pixels from its top left
#                                  corner, else in its middle
#   click_row LIST ROW             left click on row ROW (from 0) of a list
#   hover_named NAME / hover_row LIST ROW   the pointer over the middle of a
#                                  control or over a list's row, for its tool tip
#   hover_away                     the pointer off the window, and its tool tip
#                                  gone (a tip may bear the program's name)
#   press KEYS...                  keys to the focused window (xdotool key syntax)
#   close_window ID                closes a window as its close box does
#   wait_exit [SECONDS]            waits for the program to end; its exit status
#   state_get KEY                  a value of the state file the program writes
#   expect_state KEY VALUE         waits until the state file gives KEY the VALUE
#   show_tab INDEX                 clicks a tab button and waits for its page
#   screenshot NAME                the whole screen into $E2E_OUT/NAME.png, and
#                                  the main window's place into NAME.geometry
#   fail_on_unexpected_box         fails when the program shows any window
#                                  besides the main window
#   expect_file_bytes FILE EXPECTED   compares a file's bytes with a text
#   compare_rects A B FACTOR SLACK [KNOWN]  compares the controls' rectangles of
#                                  two state files: each of B is FACTOR times that
#                                  of A, give or take SLACK pixels; prints the
#                                  differences, fails when there are any; the
#                                  controls named in the file KNOWN are left out
#   fail MESSAGE / pass MESSAGE
#
# The same tests drive the Linux program and the Windows one (Vorlane.exe,
# run by Wine). What differs between them goes through:
#   e2e_windows                    true when the program is the Windows one
#   prog_path PATH                 PATH as the program names it: itself for the
#                                  Linux program, Z:\... for the Windows one
#   prog_folder PATH               the same with the final separator ("/" or "\")
#   prog_exec_file HOME            the exec file of demo playback as the game
#                                  is told it
#   $GAME_EXE                      the game stand-in's file name in System\
#   install_stub STUB FOLDER       the game stand-in as the game and its editor
#   wine_reg ARGS...               `wine reg` in the test's prefix (Windows only)
#
# Needs: Xvfb, xdotool, import (ImageMagick) and the programs named by
# VLN_EXE (the program) and VLN_WMCLOSE (the close-box helper). The Windows
# program is named by VLN_E2E_PROGRAM (which then wins over VLN_EXE) and needs
# wine and wineboot as well.

set -uo pipefail

VLN_PID=""
XVFB_PID=""
E2E_MAIN_WINDOW=""
E2E_WINE=0
if [ -n "${VLN_E2E_PROGRAM:-}" ]; then
    VLN_EXE=$VLN_E2E_PROGRAM
fi
case "${VLN_EXE:-}" in
    *.exe | *.EXE) E2E_WINE=1 ;;
esac
# Seconds to wait for a window. Wine's first start in a new prefix, on a
# busy machine, has been seen to take more than half a minute.
E2E_WAIT=30
if [ "$E2E_WINE" = 1 ]; then
    E2E_WAIT=90
    GAME_EXE=UT2003.exe
    EDITOR_EXE=UnrealEd.exe
else
    GAME_EXE=ut2003-bin
    EDITOR_EXE=UnrealEd-bin
fi

e2e_windows() { [ "$E2E_WINE" = 1 ]; }

# A Linux path as the program gets and writes it. Wine's drive Z: is the
# root of the Linux file system.
prog_path() {
    if e2e_windows; then
        local p=$1
        printf 'Z:%s' "${p//\//\\}"
    else
        printf '%s' "$1"
    fi
}

prog_folder() {
    if e2e_windows; then
        printf '%s\\' "$(prog_path "$1")"
    else
        printf '%s/' "$1"
    fi
}

# The short form of an existing folder as the program gets it from the
# system (Wine makes 8.3 names of long ones); on Linux the path itself.
prog_short_path() {
    if e2e_windows; then
        env -u DISPLAY winepath -s "$(prog_path "$1")" 2>/dev/null | tr -d '\r' ||
            fail "winepath cannot shorten $1"
    else
        printf '%s' "$1"
    fi
}

# The exec file that demo playback names on the game's command line: the
# program folder in its short form, the file name in its long one.
prog_exec_file() {
    if e2e_windows; then
        printf '%s\\Vorlane.temp.exec' "$(prog_short_path "$1")"
    else
        printf '%s/Vorlane.temp.exec' "$1"
    fi
}

# VALUE for KEY in the settings file FILE, whose lines end in CR LF.
cfg_set() {
    local text line
    text=$(while IFS= read -r line; do
        if [[ $line == "$2="* ]]; then printf '%s\r\n' "$2=$3"; else printf '%s\n' "$line"; fi
    done <"$1"; echo x)
    printf '%s' "${text%x}" >"$1"
}

# The sample's settings in HOME name its folders and programs as Linux does:
# for the Windows program they name GAME and HOME as it spells them, and the
# Windows game stand-ins.
sample_settings_for_windows() {
    cfg_set "$1/VLN.cfg" UPath "$(prog_folder "$2")"
    cfg_set "$1/VLN.cfg" VLNPath "$(prog_folder "$1")"
    cfg_set "$1/VLN.cfg" UExec "System\\$GAME_EXE"
    cfg_set "$1/VLN.cfg" UEdExec "System\\$EDITOR_EXE"
}

# The sample installation written into the test's folder: sets root, game
# (its game folder) and home (its program folder), with settings for the
# program under test.
sample_make() {
    [ -x "${VLN_SAMPLE:-}" ] || fail "VLN_SAMPLE does not name the sample writer"
    root="$E2E_DIR/sample"
    "$VLN_SAMPLE" "$root" >/dev/null || fail "the sample writer failed"
    game="$root/wine/drive_c/UT2003"
    home="$root/home"
    if e2e_windows; then sample_settings_for_windows "$home" "$game"; fi
}

install_stub() {
    cp "$1" "$2/$GAME_EXE" && cp "$1" "$2/$EDITOR_EXE" || fail "cannot copy the game stand-in into $2"
}

wine_reg() {
    e2e_windows || fail "wine_reg is for the Windows program"
    env -u DISPLAY wine reg "$@" >>"$E2E_DIR/wine.log" 2>&1 || fail "wine reg $* failed"
    # The Wine server that reg started has no display; a program started
    # while it still runs would share it and could open no window.
    wineserver -w 2>/dev/null
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "${E2E_OUT:-}" ]; then
        import -window root "$E2E_OUT/failure-$(date +%s).png" 2>/dev/null || true
    fi
    if [ -n "${E2E_DIR:-}" ] && [ -s "$E2E_DIR/vorlane.log" ]; then
        echo "--- program output:" >&2
        cat "$E2E_DIR/vorlane.log" >&2
    fi
    exit 1
}

pass() { echo "ok: $*"; }

_e2e_cleanup() {
    if [ -n "$VLN_PID" ] && kill -0 "$VLN_PID" 2>/dev/null; then
        kill "$VLN_PID" 2>/dev/null
        wait "$VLN_PID" 2>/dev/null
    fi
    # Wine's server for the test's prefix, and whatever still runs in it.
    if [ "$E2E_WINE" = 1 ] && [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    if [ -n "${E2E_DIR:-}" ] && [ -d "$E2E_DIR" ] && [ "${E2E_KEEP:-0}" != 1 ]; then
        rm -rf "$E2E_DIR"
    fi
}

e2e_init() {
    local name=$1
    local tools="Xvfb xdotool import"
    [ "$E2E_WINE" = 1 ] && tools="$tools wine wineboot wineserver"
    for tool in $tools; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    [ -f "${VLN_EXE:-}" ] || fail "VLN_EXE (or VLN_E2E_PROGRAM) does not name the program"
    [ "$E2E_WINE" = 1 ] || [ -x "$VLN_EXE" ] || fail "the program $VLN_EXE cannot be run"
    [ -x "${VLN_WMCLOSE:-}" ] || fail "VLN_WMCLOSE does not name the close-box helper"
    E2E_OUT=${VLN_E2E_OUT:-$PWD}/$name
    mkdir -p "$E2E_OUT"
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vln-e2e-$name.XXXXXX")
    trap _e2e_cleanup EXIT
    # An empty Wine prefix: the user's own game installation never leaks in.
    export WINEPREFIX="$E2E_DIR/wineprefix"
    mkdir -p "$WINEPREFIX"
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # The state file as this script reads it, and as the program names it.
    E2E_STATE="$E2E_DIR/state"
    VLN_STATE_FILE=$(prog_path "$E2E_STATE")
    export VLN_STATE_FILE
    if [ "$E2E_WINE" = 1 ]; then
        local helper
        for helper in "${VLN_SAMPLE:-}" "${VLN_DEMOWRITER:-}"; do
            [ -z "$helper" ] || [ -x "$helper" ] ||
                fail "$helper is missing: the window tests of Vorlane.exe use the Linux build's helpers; build that first (scripts/test)"
        done
        _wine_prefix_new
    fi
}

# A fresh Wine prefix for the Windows program, made before the X server runs
# (no window of Wine's own comes up). Mono and Gecko are not installed: the
# program needs neither, and their installers would ask.
_wine_prefix_new() {
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
    rmdir "$WINEPREFIX"
    env -u DISPLAY wineboot -i >>"$E2E_DIR/wine.log" 2>&1 || fail "wineboot could not make a Wine prefix"
    wineserver -w 2>/dev/null
    [ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no registry in $WINEPREFIX"
}

# Waits until CMD succeeds, checking every 0.1 s, at most SECONDS (three
# times as long for the Windows program: Wine on a busy machine is slow).
_wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10 * (E2E_WINE == 1 ? 3 : 1)))
    while [ "$tries" -gt 0 ]; do
        if "$@"; then return 0; fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

start_xvfb() {
    # A display number of its own, chosen at random. -noreset: by default the
    # server starts over whenever its last client leaves (xdotool's probe, a
    # closed program), and a program connecting just then is refused.
    local n tries=0
    while :; do
        n=$((200 + RANDOM % 700))
        tries=$((tries + 1))
        [ "$tries" -le 50 ] || fail "no free display number for the X server"
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp -noreset >"$E2E_DIR/xvfb.log" 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        if _wait_for 20 _xvfb_ready; then break; fi
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    done
}

_xvfb_ready() {
    kill -0 "$XVFB_PID" 2>/dev/null || return 1
    xdotool getdisplaygeometry >/dev/null 2>&1
}

new_home() {
    local home
    home=$(mktemp -d "$E2E_DIR/home.XXXXXX") || fail "cannot make a program folder"
    echo "$home"
}

start_vorlane() {
    local home=$1
    shift
    rm -f "$E2E_STATE"
    E2E_MAIN_WINDOW=""
    # Started directly, not through a function: $! must be the program itself
    # (Wine's launcher execs into the Windows process), so that a test can
    # kill it.
    if [ "$E2E_WINE" = 1 ]; then
        wine "$VLN_EXE" --home "$(prog_path "$home")" "$@" >>"$E2E_DIR/vorlane.log" 2>&1 &
    else
        "$VLN_EXE" --home "$home" "$@" >>"$E2E_DIR/vorlane.log" 2>&1 &
    fi
    VLN_PID=$!
}

# Runs the program in the foreground with ARGS (the Windows one by Wine).
run_program() {
    if [ "$E2E_WINE" = 1 ]; then
        wine "$VLN_EXE" "$@"
    else
        "$VLN_EXE" "$@"
    fi
}

_visible_window() {
    # Visible windows whose title is exactly NAME.
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
}

wait_window() {
    local name=$1 seconds=${2:-$E2E_WAIT} id=""
    local tries=$((seconds * 10))
    while [ "$tries" -gt 0 ]; do
        id=$(_visible_window "$name")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if [ -n "$VLN_PID" ] && ! kill -0 "$VLN_PID" 2>/dev/null; then
            fail "the program ended while waiting for the window \"$name\""
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    fail "no window \"$name\" within $seconds s"
}

# A visible window titled NAME besides the main window ("Vorlane" is the
# title of both the main window and the program's message boxes).
_box_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        [ "$id" != "$E2E_MAIN_WINDOW" ] && { echo "$id"; return 0; }
    done
    return 1
}

wait_box() {
    local name=$1 id=""
    _wait_for "${2:-$E2E_WAIT}" _box_titled "$name" >/dev/null || fail "no box \"$name\" came up"
    _box_titled "$name"
}

dismiss_box() {
    local name=$1 key=${2:-Return} id
    id=$(wait_box "$name")
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key --clearmodifiers "$key"
    _wait_for 10 _window_gone "$id" || fail "the box \"$name\" did not close on $key"
}

_window_gone() {
    ! xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1"
}

main_window() {
    if [ -z "$E2E_MAIN_WINDOW" ]; then
        E2E_MAIN_WINDOW=$(wait_window "Vorlane")
    fi
    echo "$E2E_MAIN_WINDOW"
}

# The state file gives each named control "NAME.rect=X Y WIDTH HEIGHT" and
# each list with rows "LIST.row=..." for its first row, in the window's pixels.
_state_has() { grep -q "^$1=" "$E2E_STATE" 2>/dev/null; }

_click_at() {
    local id
    id=$(main_window)
    xdotool mousemove --window "$id" "$1" "$2" click 1
}

# The point "X Y" of a named control: its centre, or (DX, DY) from its corner.
_control_point() {
    local name=$1 x y w h
    _wait_for 20 _state_has "$name.rect" || fail "the window has no control named $name"
    read -r x y w h <<<"$(state_get "$name.rect")"
    if [ $# -ge 3 ]; then
        echo "$((x + $2)) $((y + $3))"
    else
        echo "$((x + w / 2)) $((y + h / 2))"
    fi
}

# The centre "X Y" of a row of a list.
_row_point() {
    local list=$1 row=$2 x y w h
    _wait_for 10 _state_has "$list.row" || fail "the list $list has no rows"
    read -r x y w h <<<"$(state_get "$list.row")"
    echo "$((x + w / 2)) $((y + row * h + h / 2))"
}

click_named() {
    local point
    point=$(_control_point "$@") || exit 1
    _click_at $point
}

click_row() {
    local point
    point=$(_row_point "$1" "$2") || exit 1
    _click_at $point
}

# The pointer to (X, Y) of the main window, then a pixel on: the toolkits
# show a tip only after the pointer has moved over the control.
_hover_at() {
    local id
    id=$(main_window)
    xdotool mousemove --window "$id" "$1" "$2"
    sleep 0.2
    xdotool mousemove_relative 1 0
}

hover_named() {
    local point
    point=$(_control_point "$1") || exit 1
    _hover_at $point
}

hover_row() {
    local point
    point=$(_row_point "$1" "$2") || exit 1
    _hover_at $point
}

# No titled window besides the main one (as fail_on_unexpected_box counts).
_no_other_window() {
    local main id
    main=$(main_window)
    for id in $(xdotool search --onlyvisible --pid "$VLN_PID" 2>/dev/null); do
        [ "$id" = "$main" ] && continue
        [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] && continue
        return 1
    done
    return 0
}

hover_away() {
    xdotool mousemove 0 0
    _wait_for 10 _no_other_window || fail "a window besides the main window stays after the pointer left"
}

press() {
    local id
    id=$(main_window)
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key --clearmodifiers "$@"
}

close_window() {
    "$VLN_WMCLOSE" "$1" || fail "cannot send the close request to window $1"
}

wait_exit() {
    local seconds=${1:-30}
    _wait_for "$seconds" _program_ended || fail "the program did not end within $seconds s"
    wait "$VLN_PID"
    local rc=$?
    VLN_PID=""
    return $rc
}

_program_ended() { ! kill -0 "$VLN_PID" 2>/dev/null; }

state_get() {
    _wait_for 20 test -s "$E2E_STATE" || fail "the program wrote no state file"
    sed -n "s/^$1=//p" "$E2E_STATE"
}

_state_is() { [ "$(sed -n "s/^$1=//p" "$E2E_STATE" 2>/dev/null)" = "$2" ]; }

expect_state() {
    _wait_for 10 _state_is "$1" "$2" || fail "$1 is [$(sed -n "s/^$1=//p" "$E2E_STATE" 2>/dev/null)], not [$2]"
}

show_tab() {
    click_named "optTab_$1"
    _wait_for 10 _state_is tab "$1" || fail "the tab $1 did not come to the front"
}

_screen_sum() { import -window root rgb:- 2>/dev/null | md5sum; }

screenshot() {
    # Once the screen has stopped changing (Wine paints a new window a while
    # after it is shown), at most 3 s; a blinking caret never stops.
    local now last="" tries=15
    while [ "$tries" -gt 0 ]; do
        now=$(_screen_sum)
        [ "$now" = "$last" ] && break
        last=$now
        sleep 0.2
        tries=$((tries - 1))
    done
    import -window root "$E2E_OUT/$1.png" || fail "cannot take the screenshot $1"
    # Where the main window lies on the screen, for cutting it out later.
    if [ -n "$E2E_MAIN_WINDOW" ]; then
        xdotool getwindowgeometry --shell "$E2E_MAIN_WINDOW" >"$E2E_OUT/$1.geometry" 2>/dev/null || true
    fi
}

fail_on_unexpected_box() {
    local main id name others=""
    main=$(main_window)
    for id in $(xdotool search --onlyvisible --pid "$VLN_PID" 2>/dev/null); do
        [ "$id" = "$main" ] && continue
        name=$(xdotool getwindowname "$id" 2>/dev/null)
        # A tool tip under the pointer has no title; every box has one.
        [ -z "$name" ] && continue
        others="$others \"$name\""
    done
    [ -z "$others" ] || fail "unexpected window(s):$others"
}

expect_file_bytes() {
    local file=$1 expected=$2
    [ -f "$file" ] || fail "$file was not written"
    if ! printf '%s' "$expected" | cmp -s - "$file"; then
        echo "--- expected:" >&2
        printf '%s' "$expected" | od -c | head -40 >&2
        echo "--- found:" >&2
        od -c "$file" | head -40 >&2
        fail "$file differs from what was expected"
    fi
}

# The ".rect" lines of two state files: the same controls, and each number of
# B within SLACK of FACTOR times the number of A. The rows of lists (".row")
# depend on the font and are left out.
compare_rects() {
    local a=$1 b=$2 factor=$3 slack=$4 known=${5:-/dev/null}
    grep -q '\.rect=' "$a" || fail "$a holds no rectangles"
    grep -q '\.rect=' "$b" || fail "$b holds no rectangles"
    # Names of KNOWN (one a line; "#" starts a comment) are reported, not
    # counted: differences that are known and explained there.
    awk -v factor="$factor" -v slack="$slack" -v known="$known" -F'[= ]' '
        BEGIN {
            while ((getline line < known) > 0) {
                sub(/#.*/, "", line); gsub(/[ \t]/, "", line)
                if (line != "") skip[line ".rect"] = 1
            }
        }
        FNR == NR { if ($1 ~ /\.rect$/ && !($1 in skip)) { a[$1] = $2 " " $3 " " $4 " " $5 }; next }
        $1 in skip { next }
        $1 ~ /\.rect$/ {
            seen[$1] = 1
            if (!($1 in a)) { print "only in the second: " $1; bad = 1; next }
            split(a[$1], v, " ")
            for (i = 1; i <= 4; i++) {
                d = $(i + 1) - v[i] * factor
                if (d < 0) d = -d
                if (d > slack) { print $1 ": " a[$1] " (x" factor ") against " $2 " " $3 " " $4 " " $5; bad = 1; break }
            }
        }
        END {
            for (k in a) if (!(k in seen)) { print "only in the first: " k; bad = 1 }
            exit bad
        }' "$a" "$b"
}
