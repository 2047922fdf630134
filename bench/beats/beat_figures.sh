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
    echo "2, 4, 8 or 16 rows of a pattern, and each tracker is scored at the level that fits it best. These"
    echo "levels cannot describe a beat of 3, 6 or 12 rows (a triple metre, or a shuffle): the columns"
    echo "\"3/6/12 rows too\" score the same beats with those levels added, apart from the target's measure."
    echo "\"its own beat or bar\" scores them at the beat and the bar that the module's author set (the row"
    echo "highlights of an Impulse Tracker file; \"-\" where the file says none), whichever fits better."
    echo "F-measure with a 70 ms tolerance between 5 and 55 s. \"aubio F\" is \`aubio beat\` with its defaults on"
    echo "the same WAV file, at its own best level. \"beats a bar\" is the metre the tracker found (3 or 4)."
    echo "Speed: the whole file decoded and tracked on one core (thread CPU time), on a machine shared with"
    echo "other work, so the speed figures are approximate. Modules shorter than 30 s (jingles) are left out."
    echo
    echo "| levels | median F | lowest F | tracks below 0.6 | aubio median F | aubio lowest F | tracks |"
    echo "|---|---|---|---|---|---|---|"
    echo "| 2, 4, 8, 16 rows (the target's measure) | $(value median_f) | $(value lowest_f) | $(value below_06) | $(value aubio_median_f) | $(value aubio_lowest_f) | $(value tracks) |"
    echo "| 2, 3, 4, 6, 8, 12, 16 rows | $(value triple_median_f) | $(value triple_lowest_f) | $(value triple_below_06) | $(value triple_aubio_median_f) | $(value triple_aubio_lowest_f) | $(value tracks) |"
    echo "| the module's own beat or bar | $(value own_median_f) | $(value own_lowest_f) | $(value own_below_06) | $(value own_aubio_median_f) | $(value own_aubio_lowest_f) | $(value own_tracks) |"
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
