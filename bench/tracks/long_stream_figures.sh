#!/usr/bin/env bash
# long_stream_figures.sh BUILD OUT: memory against a stream's length. Makes the demo show with one track,
# a 44.1 kHz stereo 16-bit WAV of 1 minute and then of 2 hours (1.27 GB), and measures the peak resident
# memory (VmHWM) of musicshow playing it for 20 s, of showtool check judging the show and of showtool syncs
# playing the 1-minute track through. Writes "key value" lines into OUT/long_stream.txt. A stream is
# decoded from disk as it plays, so the two shows' peaks should differ by far less than 50 MiB.
set -euo pipefail
build=$1 out=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
peak() { awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$1/status"; }

# show NAME SECONDS: a copy of the demo show whose playlist is the WAV NAME.wav alone, started at once.
show() {
    mkdir -p "$work/$1"
    cp -r "$build/demo-archive" "$work/$1/Brisalta.vfs"
    sox -n -r 44100 -c 2 -b 16 "$work/$1/$1.wav" synth "$2" sine 440 vol 0.3
    sed -i 's/^\( *autoSecPause *\)[0-9.]*/\10.5/' "$work/$1/Brisalta.vfs/musicshow.txt"
    awk -v track="$1.wav" '/soundFile/ { next } { print } /audioFiles/ { want = 1 }
        want && /\{/ { print "        soundFile \"" track "\""; want = 0 }' \
        "$work/$1/Brisalta.vfs/musicshow.txt" >"$work/config"
    mv "$work/config" "$work/$1/Brisalta.vfs/musicshow.txt"
}

measure() {
    local name=$1
    (cd "$work/$name" && SDL_AUDIODRIVER=dummy exec "$build/src/show/musicshow" --windowed 2>"$work/stderr") &
    pid=$!
    sleep 20
    kill -0 "$pid" 2>/dev/null || { echo "long_stream_figures: the show ended:" >&2; cat "$work/stderr" >&2; exit 1; }
    echo "musicshow_peak_mib_$name $(peak "$pid")"
    kill -TERM "$pid"
    wait "$pid" || true
    pid=
    /usr/bin/time -f "check_peak_mib_$name %M" "$build/tools/showtool/showtool" check "$work/$name" \
        >/dev/null 2>"$work/time" || true
    awk '/check_peak/ { print $1, int($2 / 1024) }' "$work/time"
}

show minute 60
show hours 7200
{
    echo "stream_bytes_minute $(stat -c %s "$work/minute/minute.wav")"
    echo "stream_bytes_hours $(stat -c %s "$work/hours/hours.wav")"
    measure minute
    measure hours
    (cd "$work/minute" && /usr/bin/time -f "syncs_peak_mib_minute %M" "$build/tools/showtool/showtool" syncs \
        minute.wav >/dev/null 2>"$work/time") || true
    awk '/syncs_peak/ { print $1, int($2 / 1024) }' "$work/time"
} >"$out/long_stream.txt"
cat "$out/long_stream.txt"
