#!/usr/bin/env bash
# Start-up time of the Windows program under Wine against the smallest Win32
# program that shows a window of the same size (EmptyWindow.c, built here
# with MinGW-w64): each is started with `wine` in one warm prefix (made once,
# its server kept up between the runs), and the time runs from the start to
# the map of its window on a private Xvfb. The program starts on the same
# program folder with settings in place, so no first-run box comes up. Runs
# are interleaved (one of each per round, after one warm-up round); prints
# every round and the medians.
#   bench/winstart/winstart.sh [-n RUNS] VORLANE_EXE [VORLANE_EXE...]
# More builds of the program named after the first are measured in the same
# rounds (to compare one build with another). Default 9 rounds. The starter
# is the release build's vln_mapwait (VLN_MAPWAIT names another).
# Needs wine, wineboot, Xvfb and x86_64-w64-mingw32-gcc.
set -uo pipefail
. "$(dirname "$0")/../lib.sh"
runs=9
if [ "${1:-}" = "-n" ]; then
    runs=${2:?-n needs a number}
    shift 2
fi
exes=()
for e in "$@"; do exes+=("$(realpath "$e")"); done
[ ${#exes[@]} -gt 0 ] || { echo "winstart: name Vorlane.exe" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
mapwait=${VLN_MAPWAIT:-$here/../../build/release/bench/start/vln_mapwait}
[ -x "$mapwait" ] || { echo "winstart: $mapwait is missing (build the release preset)" >&2; exit 1; }
for tool in wine wineboot wineserver Xvfb x86_64-w64-mingw32-gcc; do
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
bench_xvfb_start "$mapwait" || { echo "winstart: no X server" >&2; exit 1; }

home="$work/home"
mkdir -p "$home"
z() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
printf '%s\r\n' "[VLN.Paths]" "UPath=$(z "$work")\\" 'UExec=System\UT2003.exe' 'UEdExec=System\UnrealEd.exe' \
    'UParms=-log' "VLNPath=$(z "$home")\\" "" "[VLN.Default]" "Profile=0" "Config=0" >"$home/VLN.cfg"

empty="$work/EmptyWindow.exe"
x86_64-w64-mingw32-gcc -O2 -mwindows -o "$empty" "$here/EmptyWindow.c" || { echo "winstart: EmptyWindow.c did not build" >&2; exit 1; }

# One start; prints "MS WIDTH HEIGHT CPU-MS" (the processor time is Wine's
# launcher's, not the program's). A window of at least 200x200 counts.
one() { "$mapwait" 200 200 60 wine "$@" 2>>"$work/log"; }
run_vorlane() { one "$1" --home "$(z "$home")"; }

# The warm-up round also gives the window's size for the empty program: its
# client area is made as large as the program's window on the screen, less
# what the empty window's frame adds.
read -r _ width height _ < <(run_vorlane "${exes[0]}") ||
    { echo "winstart: the program showed no window:" >&2; cat "$work/log" >&2; exit 1; }
for e in "${exes[@]:1}"; do run_vorlane "$e" >/dev/null; done
read -r _ w2 h2 _ < <(one "$empty" "$width" "$height")
cw=$((2 * width - w2)) ch=$((2 * height - h2))
read -r _ w3 h3 _ < <(one "$empty" "$cw" "$ch")

names=("empty Win32 window" "${exes[@]}")
declare -A times
for r in $(seq "$runs"); do
    line="round $r:"
    count=${#names[@]}
    this=()
    # The order turns each round, so that no program always follows another.
    for k in $(seq 0 $((count - 1))); do
        i=$(((k + r) % count))
        if [ "$i" -eq 0 ]; then
            read -r ms _ < <(one "$empty" "$cw" "$ch")
        else
            read -r ms _ < <(run_vorlane "${names[$i]}")
        fi
        [ -n "${ms:-}" ] || { echo "winstart: no window from ${names[$i]}:" >&2; cat "$work/log" >&2; exit 1; }
        times[$i]+="$ms "
        this[$i]=$ms
    done
    line+=" ${this[*]}"
    echo "$line"
done
m0=$(bench_median "${times[0]}")
echo "windows ${width}x${height} (empty: ${w3}x${h3}), medians of $runs interleaved runs under Wine (start to mapped window, warm prefix):"
echo "  empty Win32 window: $m0 ms"
for i in $(seq 1 $((${#names[@]} - 1))); do
    m=$(bench_median "${times[$i]}")
    echo "  ${names[$i]}: $m ms ($(bench_ratio "$m" "$m0")x)"
done
