#!/usr/bin/env bash
# debian_package.sh BUILD VERSION: CPack makes the two packages, musicshow_VERSION_ARCH.deb (the player,
# the demo, their manuals, desktop entry, metainfo and completions) and musicshow-tools_VERSION_ARCH.deb
# (showtool, its manual and completions). Each holds its part of the installed tree under /usr and
# nothing of the other's; the player depends on its run-time libraries and none of the tool's (Assimp,
# libzip); both depend on nothing of the build; the metainfo validates; lintian finds no error; and the
# two install together (apt resolves their dependencies on this system) and purge without a trace.
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
arch=$(dpkg --print-architecture)
player=$work/musicshow_${version}_$arch.deb tools=$work/musicshow-tools_${version}_$arch.deb
for deb in "$player" "$tools"; do
  [ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): version"
  ! dpkg-deb -f "$deb" Depends | grep -qE -- '-dev|cmake|gtest|gmock|clang|ninja' || fail "$(basename "$deb") depends on the build"
  dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' >"$deb.contents"
done
[ "$(dpkg-deb -f "$player" Package)" = musicshow ] || fail "the player's package name"
[ "$(dpkg-deb -f "$tools" Package)" = musicshow-tools ] || fail "the tools' package name"

has() { grep -qE "(^|, )$2( |,|$)" <<<"$(dpkg-deb -f "$1" "${3:-Depends}")"; }
for needed in fonts-dejavu-core libgl1 libsdl2-2.0-0 libopenmpt0 libsndfile1 libphysfs1 libfftw3-single3 \
  libjpeg62-turbo libsystemd0 libc6; do
  has "$player" "$needed" || fail "the player does not depend on $needed: $(dpkg-deb -f "$player" Depends)"
done
for tools_only in libzip4 libassimp5; do
  ! has "$player" "$tools_only" || fail "the player pulls $tools_only in"
  has "$tools" "$tools_only" || fail "the tools do not depend on $tools_only: $(dpkg-deb -f "$tools" Depends)"
done
has "$player" xfonts-base Recommends || fail "the message boxes' X core fonts are not recommended"
has "$player" libdecor-0-plugin-1-cairo Recommends || fail "no libdecor plugin is recommended for Wayland"
has "$tools" musicshow Recommends || fail "the tools do not recommend the player"
has "$tools" ffmpeg Suggests || fail "showtool render's ffmpeg is not suggested"

for f in ./usr/bin/musicshow ./usr/share/musicshow/demo/Brisalta.vfs ./usr/share/applications/musicshow.desktop \
  ./usr/share/man/man1/musicshow.1.gz ./usr/share/man/man5/musicshow-show.5.gz \
  ./usr/share/metainfo/org.example.musicshow.metainfo.xml ./usr/share/bash-completion/completions/musicshow \
  ./usr/share/zsh/vendor-completions/_musicshow ./usr/share/doc/musicshow/copyright \
  ./usr/share/mime/packages/musicshow.xml; do
  grep -qx "$f" "$player.contents" || fail "the player's package lacks $f"
done
for f in ./usr/bin/showtool ./usr/share/man/man1/showtool.1.gz ./usr/share/bash-completion/completions/showtool \
  ./usr/share/zsh/vendor-completions/_showtool ./usr/share/doc/musicshow-tools/copyright; do
  grep -qx "$f" "$tools.contents" || fail "the tools' package lacks $f"
done
shared=$(comm -12 <(sort "$player.contents") <(sort "$tools.contents"))
[ -z "$shared" ] || fail "both packages hold: $shared"

dpkg-deb --fsys-tarfile "$player" | tar -xO ./usr/share/applications/musicshow.desktop \
  | grep -qx 'Exec=musicshow --fullscreen-desktop --default /usr/share/musicshow/demo %U' || fail "the packaged entry does not start /usr's demo"
dpkg-deb --fsys-tarfile "$player" | tar -xO ./usr/share/metainfo/org.example.musicshow.metainfo.xml >"$work/metainfo.xml"
grep -q "<release version=\"$version\"" "$work/metainfo.xml" || fail "the metainfo names another release than $version"
appstreamcli validate --no-net "$work/metainfo.xml" >"$work/appstream" 2>&1 || fail "appstreamcli: $(cat "$work/appstream")"

lintian --fail-on error,warning "$player" "$tools" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
cat "$work/lintian"

# Installable here: apt finds every dependency of the two (a simulation changes nothing).
apt-get install --simulate "$player" "$tools" >"$work/apt" 2>&1 || fail "apt cannot install them: $(cat "$work/apt")"
# Installed into a tree of their own and purged: nothing is left but the folders that were there.
root=$work/root admin=$work/admin
mkdir -p "$root" "$admin/updates" "$admin/info"
touch "$admin/status" "$admin/available"
dpkg_here() { dpkg --root="$root" --admindir="$admin" --force-depends --force-script-chrootless "$@" >>"$work/dpkg" 2>&1; }
dpkg_here --install "$player" "$tools" || fail "dpkg --install: $(cat "$work/dpkg")"
[ -x "$root/usr/bin/musicshow" ] && [ -x "$root/usr/bin/showtool" ] || fail "the programs were not installed"
[ "$(dpkg-query --admindir="$admin" -W -f '${Status}' musicshow-tools)" = "install ok installed" ] ||
  fail "the tools are not installed: $(cat "$work/dpkg")"
dpkg_here --purge musicshow-tools musicshow || fail "dpkg --purge: $(cat "$work/dpkg")"
left=$(find "$root" -type f)
[ -z "$left" ] || fail "the purge left: $left"
! dpkg-query --admindir="$admin" -W musicshow musicshow-tools >/dev/null 2>&1 || fail "the packages are still known after the purge"
echo "PASS: $(basename "$player") $(basename "$tools")"
