#!/usr/bin/env bash
# Installs what is missing, builds a Release build for /usr into
# out/package and makes the Debian package
# out/package/voidrake_<version>_<arch>.deb with CPack, its Depends worked
# out from the shared libraries the programs link (dpkg-shlibdeps). Then
# checks it: lintian on the .deb (errors fail, warnings are listed), and
# desktop-file-validate and appstreamcli validate on the files it installs.
# Run from anywhere: bash tools/package.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/packages.sh
ensure_packages "${VOIDRAKE_PACKAGE_TOOLS[@]}"

dir=out/package
# Debian's own compiler and linker flags, with every hardening feature.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
cmake --build "$dir" -j"$(nproc)"
rm -f "$dir"/voidrake_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(ls "$dir"/voidrake_*.deb)
echo "=== $deb"
dpkg-deb --field "$deb"

echo "=== lintian"
# Errors fail the package; warnings and notes are shown.
lintian --info --display-info "$deb" || { echo "lintian found errors in $deb"; exit 1; }

echo "=== the installed menu entry and metainfo"
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
dpkg-deb -x "$deb" "$files"
desktop-file-validate "$files"/usr/share/applications/voidrake.desktop
appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml
echo "Made $deb"
