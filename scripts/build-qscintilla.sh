#!/usr/bin/env bash
# Builds QScintilla 2.13.3 (the version Debian ships) from Debian's source
# package into third_party/qscintilla/, without its accessibility notifications:
# in this version they count characters from the start of the text on every
# keystroke and caret move, which makes typing in long scripts stutter.
# The source comes through apt from the machine's own configured archives
# (their "deb" entries read as "deb-src", in a private list used only for this
# download), so no mirror is named here and no download tool is needed.
# Safe to run again: with the library present it returns at once. When the
# download or the build fails, the build falls back to the system library.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$here/third_party/qscintilla"
version="2.13.3+dfsg"
tarname="qscintilla2_${version}.orig.tar.gz"
sha256="ac0ad6e9fe452b56d8b6fd887a685edde4494b76ce40535a13073bcd45befdf1"
stamp="$dest/build/.built-$version-noaccessibility"

[ -f "$stamp" ] && exit 0

fallback() {
  echo "build-qscintilla: $1" >&2
  echo "build-qscintilla: WARNING: using the system QScintilla instead; typing in long scripts will be slow" \
       "(its accessibility notifications cost tens of milliseconds a key at 100,000 lines)." \
       "Fix the cause above and run scripts/setup.sh again." >&2
  rm -rf "$dest"
  exit 0
}

qmake=""
for q in /usr/lib/qt6/bin/qmake qmake6; do
  if command -v "$q" >/dev/null 2>&1; then qmake="$q"; break; fi
done
[ -n "$qmake" ] || fallback "qmake for Qt 6 is missing (package qt6-base-dev-tools)"

rm -rf "$dest"
mkdir -p "$dest/build"

# A private apt state: source entries derived from the configured binary ones.
aptdir="$dest/apt"
mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$aptdir/cache/archives/partial" "$aptdir/download"
n=0
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  n=$((n + 1))
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" > "$aptdir/sources.list.d/$n.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  n=$((n + 1))
  # deb822 stanzas: every stanza that offers binaries offers its sources here.
  sed -E 's/^Types:.*\<deb\>.*$/Types: deb-src/' "$f" > "$aptdir/sources.list.d/$n.sources"
done
[ "$n" -gt 0 ] || fallback "no apt sources are configured (/etc/apt/sources.list*), so the QScintilla source cannot be fetched"

apt_opts=(
  -o "Dir::Etc::SourceList=/dev/null"
  -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
  -o "Dir::State::Lists=$aptdir/lists"
  -o "Dir::Cache=$aptdir/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o "Debug::NoLocking=true"
  -o "APT::Sandbox::User=$(id -un)"
)
echo "setup: fetching the QScintilla source package through apt"
# An archive without source indexes only warns; the download below decides.
apt-get "${apt_opts[@]}" -qq update >"$dest/apt.log" 2>&1 || true
if ! (cd "$aptdir/download" && apt-get "${apt_opts[@]}" -qq source --download-only "qscintilla2" >>"$dest/apt.log" 2>&1); then
  cat "$dest/apt.log" >&2 || true
  fallback "could not download the qscintilla2 source package through apt (see above)"
fi
tarball="$aptdir/download/$tarname"
[ -f "$tarball" ] || fallback "the qscintilla2 source package of the configured archives is not version $version"
# Never build what we did not ask for.
echo "$sha256  $tarball" | sha256sum -c --quiet - >/dev/null 2>&1 \
  || fallback "checksum mismatch for $tarname (expected sha256 $sha256)"

tar -xzf "$tarball" -C "$dest"
rm -rf "$aptdir"
src="$(find "$dest" -maxdepth 3 -name qscintilla.pro -path '*/src/*' | head -n1)"
[ -n "$src" ] || fallback "the source package holds no src/qscintilla.pro"
echo "setup: building QScintilla $version without accessibility notifications (a few minutes, once)"
qargs=("DEFINES+=QT_NO_ACCESSIBILITY")
# A compiler cache only saves time on a later fresh build.
command -v ccache >/dev/null 2>&1 && qargs+=("QMAKE_CXX=ccache g++")
if ! (cd "$dest/build" && "$qmake" "$src" "${qargs[@]}" >/dev/null \
      && make -j2 >"$dest/build.log" 2>&1); then
  cp "$dest/build.log" "$here/third_party/qscintilla-build.log" 2>/dev/null || true
  fallback "the build failed (see third_party/qscintilla-build.log)"
fi
ln -sfn "$(dirname "$src")" "$dest/include"
touch "$stamp"
