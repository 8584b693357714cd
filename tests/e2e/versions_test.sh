#!/usr/bin/env bash
# Package versions in the sample installation: a demo recorded with another
# version of an installed map lists it after the missing packages, marked
# apart, with a tip that names both versions; "Use the cached version" asks
# first (No keeps everything), and on Yes the installed version goes into
# the cache under its own GUID while the cached one takes its place. The
# Cache tab tells that row apart too.
. "$(dirname "$0")/lib.sh"

e2e_init versions
sample_make
needed=1B2C3D4E5F60718293A4B5C6D7E8F901
map="$game/Maps/DM-Deck17.ut2"
cp "$map" "$E2E_DIR/installed.before"
old=$(od -An -tx4 -j36 -N16 "$map" | awk '{ for (i = 1; i <= 4; ++i) printf "%s", toupper($i) }')
[ ${#old} = 32 ] || fail "the sample's map has no GUID"

start_xvfb
start_vorlane "$home"
main_window >/dev/null
fail_on_unexpected_box

# The Cache tab: the map's row is marked as another version.
show_tab 1
hover_row lstCache 1
_tip_is() { grep -qF "tip=$1" "$E2E_STATE" 2>/dev/null; }
_wait_for 15 _tip_is "Installed already as" || fail "the Cache tab's row shows the tip [$(state_get tip)]"
grep -qF "Another version of the package is installed (GUID $old); this cache file holds GUID $needed." \
    "$E2E_STATE" || fail "the Cache tab's tip does not tell the versions: [$(state_get tip)]"
screenshot versions-cache
hover_away

# The Demo tab, the last demo: two missing packages, then the map.
show_tab 2
press End
expect_state lstDemos.current 3
expect_state lstPacks "BonusSkins (4 Kb)|ClanLogo ( Kb)|DM-Deck17 (mismatch)"
hover_row lstPacks 2
_wait_for 15 _tip_is "Installed: another version of this package (GUID $old)" ||
    fail "the map's row shows the tip [$(state_get tip)]"
grep -qF "This demo needs GUID $needed." "$E2E_STATE" || fail "the tip does not name the version needed"
grep -qF "The download cache holds the version this demo needs (as DM-Deck17.ut2)." "$E2E_STATE" ||
    fail "the tip does not say that the cache holds it"
screenshot versions-demo
hover_away
pass "the Demo and Cache tabs tell the installed version from the one needed"

# The row's menu, its last item: the question, answered with Return (No).
use_cached() {
    click_row lstPacks 2
    press shift+F10
    sleep 0.5
    # Keys go to the menu now: the window is not brought to the front first.
    xdotool key --clearmodifiers Up Return
}
use_cached
box=$(wait_box "Use the cached version") || exit 1
screenshot versions-question
dismiss_box "Use the cached version" Return
cmp -s "$E2E_DIR/installed.before" "$map" || fail "the installed map was replaced on No"
[ ! -e "$game/Cache/$old.uxx" ] || fail "the installed map went into the cache on No"
fail_on_unexpected_box
pass "No, the default, keeps everything as it was"

use_cached
dismiss_box "Use the cached version" y
_wait_for 10 cmp -s "$game/Cache/$needed.uxx" "$map" || fail "the cached version is not in the map's place"
cmp -s "$E2E_DIR/installed.before" "$game/Cache/$old.uxx" || fail "the installed version is not in the cache"
grep -q "^$old=DM-Deck17.ut2"$'\r'"\$" "$game/Cache/cache.ini" || fail "the kept version has no entry in the index"
grep -q "^$needed=DM-Deck17.ut2"$'\r'"\$" "$game/Cache/cache.ini" || fail "the cached version lost its entry"
expect_state lstPacks "BonusSkins (4 Kb)|ClanLogo ( Kb)"
fail_on_unexpected_box
screenshot versions-done
pass "Yes puts the cached version in place and keeps the installed one in the cache"

close_window "$(main_window)"
wait_exit || fail "the program ended with status $?"
