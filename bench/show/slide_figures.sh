#!/usr/bin/env bash
# slide_figures.sh BUILD OUT: the slide show's start-up figures, on the current display. Runs the real
# program with the OpenGL counting wrapper (bench/glcount) on the demo show as a folder archive with
# 2, 200 and 1,000 of the demo's 1024x768 pictures, 1,000 photos of 4000x3000 (one file, linked), and
# 12 pictures asked for as numSlidePics 2000000000; writes slides.NAME.RUN.txt (the wrapper's lines:
# the first buffer swaps, peak memory) into OUT, for SLIDE_REPETITIONS runs (3 unless set) of each
# show, one show after the other in each round, so that every show meets the same load.
set -euo pipefail
build=$1 out=$2
seconds=${SLIDE_SECONDS:-8}
repetitions=${SLIDE_REPETITIONS:-3}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT

# stage NAME PICTURES ASKED: a show folder whose archive holds PICTURES demo pictures and asks for ASKED.
stage() {
    local show=$work/$1
    mkdir -p "$show/Brisalta.vfs"
    cp -r "$build/demo-archive/." "$show/Brisalta.vfs/"
    rm -rf "$show/Brisalta.vfs/Pictures"
    "$build/tools/demo/demo_assets" "$show/Brisalta.vfs" "$2" >/dev/null
    sed -i "s/^\( *numSlidePics *\)[0-9]*/\1$3/" "$show/Brisalta.vfs/musicshow.txt"
    cp "$build/demo-show"/*.mod "$build/demo-show"/*.ogg "$show/"
}

# run NAME RUN
run() {
    (cd "$work/$1" && GLCOUNT_OUT=$out/slides.$1.$2.txt LD_PRELOAD=$build/bench/libglcount.so \
        SDL_AUDIODRIVER=dummy exec "$build/src/show/musicshow" 2>"$work/stderr") &
    pid=$!
    sleep "$seconds"
    kill -TERM "$pid" 2>/dev/null || true # a show that ended early is reported by the wait
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || { echo "slide_figures: the show failed; its messages:" >&2; cat "$work/stderr" >&2; exit 1; }
    pid=
}

stage p2 2 2
stage p200 200 200
stage p1000 1000 1000
stage asked2e9 12 2000000000
stage photos1000 2 1000
rm -f "$work/photos1000/Brisalta.vfs/Pictures/"*
convert -size 4000x3000 plasma:fractal -quality 90 "$work/photo.jpg"
for i in $(seq 0 999); do ln "$work/photo.jpg" "$(printf "%s/photos1000/Brisalta.vfs/Pictures/%03d.jpg" "$work" "$i")"; done
for round in $(seq "$repetitions"); do
    for name in ${SLIDE_CASES:-p2 p200 p1000 asked2e9 photos1000}; do
        echo "bench: slide show start-up, $name, run $round" >&2
        run "$name" "$round"
    done
done
