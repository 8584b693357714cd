#!/usr/bin/env bash
# Installing downloads, as a player does with the sample's Downloads folder:
# the files handed by a later start to the running window (as "Open with"
# and a drop on the program's icon do), and named at the first start. A new
# map is installed, another version of an installed package is kept on No
# and replaced on Yes (the replaced version goes into the cache), a broken
# .uz2 is refused with nothing written; one summary box each time.
. "$(dirname "$0")/lib.sh"

e2e_init downloads
sample_make
dl="$root/Downloads"
cp "$game/Textures/XGameTextures.utx" "$E2E_DIR/XGameTextures.before"

start_xvfb
start_vorlane "$home"
main_window >/dev/null
win=$(main_window)

# A later start with five files: it hands them over and ends with status 0.
files=()
for f in DM-Sample-Arena.ut2.uz2 XGameTextures.utx.uz2 DM-Cut.ut2.uz2 CTF-Citadel.ut2 SampleSkins.utx; do
    files+=("$(prog_path "$dl/$f")")
done
if e2e_windows; then
    wine "$VLN_EXE" --home "$(prog_path "$home")" "${files[@]}" >>"$E2E_DIR/vorlane.log" 2>&1 &
else
    "$VLN_EXE" --home "$home" "${files[@]}" >>"$E2E_DIR/vorlane.log" 2>&1 &
fi
later=$!
_ended() { ! kill -0 "$1" 2>/dev/null; }
_wait_for 30 _ended "$later" || { kill "$later"; fail "the later start did not end"; }
wait "$later" || fail "the later start ended with status $?"

# Another version of XGameTextures.utx is installed: the question, answered
# with Return (No, the default).
dismiss_box "Vorlane" Return
wait_box "Install downloads" >/dev/null
screenshot downloads-summary
dismiss_box "Install downloads" Return
expect_state raised 1

head -c 4 "$game/Maps/DM-Sample-Arena.ut2" | cmp -s - <(printf '\xc1\x83\x2a\x9e') ||
    fail "the new map was not installed from its .uz2"
cmp -s "$dl/CTF-Citadel.ut2" "$game/Maps/CTF-Citadel.ut2" || fail "the plain map was not copied"
cmp -s "$dl/SampleSkins.utx" "$game/Textures/SampleSkins.utx" || fail "the plain textures were not copied"
cmp -s "$E2E_DIR/XGameTextures.before" "$game/Textures/XGameTextures.utx" ||
    fail "the installed version was replaced on No"
[ ! -e "$game/Maps/DM-Cut.ut2" ] || fail "the broken download was installed"
leftovers=$(find "$game/Maps" "$game/Textures" -name '*.vln*' | head -n1)
[ -z "$leftovers" ] || fail "a temporary file was left: $leftovers"
pass "a later start handed five files over: three installed, one kept on No, the broken one refused"

close_window "$win"
wait_exit || fail "the program ended with status $?"

# Named at the first start, answered Yes: the downloaded version replaces the
# installed one, which goes into the cache under its GUID.
ls "$game/Cache" >"$E2E_DIR/cache.before"  # the sample spells the index "cache.ini"
start_vorlane "$home" --install "$(prog_path "$dl/XGameTextures.utx.uz2")"
main_window >/dev/null
win=$(main_window)
dismiss_box "Vorlane" y
dismiss_box "Install downloads" Return
cmp -s "$E2E_DIR/XGameTextures.before" "$game/Textures/XGameTextures.utx" &&
    fail "the installed version was kept on Yes"
kept=$(ls "$game/Cache" | grep -vxF -f "$E2E_DIR/cache.before" | head -n1)
[ -n "$kept" ] && cmp -s "$E2E_DIR/XGameTextures.before" "$game/Cache/$kept" ||
    fail "the replaced version is not in the cache"
index=$(find "$game/Cache" -maxdepth 1 -iname cache.ini | head -n1)
grep -qi "^${kept%.uxx}=XGameTextures.utx" "$index" || fail "the cache index does not list the kept version"
close_window "$win"
wait_exit || fail "the program ended with status $?"
pass "files named at the start: Yes replaced the installed version and kept it in the cache"
