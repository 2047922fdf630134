#!/usr/bin/env bash
# beat_figures.sh BUILD RESULTS: the beat tracker's figures of scripts/bench, written into the section
# <!-- bench:beats --> of RESULTS (bench/RESULTS.md). The modules of the demo's game package
# (tecnoballz-data) and of pingus-data are rendered to WAV and tracked from it, by showtool's tracker
# and by "aubio beat" with its defaults (bench_beats); the table lists every track.
set -euo pipefail
build=$(cd "$1" && pwd) results=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
modules=(/usr/share/games/tecnoballz/musics/*.mod /usr/share/games/pingus/data/music/*.it
    /usr/share/games/pingus/data/music/*.s3m)
echo "bench: beat tracking, ${#modules[@]} modules" >&2
"$build/bench/bench_beats" "$work" "${modules[@]}" >"$work/table.md" 2>"$work/stderr" ||
    { echo "beat_figures: bench_beats failed:" >&2; cat "$work/stderr" >&2; exit 1; }
value() { awk -v k="$1" '$1 == k { print $2 }' "$work/table.md"; }
{
    echo "<!-- bench:beats -->"
    echo "## Beat tracking: beats found in any sound file"
    echo
    echo "Ground truth from tracker modules (bench/beats, bench_beats): each module is rendered to WAV by"
    echo "the project's own libopenmpt decoder, and its rows begin at frames known exactly; a beat falls every"
    echo "2, 4, 8 or 16 rows of a pattern, and each tracker is scored at the level that fits it best."
    echo "F-measure with a 70 ms tolerance between 5 and 55 s. \"aubio F\" is \`aubio beat\` with its defaults on"
    echo "the same WAV file, at its own best level. Speed: the whole file decoded and tracked on one core"
    echo "(thread CPU time). Modules shorter than 30 s (jingles) are left out."
    echo
    echo "| | median F | lowest F | aubio median F | aubio lowest F | tracks |"
    echo "|---|---|---|---|---|---|"
    echo "| every track | $(value median_f) | $(value lowest_f) | $(value aubio_median_f) | $(value aubio_lowest_f) | $(value tracks) |"
    echo "| tracks whose rows can hold their beat | $(value regular_median_f) | $(value regular_lowest_f) | $(value regular_aubio_median_f) | $(value regular_aubio_lowest_f) | $(value regular_tracks) |"
    echo
    echo "Targets: median F >= 0.85, no track below 0.6; tracking >= 50x real time (slowest here:"
    echo "$(value slowest_x_real_time)x, median $(value median_x_real_time)x)."
    echo
    grep '^|' "$work/table.md"
    echo
    echo "Load average during the run: $(cut -d' ' -f1 /proc/loadavg)."
    echo "<!-- /bench:beats -->"
} >"$work/section.md"
python3 "$(dirname "$0")/../section.py" "$results" beats "$work/section.md"
