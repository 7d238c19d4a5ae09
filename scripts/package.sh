#!/usr/bin/env bash
# Builds (if needed) and writes build/wimmelo_<version>_amd64.deb, checks it with
# lintian, appstreamcli and desktop-file-validate, and prints its path.
# WIMMELO_PACKAGE_NO_BUILD=1 takes the build as it is (the package test runs beside other tests).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${WIMMELO_BUILD_DIR:-build}

if [[ -z "${WIMMELO_PACKAGE_NO_BUILD:-}" ]]; then
  ./scripts/setup.sh >&2
  ./scripts/build.sh >&2
fi

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
[[ -n "$VERSION" ]] || { echo "package: no version in $BUILD/CMakeCache.txt" >&2; exit 1; }
BUILD_ABS=$(cd "$BUILD" && pwd)
DEB="$BUILD_ABS/wimmelo_${VERSION}_amd64.deb"
STAGE=$(mktemp -d "${TMPDIR:-/tmp}/wimmelo-deb-XXXXXX")
trap 'rm -rf "$STAGE"' EXIT
PKG="$STAGE/root"

# The program keeps its own layout (program, librsa, packs and help side by side) in
# /usr/lib/wimmelo; packs and help are architecture-independent and live in
# /usr/share/wimmelo, reached through links from the program's folder.
DESTDIR="$PKG" cmake --install "$BUILD" --prefix /usr/lib/wimmelo >/dev/null
LIB="$PKG/usr/lib/wimmelo"
SHARE="$PKG/usr/share"
rm -rf "$LIB/share"
mkdir -p "$SHARE/wimmelo" "$PKG/usr/bin" "$SHARE/applications" "$SHARE/metainfo" "$SHARE/doc/wimmelo"
for d in bildecks hilfe; do
  mv "$LIB/$d" "$SHARE/wimmelo/$d"
  ln -s "../../share/wimmelo/$d" "$LIB/$d"
done
ln -s ../lib/wimmelo/wimmelo "$PKG/usr/bin/wimmelo"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$LIB/wimmelo" "$LIB/librsa.so"

# The desktop entry names the program and icon as the menus find them on the system.
sed -e 's|^Exec=.*|Exec=wimmelo|' -e 's|^Icon=.*|Icon=wimmelo|' -e '/^Path=/d' \
  src/app/wimmelo.desktop.in > "$SHARE/applications/wimmelo.desktop"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$SHARE/icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" assets/wimmelo_icon.svg -o "$SHARE/icons/hicolor/${size}x${size}/apps/wimmelo.png"
done
mkdir -p "$SHARE/icons/hicolor/scalable/apps"
cp assets/wimmelo_icon.svg "$SHARE/icons/hicolor/scalable/apps/wimmelo.svg"
cp packaging/de.ravelt_software.wimmelo.metainfo.xml "$SHARE/metainfo/"
cp packaging/copyright "$SHARE/doc/wimmelo/copyright"
gzip -9n -c packaging/changelog > "$SHARE/doc/wimmelo/changelog.gz"
mkdir -p "$SHARE/man/man1"
gzip -9n -c packaging/wimmelo.1 > "$SHARE/man/man1/wimmelo.1.gz"

find "$PKG" -type d -exec chmod 0755 {} +
find "$PKG" -type f -exec chmod 0644 {} +
chmod 0755 "$LIB/wimmelo"

# Libraries the program links, as Debian names their packages; librsa comes along.
mkdir -p "$STAGE/shlibs/debian"
printf 'Source: wimmelo\n\nPackage: wimmelo\nArchitecture: amd64\n' > "$STAGE/shlibs/debian/control"
SHLIBS=$(cd "$STAGE/shlibs" && dpkg-shlibdeps -O -l"$LIB" -e"$LIB/wimmelo" -e"$LIB/librsa.so" 2>/dev/null |
         sed -n 's/^shlibs:Depends=//p')
# Loaded at run time rather than linked: the window system, the sound path, the fonts,
# the printer dialog's CUPS client and the German texts of the standard dialogs.
RUNTIME="gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-dejavu-core, libcups2"
RECOMMENDS="fonts-dejavu-extra, gstreamer1.0-pulseaudio, qt6-translations-l10n, qt6-qpa-plugins, cups-client"
mkdir -p "$PKG/DEBIAN"
sed -e "s|@VERSION@|$VERSION|" -e "s|@SIZE@|$(du -sk --exclude=DEBIAN "$PKG" | cut -f1)|" \
    -e "s|@DEPENDS@|${SHLIBS:+$SHLIBS, }$RUNTIME|" -e "s|@RECOMMENDS@|$RECOMMENDS|" \
    packaging/control.in > "$PKG/DEBIAN/control"
fakeroot dpkg-deb --build --root-owner-group -Zxz "$PKG" "$DEB" >/dev/null

{
  # Its hints would stand before the package's path on standard output.
  desktop-file-validate "$SHARE/applications/wimmelo.desktop" >&2
  appstreamcli validate --no-net "$SHARE/metainfo/de.ravelt_software.wimmelo.metainfo.xml" >&2
  lintian --fail-on error "$DEB" >&2
}
echo "$DEB"
