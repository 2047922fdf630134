#!/usr/bin/env bash
# debian_package.sh BUILD VERSION: CPack makes musicshow_VERSION_ARCH.deb from the build; it holds the
# installed tree under /usr, depends on the run-time libraries (read from the binaries), on a font and
# on libGL, on nothing of the build, recommends the X core fonts of the message boxes, suggests ffmpeg,
# and lintian finds no error in it.
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
deb=$work/musicshow_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"

[ "$(dpkg-deb -f "$deb" Package)" = musicshow ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-dejavu-core libgl1 libsdl2-2.0-0 libsdl2-image-2.0-0 libopenmpt0 libsndfile1 libphysfs1 \
  libfftw3-single3 libzip4 libjpeg62-turbo libc6; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
! grep -qE -- '-dev|cmake|gtest|gmock|clang|ninja' <<<"$depends" || fail "Depends names the build: $depends"

[ "$(dpkg-deb -f "$deb" Suggests)" = ffmpeg ] || fail "showtool render's ffmpeg is not suggested"
[ "$(dpkg-deb -f "$deb" Recommends)" = xfonts-base ] || fail "the message boxes' X core fonts are not recommended"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
for f in ./usr/bin/musicshow ./usr/bin/showtool ./usr/share/musicshow/demo/Brisalta.vfs \
  ./usr/share/applications/musicshow.desktop ./usr/share/man/man1/showtool.1.gz \
  ./usr/share/man/man5/musicshow-show.5.gz ./usr/share/mime/packages/musicshow.xml; do
  grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/musicshow.desktop \
  | grep -qx 'Exec=musicshow --fullscreen-desktop --default /usr/share/musicshow/demo %U' || fail "the packaged entry does not start /usr's demo"

lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
cat "$work/lintian"
echo "PASS: $(basename "$deb")"
