#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 and starts it there:
#   tests/package/cleanroot_test.sh DEB [SAMPLE_WRITER]
#   tests/package/cleanroot_test.sh --archive   only prints the archives it would use
#
# A minimal Debian 12 root is made with debootstrap once and kept in
# $VLN_ROOT_CACHE (/var/cache/vorlane-test-root), with the packages that the
# installs downloaded, so that later runs are quick. Each run works on a
# throw-away layer over that root: it installs DEB with apt-get (which brings
# its dependencies from the archive), runs `vorlane --version` inside, writes
# the sample installation into the root and shows the window there on an X
# server of this machine, and saves a screenshot ($VLN_E2E_OUT, else the
# current folder, as cleanroot.png). Nothing of the build tree is mounted or
# copied into the root; the sample is written from outside.
#
# The package archive is the one that this machine's own apt configuration
# names for Debian 12 (apt-config: the source list and the source parts, so
# APT_CONFIG is honoured as apt-get honours it); the script knows no address
# of its own.
#
# Exit status: 0 passed, 1 failed, 77 skipped (not root, tools or the
# package archive missing), with the reason on the last line.
set -uo pipefail

deb=${1:-}
sample_writer=${2:-}
cache=${VLN_ROOT_CACHE:-/var/cache/vorlane-test-root}
suite=bookworm
out=${VLN_E2E_OUT:-$PWD}

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { printf '%s %s\n' "$(date +%T)" "$*"; }

# Prints "URI SUITE" for each enabled "deb" entry of the apt source files
# given: one-line files (deb [options] URI SUITE COMPONENTS...) and deb822
# files (*.sources: stanzas with Types, URIs, Suites and Enabled).
apt_entries() {
    local f
    for f in "$@"; do
        [ -f "$f" ] || continue
        case $f in
        *.sources)
            awk 'function flush(   i, j) {
                     if (types ~ /(^|[[:space:]])deb([[:space:]]|$)/ && enabled != "no")
                         for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print uri[i], suite[j]
                     types = ""; enabled = ""; nu = 0; ns = 0
                 }
                 /^[[:space:]]*#/ { next }
                 /^[[:space:]]*$/ { flush(); next }
                 tolower($1) == "types:" { $1 = ""; types = $0 }
                 tolower($1) == "uris:" { nu = 0; for (i = 2; i <= NF; i++) uri[++nu] = $i }
                 tolower($1) == "suites:" { ns = 0; for (i = 2; i <= NF; i++) suite[++ns] = $i }
                 tolower($1) == "enabled:" { enabled = tolower($2) }
                 END { flush() }' "$f"
            ;;
        *)
            awk '$1 == "deb" {
                     i = 2
                     if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
                     if (i < NF) print $i, $(i + 1)
                 }' "$f"
            ;;
        esac
    done
}

