#!/usr/bin/env bash
# stream_sync_figures.sh BUILD RESULTS: the sync point to camera cut figures of a stream, written into
# the section <!-- bench:sync_stream --> of RESULTS (bench/RESULTS.md). The demo show playing its OGG
# stream alone, with a sync file of "at" lines on every second beat (showtool syncs --detect --every 2),
# played by bench_sync_delay for SYNC_SECONDS (60 unless set) with SDL's dummy audio driver, on the
# current display. Each cut is counted in swaps from the one after its sound began to play.
set -euo pipefail
build=$(cd "$1" && pwd) results=$2
seconds=${SYNC_SECONDS:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stage" "$work/show"
cp -r "$build/demo-archive/." "$work/stage/"
perl -0pi -e 's/audioFiles\s*\{[^}]*\}/audioFiles\n    {\n        soundFile "groove.ogg"\n    }/' "$work/stage/musicshow.txt"
sed -i 's/^\( *autoSecPause *\)[0-9.]*/\11.0/' "$work/stage/musicshow.txt"
{ echo "// every second beat"; "$build/tools/showtool/showtool" syncs --detect --every 2 "$build/demo-show/groove.ogg"; } \
    >"$work/stage/groove.sync.txt"
"$build/tools/showtool/showtool" pack "$work/stage" "$work/show/Brisalta.vfs" >/dev/null
cp "$build/demo-show/groove.ogg" "$work/show/"
echo "bench: a stream's sync points to camera cuts, ${seconds} s" >&2
(cd "$work/show" && SDL_AUDIODRIVER=dummy "$build/bench/bench_sync_delay" "$seconds" "$work/sync.txt") \
    2>"$work/stderr" || { echo "stream_sync_figures: the show failed; its messages:" >&2; cat "$work/stderr" >&2; exit 1; }
value() { awk -v k="$1" '$1 == k { print $2 }' "$work/sync.txt"; }
{
    echo "<!-- bench:sync_stream -->"
    echo "## A stream's sync points to camera cuts"
    echo
    echo "bench_sync_delay on a stream (bench/sync/stream_sync_figures.sh): the demo's OGG stream alone, its"
    echo "sync file \"at\" lines on every second beat found by \`showtool syncs --detect --every 2\`, ${seconds} s"
    echo "with SDL's dummy audio driver under Xvfb and llvmpipe, at the show's own pace. A time sync fires on"
    echo "its own frame; the delay runs from when the device began to play that frame to the return of the"
    echo "swap that first showed the new camera."
    echo
    echo "| points | unplaced | cuts without a point | points without a cut | frame ms (median) | delay ms median / min / max |"
    echo "|---|---|---|---|---|---|"
    echo "| $(value points) | $(value unplaced_points) | $(value unpaired_cuts) | $(value unshown_points) | $(value frame_ms_median) | $(value delay_ms_median) / $(value delay_ms_min) / $(value delay_ms_max) |"
    echo
    echo "Cuts by the swap that showed them (1: the first swap after the sound began, -1: the last before):"
    echo
    echo "| swap | cuts |"
    echo "|---|---|"
    awk '$1 == "swaps" { print "| " $2 " | " $3 " |" }' "$work/sync.txt"
    echo
    echo "On the swap of their sound +-1 (the last swap before it or the first after it, as for modules):"
    echo "$(awk '$1 == "swaps" { all += $3 }
        $1 == "swaps" && ($2 == -1 || $2 == 1) { near += $3 } END { print near + 0 " of " all + 0 }' "$work/sync.txt")."
    echo
    echo "Load average during the run: $(cut -d' ' -f1 /proc/loadavg)."
    echo "<!-- /bench:sync_stream -->"
} >"$work/section.md"
python3 "$(dirname "$0")/../section.py" "$results" sync_stream "$work/section.md"
