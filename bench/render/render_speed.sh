#!/usr/bin/env bash
# How fast "showtool render" turns the demo show into a file at 1024x768 on this machine's llvmpipe:
# 20 seconds at 25 frames per second, once as an MP4 through ffmpeg and once as PNG frames with a WAV.
# Prints the render's own summary lines (frames, seconds, frames per second). Needs a built tree
# ($BUILD_DIR or build/) with the demo show, and Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$here/build}
if [ -z "${RENDER_ON_XVFB:-}" ]; then
    RENDER_ON_XVFB=1 exec "$here/scripts/with-xvfb" "$0" "$@"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for output in "$out/demo.mp4" "$out/frame%05d.png"; do
    echo "${output##*/}: $("$build/tools/showtool/showtool" render "$build/demo-show" "$output" \
        --seconds 20 --fps 25 --size 1024x768 2>&1 | tail -n 1)"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
