#!/usr/bin/env bash
# Installs what is missing, builds a Release build for /usr into
# out/package and makes the Debian package
# out/package/voidrake_<version>_<arch>.deb with CPack, its Depends worked
# out from the shared libraries the programs link (dpkg-shlibdeps). Then
# checks it: lintian on the .deb (errors fail, and so does any tag about the
# machine-readable copyright; other warnings are listed), and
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
# Errors fail the package; warnings and notes are shown. The machine-readable
# copyright must pass clean: any tag about it, even a note, fails too.
report=$(lintian --info --display-info "$deb") || { echo "$report"; echo "lintian found errors in $deb"; exit 1; }
echo "$report"
if grep -E '^[EWIPX]: voidrake[^:]*: [^ ]*(copyright|dep5|licen[cs]e)' <<<"$report"; then
    echo "lintian finds fault with the copyright file of $deb"
    exit 1
fi

echo "=== the installed menu entry and metainfo"
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
version=$(dpkg-deb --field "$deb" Version)
maintainer=$(dpkg-deb --field "$deb" Maintainer)
files=$check/voidrake-$version
mkdir -p "$files"
dpkg-deb -x "$deb" "$files"
desktop-file-validate "$files"/usr/share/applications/voidrake.desktop
appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml

echo "=== the man pages, as man reads them from the package"
for page in "$files"/usr/share/man/man*/*.gz; do
    name=$(basename "$page" | sed 's/\.[0-9]\.gz$//')
    warnings=$(MANWIDTH=80 man --warnings -M "$files"/usr/share/man "$name" 2>&1 > /dev/null) ||
        { echo "man $name fails"; exit 1; }
    [ -z "$warnings" ] || { echo "man $name warns: $warnings"; exit 1; }
    echo "man $name: $(MANWIDTH=80 man -M "$files"/usr/share/man "$name" 2>/dev/null | sed -n 4p | sed 's/^ *//')"
done

echo "=== the machine-readable copyright"
# lintian checks the machine-readable form of a copyright file only in a
# source package: the package's files, with a debian/ folder round its
# copyright, make one for the check, and any tag about the copyright fails.
mkdir -p "$files"/debian/source
cp "$files"/usr/share/doc/voidrake/copyright "$files"/debian/copyright
echo "3.0 (native)" > "$files"/debian/source/format
{
    echo "Source: voidrake"
    echo "Section: games"
    echo "Priority: optional"
    echo "Maintainer: $maintainer"
    echo "Build-Depends: debhelper-compat (= 13)"
    echo "Standards-Version: 4.6.2"
    echo "Rules-Requires-Root: no"
    echo
    echo "Package: voidrake"
    echo "Architecture: any"
    echo 'Depends: ${misc:Depends}'
    echo "Description: the files of the voidrake package, for lintian's copyright check"
    echo " Made by tools/package.sh and thrown away after the check."
} > "$files"/debian/control
printf 'voidrake (%s) unstable; urgency=medium\n\n  * Release.\n\n -- %s  %s\n' \
    "$version" "$maintainer" "$(date -R -u -d @0)" > "$files"/debian/changelog
printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' > "$files"/debian/rules
chmod +x "$files"/debian/rules
(cd "$check" && dpkg-source --build "voidrake-$version" > /dev/null)
source_report=$(lintian "$check/voidrake_$version.dsc" 2>&1 || true)
if grep -E '^[EWIPX]: voidrake[^:]*: [^ ]*(copyright|dep5|licen[cs]e)' <<<"$source_report"; then
    echo "lintian finds fault with the copyright file of $deb"
    exit 1
fi
echo "lintian finds no fault with the copyright"
echo "Made $deb"
