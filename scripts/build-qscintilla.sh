#!/usr/bin/env bash
# Builds QScintilla 2.13.3 (the version Debian ships) from Debian's source
# tarball into third_party/qscintilla/, without its accessibility notifications:
# in this version they count characters from the start of the text on every
# keystroke and caret move, which makes typing in long scripts stutter.
# Safe to run again: with the library present it returns at once. When the
# download or the build fails, the build falls back to the system library.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$here/third_party/qscintilla"
version="2.13.3+dfsg"
sha256="ac0ad6e9fe452b56d8b6fd887a685edde4494b76ce40535a13073bcd45befdf1"
url="http://deb.debian.org/debian/pool/main/q/qscintilla2/qscintilla2_${version}.orig.tar.gz"
stamp="$dest/build/.built-$version-noaccessibility"

[ -f "$stamp" ] && exit 0

qmake=""
for q in /usr/lib/qt6/bin/qmake qmake6; do
  if command -v "$q" >/dev/null 2>&1; then qmake="$q"; break; fi
done
if [ -z "$qmake" ]; then
  echo "build-qscintilla: qmake for Qt 6 is missing; using the system QScintilla" >&2
  exit 0
fi

rm -rf "$dest"
mkdir -p "$dest/build"
tarball="$dest/qscintilla.orig.tar.gz"
if ! curl -fsSL --retry 2 -o "$tarball" "$url"; then
  echo "build-qscintilla: could not download $url; using the system QScintilla" >&2
  rm -rf "$dest"
  exit 0
fi
# Never build what we did not ask for.
if ! echo "$sha256  $tarball" | sha256sum -c --quiet -; then
  echo "build-qscintilla: checksum mismatch for $url; using the system QScintilla" >&2
  rm -rf "$dest"
  exit 0
fi
tar -xzf "$tarball" -C "$dest"
src="$(find "$dest" -maxdepth 3 -name qscintilla.pro -path '*/src/*' | head -n1)"
echo "setup: building QScintilla $version without accessibility notifications (a few minutes, once)"
if ! (cd "$dest/build" && "$qmake" "$src" "DEFINES+=QT_NO_ACCESSIBILITY" >/dev/null \
      && make -j2 >"$dest/build.log" 2>&1); then
  echo "build-qscintilla: the build failed (see $dest/build.log); using the system QScintilla" >&2
  rm -rf "$dest/build"
  exit 0
fi
ln -sfn "$(dirname "$src")" "$dest/include"
touch "$stamp"
