#!/usr/bin/env bash
# How long two of showtool's commands take on this machine: "showtool preview" of the demo show with
# its cameras and timeline (the whole command, start-up and the offline play of the tracks counted
# in), and "showtool pack" of 80 MB of pictures, which it stores as they are, against the same bytes
# under a name it deflates. Needs a built tree ($BUILD_DIR or build/) with the demo show, and Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$here/build}
showtool=$build/tools/showtool/showtool
if [ -z "${SHOWTOOL_ON_XVFB:-}" ]; then
    SHOWTOOL_ON_XVFB=1 exec "$here/scripts/with-xvfb" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds() { # command...
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    local ms=$(((end - start) / 1000000))
    printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}
echo "preview of the demo (--cameras --timeline): $(seconds "$showtool" preview --cameras --timeline \
    "$build/demo-show" "$work/sheet.png") s"
# Random bytes stand for photos: a JPEG's entropy-coded data does not deflate either.
mkdir -p "$work/stored/Pictures" "$work/deflated/Pictures"
for i in $(seq -w 0 39); do
    head -c 2000000 /dev/urandom >"$work/stored/Pictures/$i.jpg"
    cp "$work/stored/Pictures/$i.jpg" "$work/deflated/Pictures/$i.bin"
done
for kind in stored deflated; do
    echo "pack of 40 x 2 MB, $kind: $(seconds "$showtool" pack "$work/$kind" "$work/$kind.vfs") s," \
        "$(stat -c %s "$work/$kind.vfs") bytes"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
