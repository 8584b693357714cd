#!/usr/bin/env bash
# Start-up time of the Linux program against the smallest Qt program that
# shows a window of the same size: each is started under a private Xvfb, and
# the time runs from the start to the map of its window. The program starts
# on the sample installation with its settings in place. Runs are
# interleaved (one of each per round, after one warm-up round); prints every
# round and the medians.
#   bench/start/start.sh [-n RUNS] [--no-bus] BUILD_DIR [VORLANE...]
# BUILD_DIR is a build folder of the release preset (build/release); more
# builds of the program named after it are measured in the same rounds (to
# compare one build with another). Default 15 rounds.
# Both programs run in a session of their own with a private session bus,
# as on a desktop. Without a bus (--no-bus, or no dbus-daemon), the toolkit's
# accessibility bridge tries to start one at the window's first text, by
# running dbus-launch, which a desktop never pays; the empty window sets no
# text before it shows and so never pays it either.
# Needs Xvfb; the bus needs dbus-daemon.
set -uo pipefail
. "$(dirname "$0")/../lib.sh"
runs=15
bus=1
while [ $# -gt 0 ]; do
    case $1 in
    -n)
        runs=${2:?-n needs a number}
        shift 2
        ;;
    --no-bus)
        bus=0
        shift
        ;;
    *) break ;;
    esac
done
build=$(realpath "${1:?name the build folder (build/release)}")
shift
programs=("$build/src/app/vorlane" "$@")
empty="$build/bench/start/vln_emptywindow_qt"
mapwait="$build/bench/start/vln_mapwait"
sample="$build/tools/sample/vorlane-sample"
for f in "${programs[@]}" "$empty" "$mapwait" "$sample"; do
    [ -x "$f" ] || { echo "start: $f is missing (build the release preset)" >&2; exit 1; }
done
command -v Xvfb >/dev/null 2>&1 || { echo "start: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vln-start.XXXXXX")
xvfb_pid=""
bus_pid=""
cleanup() {
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# An X server of its own.
bench_xvfb_start "$mapwait" || { echo "start: no X server" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
session="without a session bus"
if [ "$bus" = 1 ]; then
    if command -v dbus-daemon >/dev/null 2>&1; then
        # The daemon prints its address and its process number, then forks.
        { read -r addr && read -r bus_pid; } < <(dbus-daemon --session --fork --nopidfile \
            --print-address=1 --print-pid=1 2>>"$work/log")
        if [ -n "${addr:-}" ] && [ -n "${bus_pid:-}" ]; then
            export DBUS_SESSION_BUS_ADDRESS=$addr
            session="with a private session bus"
        else
            echo "start: the session bus did not start; measuring without one" >&2
            bus_pid=""
        fi
    else
        echo "start: dbus-daemon is not installed; measuring without a session bus" >&2
    fi
fi

"$sample" "$work/sample" >/dev/null || { echo "start: the sample writer failed" >&2; exit 1; }
home="$work/sample/home"
# A Wine prefix of its own, empty: nothing of the user's leaks in.
export WINEPREFIX="$work/sample/wine"

# One start; prints "MS WIDTH HEIGHT CPU-MS". A window of at least 200x200
# counts.
one() { "$mapwait" 200 200 30 "$@" 2>>"$work/log"; }

# The warm-up round also gives the window's size for the empty program.
read -r _ width height _ < <(one "${programs[0]}" --home "$home") ||
    { echo "start: the program showed no window:" >&2; cat "$work/log" >&2; exit 1; }
for p in "${programs[@]:1}"; do one "$p" --home "$home" >/dev/null; done
one "$empty" "$width" "$height" >/dev/null

names=("empty Qt window" "${programs[@]}")
declare -A times cpus
for r in $(seq "$runs"); do
    line="round $r:"
    # The order turns each round, so that no program always follows another.
    count=${#names[@]}
    this=()
    for k in $(seq 0 $((count - 1))); do
        i=$(((k + r) % count))
        if [ "$i" -eq 0 ]; then
            read -r ms _ _ cpu < <(one "$empty" "$width" "$height")
        else
            read -r ms _ _ cpu < <(one "${names[$i]}" --home "$home")
        fi
        [ -n "${ms:-}" ] || { echo "start: no window from ${names[$i]}:" >&2; cat "$work/log" >&2; exit 1; }
        times[$i]+="$ms "
        cpus[$i]+="$cpu "
        this[$i]=$ms
    done
    line+=" ${this[*]}"
    echo "$line"
done
m0=$(bench_median "${times[0]}")
echo "window ${width}x${height}, $session, medians of $runs interleaved runs (start to mapped window; processor time):"
echo "  empty Qt window: $m0 ms; $(bench_median "${cpus[0]}") ms"
for i in $(seq 1 $((${#names[@]} - 1))); do
    m=$(bench_median "${times[$i]}")
    echo "  ${names[$i]}: $m ms ($(bench_ratio "$m" "$m0")x); $(bench_median "${cpus[$i]}") ms"
done
