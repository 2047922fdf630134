#!/usr/bin/env bash
# slide_frame_work.sh BUILD OUT: the instructions of each frame of the slide show on the main thread,
# which a busy machine does not change. Runs `bench_slides --frame-work` under callgrind with llvmpipe
# drawing on the main thread (LP_NUM_THREADS=0), so that a frame's count holds all of its drawing, and
# writes slides.frame_work.txt into OUT: a line "KIND INSTRUCTIONS" for each frame in order, KIND
# being fade, idle or still. Needs valgrind and the current display.
set -euo pipefail
build=$1 out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

LP_NUM_THREADS=0 SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --separate-threads=yes --dump-instr=no \
    --callgrind-out-file="$work/frames" "$build/bench/bench_slides" --frame-work >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; exit 1; }

# The dumps of the main thread are frames.N-01, N counting the frames from 1.
: >"$out/slides.frame_work.txt"
count=$(find "$work" -name 'frames.*-01' | wc -l)
for ((n = 1; n <= count; n++)); do
    awk '/^desc: Trigger: Client Request: / { kind = $NF } /^totals: / { total = $2 }
         END { print kind, total }' "$work/frames.$n-01" >>"$out/slides.frame_work.txt"
done
