#!/usr/bin/env bash
# Which package archive tests/package/cleanroot_test.sh takes: only one that
# the apt configuration names (here a made-up one, through APT_CONFIG), and
# none at all, with a skip and its reason, when the configuration names none.
#   tests/package/cleanroot_archive_test.sh
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
script="$here/cleanroot_test.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/vln-archive.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

command -v apt-config >/dev/null 2>&1 || { echo "SKIP: apt-config is not installed"; exit 77; }

# The script writes no address of its own.
if grep -nE '[a-z]+://' "$script"; then fail "cleanroot_test.sh holds an address (above)"; fi

# run CASE: cleanroot_test.sh --archive with an apt configuration whose
# source list and source parts are the files under $work/CASE/etc; sets rc and
# output.
run() {
    local etc="$work/$1/etc"
    mkdir -p "$etc/sources.list.d" "$etc/apt.conf.d"
    printf 'Dir::Etc "%s/";\nDir::Etc::sourcelist "sources.list";\nDir::Etc::sourceparts "sources.list.d";\n' \
        "$etc" >"$work/$1/apt.conf"
    output=$(APT_CONFIG="$work/$1/apt.conf" VLN_ROOT_CACHE="$work/$1/cache" bash "$script" --archive 2>&1)
    rc=$?
}

# expect_skip CASE: exit 77, the reason on the last line, nothing else done.
expect_skip() {
    run "$1"
    [ "$rc" -eq 77 ] || fail "$1: exit $rc, expected 77 (skip); output: $output"
    echo "$output" | tail -n1 | grep -q "^SKIP: .*names no package archive for Debian 12" ||
        fail "$1: no reason on the last line: $output"
    [ ! -e "$work/$1/cache" ] || fail "$1: the root cache was made"
}

# expect_archive CASE ARCHIVE SECURITY
expect_archive() {
    run "$1"
    [ "$rc" -eq 0 ] || fail "$1: exit $rc; output: $output"
    [ "$output" = "$(printf 'archive: %s\nsecurity: %s' "$2" "$3")" ] || fail "$1: said [$output]"
}

# Nothing configured.
expect_skip none

# Only other suites and other archives, and a disabled Debian 12 entry.
mkdir -p "$work/others/etc/sources.list.d"
cat >"$work/others/etc/sources.list.d/node.sources" <<'EOF'
Types: deb
URIs: https://node.example/node_20.x
Suites: nodistro
Components: main

Types: deb-src
URIs: http://src.example/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no
EOF
echo 'deb http://tools.example/apt tools-bookworm main' >"$work/others/etc/sources.list"
echo '# deb http://commented.example/debian bookworm main' >>"$work/others/etc/sources.list"
expect_skip others

# A deb822 file as Debian 12 installs it, after another archive's entry.
mkdir -p "$work/deb822/etc/sources.list.d"
cat >"$work/deb822/etc/sources.list.d/debian.sources" <<'EOF'
# the archive of this machine
Types: deb
URIs: http://mirror.example/debian/
Suites: bookworm bookworm-updates
Components: main

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
EOF
cat >"$work/deb822/etc/sources.list.d/aaa.sources" <<'EOF'
Types: deb
URIs: https://node.example/node_20.x
Suites: nodistro
Components: main
EOF
expect_archive deb822 http://mirror.example/debian http://mirror.example/debian-security

# One-line entries with options, no security archive.
mkdir -p "$work/oneline/etc"
cat >"$work/oneline/etc/sources.list" <<'EOF'
deb-src http://src.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/x.gpg] http://mirror.example/debian bookworm main contrib
EOF
expect_archive oneline http://mirror.example/debian "(none named)"

[ "$failures" -eq 0 ] || exit 1
echo "ok: the clean-root test takes its archive from the apt configuration only"
