#!/usr/bin/env bash
# Start-up time of the Windows program under Wine: from the start of
# `wine Vorlane.exe` to its shown window, which the state file marks (the
# program writes it once the window is up). The prefix is made once and kept
# warm (its server stays up between the runs); each run starts on the same
# program folder with settings in place, so no first-run box comes up. Prints
# every run and the median.
#   bench/winstart/winstart.sh VORLANE_EXE [RUNS]      (default 7 runs)
# Needs wine, wineboot, Xvfb and xdotool.
set -uo pipefail
exe=$(realpath "${1:?name Vorlane.exe}")
runs=${2:-7}
for tool in wine wineboot wineserver Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "winstart: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vln-winstart.XXXXXX")
xvfb_pid=""
cleanup() {
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
env -u DISPLAY wineboot -i >/dev/null 2>&1 || { echo "winstart: wineboot failed" >&2; exit 1; }
wineserver -w

# An X server of its own.
for _ in $(seq 50); do
    n=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break 2; sleep 0.1; done
    kill "$xvfb_pid"; xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "winstart: no X server" >&2; exit 1; }

home="$work/home"
mkdir -p "$home"
z() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
printf '%s\r\n' "[VLN.Paths]" "UPath=$(z "$work")\\" 'UExec=System\UT2003.exe' 'UEdExec=System\UnrealEd.exe' \
    'UParms=-log' "VLNPath=$(z "$home")\\" "" "[VLN.Default]" "Profile=0" "Config=0" >"$home/VLN.cfg"
state="$work/state"
export VLN_STATE_FILE
VLN_STATE_FILE=$(z "$state")

# One run: milliseconds from the start to the state file. The program is
# then ended (the prefix's server stays up) and waited for. A warm-up run
# comes first.
one_run() {
    rm -f "$state"
    local t0 t1 pid
    t0=$(date +%s%N)
    wine "$exe" --home "$(z "$home")" >>"$work/vorlane.log" 2>&1 &
    pid=$!
    while [ ! -s "$state" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "winstart: the program ended without a window:" >&2
            cat "$work/vorlane.log" >&2
            exit 1
        fi
        sleep 0.01
    done
    t1=$(date +%s%N)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo $(((t1 - t0) / 1000000))
}

one_run >/dev/null
times=()
for i in $(seq "$runs"); do
    ms=$(one_run)
    times+=("$ms")
    echo "run $i: $ms ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }')
echo "Vorlane.exe start to shown window under Wine: median $median ms of $runs runs (warm prefix)"
