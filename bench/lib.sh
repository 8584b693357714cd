# Shared by the start-up benchmarks: a private X server, and medians.

# Starts Xvfb on a free display and exports DISPLAY; sets xvfb_pid. $1 is the
# map waiter (vln_mapwait), whose exit status 3 means "no display yet".
bench_xvfb_start() {
    local mapwait=$1 n
    xvfb_pid=""
    for _ in $(seq 50); do
        n=$((200 + RANDOM % 700))
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            "$mapwait" 1 1 1 true >/dev/null 2>&1
            [ $? -ne 3 ] && return 0
            sleep 0.1
        done
        kill "$xvfb_pid"
        xvfb_pid=""
    done
    return 1
}

# The median of the numbers in $1 (separated by blanks).
bench_median() {
    printf '%s\n' $1 | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# "a / b" with two decimals.
bench_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
