#!/usr/bin/env bash
# Installed like a desktop program: `cmake --install` into a prefix that is
# then made read-only. The installed program keeps its settings in the
# per-user folder (~/.config/vorlane), never beside itself, and finds the demo
# reader where it was installed.
. "$(dirname "$0")/lib.sh"

e2e_init install
[ -n "${VLN_BUILD_DIR:-}" ] || fail "VLN_BUILD_DIR does not name the build folder"

prefix="$E2E_DIR/prefix"
cmake --install "$VLN_BUILD_DIR" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 ||
    { cat "$E2E_DIR/install.log" >&2; fail "cmake --install failed"; }
for f in bin/vorlane lib/vorlane/libzerlind.so share/applications/vorlane.desktop \
    share/icons/hicolor/scalable/apps/vorlane.svg share/icons/hicolor/{16x16,32x32,48x48}/apps/vorlane.png \
    share/metainfo/org.example.vorlane.metainfo.xml share/man/man1/vorlane.1.gz share/doc/vorlane/copyright \
    share/mime/packages/vorlane.xml; do
    [ -f "$prefix/$f" ] || fail "the install did not put $f under the prefix"
done
grep -qx 'Exec=vorlane %F' "$prefix/share/applications/vorlane.desktop" ||
    fail "the desktop entry does not start vorlane with the files it is given"
grep -qx 'MimeType=application/x-uz2;' "$prefix/share/applications/vorlane.desktop" ||
    fail "the desktop entry does not open .uz2 files"
grep -q '<glob pattern="\*.uz2"/>' "$prefix/share/mime/packages/vorlane.xml" || fail "no type for .uz2 files"
pass "program, demo reader, desktop entry, .uz2 type, icons, AppStream data and manual page installed"

# The installed program finds the demo reader in lib/vorlane/ by its run path.
readelf -d "$prefix/bin/vorlane" | grep -q 'R.*PATH.*\$ORIGIN/../lib/vorlane' ||
    fail "the installed program does not look for its demo reader in ../lib/vorlane"
pass "the installed program looks for the demo reader beside its own folder"

chmod -R a-w "$prefix"
trap 'chmod -R u+w "$prefix" 2>/dev/null; _e2e_cleanup' EXIT

start_xvfb
user_home="$E2E_DIR/user"
mkdir -p "$user_home"
HOME="$user_home" env -u XDG_CONFIG_HOME "$prefix/bin/vorlane" >>"$E2E_DIR/vorlane.log" 2>&1 &
VLN_PID=$!
dismiss_box "VLN: First Run"
win=$(main_window)
screenshot installed
close_window "$win"
wait_exit || fail "the installed program ended with status $?"

[ -f "$user_home/.config/vorlane/VLN.cfg" ] || fail "VLN.cfg was not written to ~/.config/vorlane"
[ ! -e "$prefix/bin/VLN.cfg" ] || fail "VLN.cfg was written beside the installed program"
grep -q "^VLNPath=$user_home/.config/vorlane" "$user_home/.config/vorlane/VLN.cfg" ||
    fail "the settings do not name the per-user folder as the program folder"
pass "the installed program keeps its settings in ~/.config/vorlane"
