#!/usr/bin/env bash
# sync_figures.sh BUILD OUT: the audio sync point to camera cut figures of scripts/bench, on the
# current display. The demo show with every module's sync file replaced by one holding a point every
# eight rows (rows 4, 12, ... 60 of any order, so many cuts in a short run and none on a song's first
# row), played by bench_sync_delay for SYNC_SECONDS (90 unless set) with SDL's dummy audio driver,
# which takes each buffer as it is filled and asks for the next one buffer's length later, as a sound
# card does, without one. Writes sync.txt (figures) and sync.txt.points (every point) into OUT.
set -euo pipefail
build=$(cd "$1" && pwd) out=$(cd "$2" && pwd)
seconds=${SYNC_SECONDS:-90}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/stage" "$work/show"
cp -r "$build/demo-archive/." "$work/stage/"
for module in "$build/demo-show"/*.mod; do
    name=$(basename "$module" .mod)
    { echo "// A point every eight rows"; for row in 4 12 20 28 36 44 52 60; do echo "-1 $row"; done; } \
        >"$work/stage/$name.sync.txt"
done
"$build/tools/showtool/showtool" pack "$work/stage" "$work/show/Brisalta.vfs" >/dev/null
cp "$build/demo-show"/*.mod "$build/demo-show"/*.ogg "$work/show/"

echo "bench: sync points to camera cuts, ${seconds} s" >&2
(cd "$work/show" && SDL_AUDIODRIVER=dummy "$build/bench/bench_sync_delay" "$seconds" "$out/sync.txt") \
    2>"$work/stderr" || { echo "sync_figures: the show failed; its messages:" >&2; cat "$work/stderr" >&2; exit 1; }
# Other work on the machine makes frames uneven, which the delays follow; the load is kept beside them.
awk '{ print "load_average", $1 }' /proc/loadavg >>"$out/sync.txt"
