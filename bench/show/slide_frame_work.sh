#!/usr/bin/env bash
# slide_frame_work.sh BUILD OUT: the instructions of each frame of the slide show on the main thread
# (bench_slides --frame-work under callgrind, bench/callgrind_frames.sh), into OUT/slides.frame_work.txt:
# a line "KIND INSTRUCTIONS" for each frame in order, KIND being fade, idle or still.
set -euo pipefail
"$(dirname "$0")/../callgrind_frames.sh" "$1/bench/bench_slides" "$2/slides.frame_work.txt"
