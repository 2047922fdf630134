#!/usr/bin/env bash
# show_figures.sh BUILD OUT: the whole-program figures of scripts/bench, on the current display. Makes a
# demo show with 50 pictures (and a copy whose scene meshes are all hidden), runs the real program with
# the OpenGL counting wrapper (bench/glcount) and writes what it saw as "key value" lines into OUT:
#   startup.N.txt  three start-ups, each run 12 s: time of the first buffer swaps, peak memory, texel
#                  bytes handed to OpenGL and kept by the driver
#   startup.none.txt  one start-up of the same show with no pictures (numSlidePics 0): the fixed cost
#   *.resident.txt beside each of the program's runs: its resident memory by kind of mapping, taken just
#                  before it is told to quit (bench/show/resident.py)
#   decode.txt     libjpeg-turbo alone decoding the 50 pictures (median of 5), run between start-ups
#   drawn.txt, hidden.txt   60 s of the running show, with its scene drawn and not drawn: CPU time,
#                  frames, OpenGL calls and redundant state changes per frame, frame time
#   projectm.txt   the same 60 s figures of projectM's SDL visualiser, when it is installed
set -euo pipefail
build=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
seconds=${SHOW_SECONDS:-60}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT

# slides N: the show's configuration asks for N pictures.
slides() { sed -i "s/^\( *numSlidePics *\)[0-9]*/\1$1/" "$work/stage/musicshow.txt"; }
# The demo show's archive content with 50 pictures, packed as the build packs it, once asking for none.
mkdir -p "$work/stage" "$work/show" "$work/hidden" "$work/none"
cp -r "$build/demo-archive/." "$work/stage/"
"$build/tools/demo/demo_assets" "$work/stage" 50 >/dev/null
slides 0
"$build/tools/showtool/showtool" pack "$work/stage" "$work/none/Brisalta.vfs" >/dev/null
slides 50
"$build/tools/showtool/showtool" pack "$work/stage" "$work/show/Brisalta.vfs" >/dev/null
"$build/bench/bench_hidden_scene" "$work/stage/scene.kvf"
"$build/tools/showtool/showtool" pack "$work/stage" "$work/hidden/Brisalta.vfs" >/dev/null
for folder in show hidden none; do
    cp "$build/demo-show"/*.mod "$build/demo-show"/*.ogg "$work/$folder/"
done
du -b "$work/stage/Pictures" | awk '{ print "picture_file_bytes", $1 }' >"$out/pictures.txt"

# run FOLDER SECONDS RESULT: the program in FOLDER for SECONDS, then told to quit as the window
# system would; the counting wrapper writes RESULT as it exits.
run() {
    (cd "$work/$1" && GLCOUNT_OUT=$3 LD_PRELOAD=$build/bench/libglcount.so SDL_AUDIODRIVER=dummy exec \
        "$build/src/show/musicshow" --log "$work/musicshow.log" 2>"$work/stderr") &
    pid=$!
    sleep "$2"
    "$here/resident.py" "$pid" >"${3%.txt}.resident.txt"
    kill -TERM "$pid"
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || { echo "show_figures: the show failed; its messages:" >&2; cat "$work/stderr" >&2; exit 1; }
    pid=
}

for n in 1 2 3; do
    echo "bench: show start-up $n" >&2
    run show 12 "$out/startup.$n.txt"
    [ "$n" = 2 ] && "$build/bench/bench_decode_jpegs" "$work/stage/Pictures" 5 >"$out/decode.txt"
done
echo "bench: show start-up with no pictures" >&2
run none 12 "$out/startup.none.txt"
echo "bench: show running ${seconds} s, scene drawn" >&2
run show "$seconds" "$out/drawn.txt"
echo "bench: show running ${seconds} s, scene not drawn" >&2
run hidden "$seconds" "$out/hidden.txt"

# A visualiser Debian packages (projectm-sdl), drawing at the same size for the same time: its own
# presets, its frame rate capped at 60, its capture device SDL's dummy one, which records silence.
# It answers the quit request with exit status 1, so only its counts tell whether it ran.
if command -v projectMSDL >/dev/null; then
    echo "bench: projectM running ${seconds} s" >&2
    mkdir -p "$work/projectm/.projectM"
    sed -e 's/^\(FPS *= *\)[0-9]*/\160/' -e 's/^\(Window Width *= *\)[0-9]*/\11024/' \
        -e 's/^\(Window Height *= *\)[0-9]*/\1768/' /usr/share/projectM/config.inp \
        >"$work/projectm/.projectM/config.inp"
    (cd "$work/projectm" && HOME=$work/projectm GLCOUNT_OUT=$out/projectm.txt \
        LD_PRELOAD=$build/bench/libglcount.so SDL_AUDIODRIVER=dummy exec projectMSDL >"$work/stderr" 2>&1) &
    pid=$!
    sleep "$seconds"
    kill -TERM "$pid"
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || true
    pid=
    [ -s "$out/projectm.txt" ] || { echo "show_figures: projectM did not run; its messages:" >&2; cat "$work/stderr" >&2; }
fi
