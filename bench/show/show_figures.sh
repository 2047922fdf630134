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
#   drawn.txt, hidden.txt   60 s of the running show at its default pace (the display's, 60 a second
#                  under Xvfb), with its scene drawn and not drawn: CPU time, frames, OpenGL calls and
#                  redundant state changes per frame, frame times after the start-up
#   drawn30.txt, unpaced.txt   the same with --fps 30 and with --fps 0
#   projectm.txt   the same 60 s figures of projectM's SDL visualiser, when it is installed
#   mpv.txt        the CPU time of mpv playing the show's first module with its pictures as a slide show
# SHOW_PARTS (default "startup running") chooses the parts to run.
set -euo pipefail
build=$(cd "$1" && pwd) out=$(cd "$2" && pwd)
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

# run FOLDER SECONDS RESULT [OPTION...]: the program in FOLDER for SECONDS, then told to quit as the
# window system would; the counting wrapper writes RESULT as it exits.
run() {
    local folder=$1 length=$2 result=$3
    shift 3
    (cd "$work/$folder" && GLCOUNT_OUT=$result LD_PRELOAD=$build/bench/libglcount.so SDL_AUDIODRIVER=dummy exec \
        "$build/src/show/musicshow" --log "$work/musicshow.log" "$@" 2>"$work/stderr") &
    pid=$!
    sleep "$length"
    "$here/resident.py" "$pid" >"${result%.txt}.resident.txt"
    kill -TERM "$pid"
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" || { echo "show_figures: the show failed; its messages:" >&2; cat "$work/stderr" >&2; exit 1; }
    pid=
}

parts=${SHOW_PARTS:-startup running}
if [[ " $parts " == *" startup "* ]]; then
    for n in 1 2 3; do
        echo "bench: show start-up $n" >&2
        run show 12 "$out/startup.$n.txt"
        [ "$n" = 2 ] && "$build/bench/bench_decode_jpegs" "$work/stage/Pictures" 5 >"$out/decode.txt"
    done
    echo "bench: show start-up with no pictures" >&2
    run none 12 "$out/startup.none.txt"
fi
[[ " $parts " == *" running "* ]] || exit 0
echo "bench: show running ${seconds} s, scene drawn" >&2
run show "$seconds" "$out/drawn.txt"
echo "bench: show running ${seconds} s, scene drawn, --fps 30" >&2
run show "$seconds" "$out/drawn30.txt" --fps 30
echo "bench: show running ${seconds} s, scene drawn, --fps 0" >&2
run show "$seconds" "$out/unpaced.txt" --fps 0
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

# mpv playing the show's first module with the same pictures as a slide show (6 s each, as the show's
# slideShowTime), in a window of the same size, drawing with OpenGL on the same software renderer; its
# audio output is mpv's null one, timed as a device is. Its CPU time is read from /proc before it is
# told to quit.
if command -v mpv >/dev/null; then
    echo "bench: mpv running ${seconds} s" >&2
    module=$(ls "$build/demo-show"/*.mod | head -n 1)
    (cd "$work/stage/Pictures" && exec mpv --no-config --msg-level=all=error --ao=null --vo=gpu --gpu-sw \
        --geometry=1024x768 --image-display-duration=6 --loop-playlist=inf --audio-file="$module" ./*.jpg \
        >"$work/stderr" 2>&1) &
    pid=$!
    sleep "$seconds"
    ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    kill -TERM "$pid"
    wait "$pid" || true
    pid=
    awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v wall="$seconds" \
        'BEGIN { printf "cpu_seconds %.3f\nwall_seconds %.3f\n", t / hz, wall }' >"$out/mpv.txt"
fi
