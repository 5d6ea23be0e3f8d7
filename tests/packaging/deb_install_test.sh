#!/usr/bin/env bash
# Makes the .deb from a built tree, unpacks it into an empty root and runs the
# program from there the way a user would: it must find its compiler folder
# beside itself, not in the build tree.
#   deb_install_test.sh BUILD_DIR DEMO_DIR WORK_DIR
set -euo pipefail
build="$1" demo="$2" work="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/pkg" "$work/root" "$work/config" "$work/home" "$work/no-wine"
(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
deb="$(ls "$work"/pkg/sarvel_*.deb 2>/dev/null | head -n1)"
[ -n "$deb" ] || fail "cpack made no sarvel_*.deb (see $work/cpack.log)"

# Dependencies are declared, so apt installs what the program needs.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6core6 libsodium23 libc6 libqt6svg6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "the package does not declare $lib"
done
contents="$(dpkg-deb -c "$deb")"
for f in ./usr/bin/sarvel ./usr/share/sarvel/compiler/ISCmplr.so ./usr/share/applications/sarvel.desktop \
         ./usr/share/icons/hicolor/scalable/apps/sarvel.svg ./usr/share/mime/packages/sarvel.xml; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done

dpkg -x "$deb" "$work/root"
sarvel="$work/root/usr/bin/sarvel"
# Nothing of the build tree may be needed by the installed program.
if ldd "$sarvel" | grep -v "=> $work/root/" | grep -E "not found|$build|third_party"; then
  fail "the installed program links to libraries outside the package or system"
fi
grep -q "MimeType=text/x-iss;" "$work/root/usr/share/applications/sarvel.desktop" || fail "the desktop file does not open .iss scripts"
grep -q '<glob pattern="\*.iss"/>' "$work/root/usr/share/mime/packages/sarvel.xml" || fail "the MIME package has no *.iss glob"

export XDG_CONFIG_HOME="$work/config" HOME="$work/home" WINEPREFIX="$work/no-wine" WINEDEBUG=-all
"$sarvel" --version | grep -q "^Sarvel [0-9]" || fail "sarvel --version"
"$sarvel" --help | grep -q "/compiletest" || fail "sarvel --help does not list /compiletest"

cp -r "$demo" "$work/Demo"
rm -rf "$work/Demo/Output"
set +e
"$sarvel" "$work/Demo/Demo.iss" /compile >"$work/compile.log" 2>&1
status=$?
set -e
cat "$work/compile.log"
[ "$status" -eq 0 ] || fail "the installed sarvel could not build the demo (exit $status)"
ls "$work"/Demo/Output/*.txt >/dev/null 2>&1 || fail "the build wrote no install plan into Demo/Output"
echo "PASS: $deb installs and builds the demo"
