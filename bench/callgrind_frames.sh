#!/usr/bin/env bash
# callgrind_frames.sh BENCHMARK RESULT: the instructions of each frame that BENCHMARK --frame-work marks,
# which a busy machine does not change. Runs it under callgrind with llvmpipe drawing on the main
# thread (LP_NUM_THREADS=0), so that a frame's count holds all of its drawing; the program dumps each
# frame under its kind. Writes RESULT: a line "KIND INSTRUCTIONS" for each frame in order. Needs
# valgrind and the current display.
set -euo pipefail
program=$1 result=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

LP_NUM_THREADS=0 SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --separate-threads=yes --dump-instr=no \
    --callgrind-out-file="$work/frames" "$program" --frame-work >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; exit 1; }

# The dumps of the main thread are frames.N-01, N counting the frames from 1.
: >"$result"
count=$(find "$work" -name 'frames.*-01' | wc -l)
for ((n = 1; n <= count; n++)); do
    awk '/^desc: Trigger: Client Request: / { kind = $NF } /^totals: / { total = $2 }
         END { print kind, total }' "$work/frames.$n-01" >>"$result"
done