# The archive of Debian 12 (and of its security updates, when named) that
# this machine's own apt configuration lists.
command -v apt-config >/dev/null 2>&1 || skip "apt-config is not installed, so no package archive is known"
sourcelist="" sourceparts=""
eval "$(apt-config shell sourcelist Dir::Etc::sourcelist/f sourceparts Dir::Etc::sourceparts/d)"
entries=$(apt_entries "$sourcelist" "${sourceparts%/}"/*.list "${sourceparts%/}"/*.sources)
mirror=$(awk -v s="$suite" '$2 == s { sub(/\/+$/, "", $1); print $1; exit }' <<<"$entries")
security=$(awk -v s="$suite-security" '$2 == s { sub(/\/+$/, "", $1); print $1; exit }' <<<"$entries")
[ -n "$mirror" ] ||
    skip "this machine's apt configuration names no package archive for Debian 12 ($suite) in ${sourcelist:-its source list} or ${sourceparts:-its source parts}; add one there to run this test"
if [ "$deb" = --archive ]; then
    echo "archive: $mirror"
    echo "security: ${security:-(none named)}"
    exit 0
fi

[ -f "$deb" ] || fail "usage: $0 DEB [SAMPLE_WRITER] (no package file \"$deb\")"
deb=$(realpath "$deb")

[ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root (debootstrap, chroot, mounts)"
for tool in debootstrap chroot mount Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup installs it)"
done

base="$cache/$suite"
archives="$cache/archives"
mkdir -p "$cache" "$archives/partial" || fail "cannot make $cache"
if [ ! -e "$base/.complete" ]; then
    step "making a minimal Debian 12 root in $base from $mirror (once; later runs reuse it)"
    rm -rf "$base"
    if ! debootstrap --variant=minbase "$suite" "$base" "$mirror" >"$cache/debootstrap.log" 2>&1; then
        tail -n 5 "$cache/debootstrap.log" >&2
        rm -rf "$base"
        skip "debootstrap could not make a Debian 12 root from $mirror (is the package archive reachable?); see $cache/debootstrap.log"
    fi
    # The updates too, and the security updates where this machine names
    # their archive, as on any installed Debian 12.
    {
        printf 'deb %s %s main\ndeb %s %s-updates main\n' "$mirror" "$suite" "$mirror" "$suite"
        [ -z "$security" ] || printf 'deb %s %s-security main\n' "$security" "$suite"
    } >"$base/etc/apt/sources.list"
    rm -rf "$base/var/cache/apt/archives"/*.deb
    touch "$base/.complete"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vln-cleanroot.XXXXXX")
root="$work/root"
mounts=()
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
mount_at() {  # mount_at TARGET MOUNT-ARGS...
    local target=$1
    shift
    mkdir -p "$target"
    mount "$@" "$target" || fail "cannot mount $* on $target"
    mounts+=("$target")
}

# A throw-away layer over the cached root: what this run installs is gone
# afterwards. Without overlay support, a copy serves.
mkdir -p "$work/upper" "$work/overlay-work" "$root"
if mount -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay-work" "$root" 2>/dev/null; then
    mounts+=("$root")
else
    step "no overlay mounts here: copying the root"
    cp -a "$base/." "$root/" || fail "cannot copy the cached root"
fi
mount_at "$root/proc" -t proc proc
mount_at "$root/sys" -t sysfs sysfs
mount_at "$root/dev" --bind /dev
mount_at "$root/var/cache/apt/archives" --bind "$archives"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$root/tmp/pkg"
cp "$deb" "$root/tmp/pkg/" || fail "cannot copy the package into the root"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

step "apt-get update in the root"
in_root apt-get update -q >"$work/apt.log" 2>&1 || {
    tail -n 5 "$work/apt.log" >&2
    skip "apt-get update in the Debian 12 root failed: the package archive $mirror is not reachable"
}
step "apt-get install ./$(basename "$deb")"
if ! in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "./tmp/pkg/$(basename "$deb")" >>"$work/apt.log" 2>&1; then
    tail -n 30 "$work/apt.log" >&2
    grep -q -E 'Could not resolve|Failed to fetch|Unable to connect' "$work/apt.log" &&
        skip "the package archive $mirror could not be reached while installing the dependencies"
    fail "apt-get could not install the package in a clean Debian 12"
fi

step "vorlane --version"
version=$(in_root vorlane --version) || fail "vorlane --version failed in the root"
echo "$version" | grep -qE '^Vorlane [0-9]+\.[0-9]+' || fail "vorlane --version said [$version]"
expected=$(dpkg-deb -f "$deb" Version)
echo "$version" | grep -qF "$expected" || fail "vorlane --version said [$version], the package is $expected"
in_root test -x /usr/lib/vorlane/libzerlind.so || in_root test -f /usr/lib/vorlane/libzerlind.so ||
    fail "the demo reader is not in /usr/lib/vorlane"
in_root man -w vorlane >/dev/null 2>&1 || in_root test -f /usr/share/man/man1/vorlane.1.gz ||
    fail "no manual page vorlane.1"

# The window on the sample installation. The sample is written from outside
# into the root's /root/sample, and its settings are made to name the game
# folder as the root sees it.
if [ -n "$sample_writer" ]; then
    step "the window on the sample installation"
    "$sample_writer" "$root/root/sample" >/dev/null || fail "the sample writer failed"
    sed -i "s|$root/root/sample|/root/sample|g" "$root/root/sample/home/VLN.cfg"
    n=$((200 + RANDOM % 700))
    while [ -e "/tmp/.X$n-lock" ]; do n=$((200 + RANDOM % 700)); done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
    mount_at "$root/tmp/.X11-unix" --bind /tmp/.X11-unix
    chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY=":$n" \
        XDG_RUNTIME_DIR=/tmp QT_QPA_PLATFORM=xcb WINEPREFIX=/root/sample/wine \
        vorlane --home /root/sample/home >"$work/vorlane.log" 2>&1 &
    vln_pid=$!
    id=""
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name '^Vorlane$' 2>/dev/null | head -n1)
        [ -n "$id" ] && break
        kill -0 "$vln_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$id" ]; then
        cat "$work/vorlane.log" >&2
        fail "no window \"Vorlane\" showed in the root"
    fi
    sleep 1
    mkdir -p "$out"
    import -window root "$out/cleanroot.png" || fail "cannot take the screenshot"
    # Every window the program shows: the main window alone.
    others=$(xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
        [ "$w" = "$id" ] || xdotool getwindowname "$w" 2>/dev/null; done | grep -v '^$' || true)
    [ -z "$others" ] || fail "unexpected window(s): $others"
    kill "$vln_pid" 2>/dev/null
    wait "$vln_pid" 2>/dev/null
    step "screenshot: $out/cleanroot.png"
fi

in_root apt-get purge -y -q vorlane >>"$work/apt.log" 2>&1 || fail "the package did not remove cleanly"
echo "ok: the package installs and starts on a clean Debian 12 ($version)"
