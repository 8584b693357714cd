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

# One run: milliseconds from the start to the state file; the window is then
# closed and the program waited for. A warm-up run comes first.
one_run() {
    rm -f "$state"
    local t0 t1 pid win
    t0=$(date +%s%N)
    wine "$exe" --home "$(z "$home")" >/dev/null 2>&1 &
    pid=$!
    while [ ! -s "$state" ]; do
        kill -0 "$pid" 2>/dev/null || { echo "winstart: the program ended without a window" >&2; exit 1; }
        sleep 0.01
    done
    t1=$(date +%s%N)
    win=$(xdotool search --onlyvisible --name '^Vorlane$' 2>/dev/null | head -n1)
    if [ -n "$win" ]; then xdotool key --window "$win" alt+F4 2>/dev/null; fi
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo $(((t1 - t0) / 1000000))
}

one_run >/dev/null
# Keeps the prefix's server up between the runs, as on a desktop where Wine
# already runs.
wine cmd /c exit >/dev/null 2>&1
times=()
for i in $(seq "$runs"); do
    ms=$(one_run)
    times+=("$ms")
    echo "run $i: $ms ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }')
echo "Vorlane.exe start to shown window under Wine: median $median ms of $runs runs (warm prefix)"
