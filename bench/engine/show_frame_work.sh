#!/usr/bin/env bash
# show_frame_work.sh BUILD OUT: the instructions of the show task's whole frame and of the minimal
# renderer's frame on the main thread (bench_show_frame --frame-work under callgrind,
# bench/callgrind_frames.sh), into OUT/show_frame.frame_work.txt: a line "KIND INSTRUCTIONS" for each
# frame in order, KIND being show or minimal.
set -euo pipefail
"$(dirname "$0")/../callgrind_frames.sh" "$1/bench/bench_show_frame" "$2/show_frame.frame_work.txt"
