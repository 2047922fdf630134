#!/usr/bin/env bash
# minimised.sh MUSICSHOW SWAP_LOG DEMO_SHOW DEMO_ARCHIVE: the demo show with a playlist of three short tones, in a
# window under a window manager (openbox) on the current (virtual) screen, its sound written to a file
# by SDL's disk driver. Minimised, it must draw nothing while its music goes on through the playlist;
# brought back, it draws again.
set -euo pipefail
program=$1 module=$2 demo_archive=$4
work=$(mktemp -d)
pid= wm=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; [ -n "$wm" ] && kill $wm 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
source "$(dirname "$0")/../lib/user.sh"
caption=https://musicshow.example.org/

preload=$module
asan=$(ldd "$program" | awk '/libasan/ { print $3 }')
[ -z "$asan" ] || preload="$asan $module"

# The show: three tones of 1.5 s (300, 600 and 900 Hz) with half a second before the first.
mkdir -p "$work/show"
cp -r "$demo_archive" "$work/show/Brisalta.vfs"
for n in 1 2 3; do sox -n -r 44100 -c 2 "$work/show/tone$n.wav" synth 1.5 sine $((300 * n)) vol 0.5; done
sed -i -e 's/^\( *autoSecPause *\)[0-9.]*/\10.5/' -e '/soundFile/d' \
  -e 's/^\( *audioFiles\)$/\1\n    {\n        soundFile "tone1.wav"\n        soundFile "tone2.wav"\n        soundFile "tone3.wav"/' \
  -e '/audioFiles/{n;/^ *{ *$/d}' "$work/show/Brisalta.vfs/musicshow.txt"
grep -q 'soundFile "tone3.wav"' "$work/show/Brisalta.vfs/musicshow.txt" || fail "the playlist was not replaced"

openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep window >/dev/null && break; sleep 0.1; done

swaps() { wc -l <"$work/swaps"; }
audio_bytes() { stat -c %s "$work/audio.raw"; }
cd "$work/show"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw SWAP_LOG=$work/swaps LD_PRELOAD=$preload \
  "$program" --windowed --size 320x240 2>"$work/stderr" &
pid=$!
window=$(wait_for_window "$caption") || fail "no show window"
for _ in $(seq 300); do [ -s "$work/swaps" ] && break; sleep 0.1; done
[ -s "$work/swaps" ] || fail "the show never drew"

xdotool windowminimize "$window"
for _ in $(seq 100); do xwininfo -id "$window" | grep IsUnMapped >/dev/null && break; sleep 0.1; done
xwininfo -id "$window" | grep IsUnMapped >/dev/null || fail "the window manager did not minimise the window"
sleep 0.5
drawn=$(swaps) heard_from=$(audio_bytes)
sleep 6
[ "$(swaps)" = "$drawn" ] || fail "$(($(swaps) - drawn)) frames were drawn while the window was minimised"
heard_to=$(audio_bytes)

# The tones heard while minimised, a quarter of a second at a time: each tone's frequency rounded to 300 Hz.
# head first: a tail cut off by its early end (SIGPIPE) would fail the pipeline.
head -c "$heard_to" "$work/audio.raw" | tail -c +$((heard_from + 1)) >"$work/minimised.raw"
# The stretch is as long as the sound the disk driver wrote meanwhile (a busy machine writes it late).
seconds=$(awk -v bytes="$((heard_to - heard_from))" 'BEGIN { printf "%.2f", bytes / (44100 * 8) - 0.25 }')
tones=$(for start in $(seq 0 0.25 "$seconds"); do
  { sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$work/minimised.raw" -n remix 1 trim "$start" 0.25 stat 2>&1 || true; } |
    awk '/RMS *amplitude/ { rms = $3 } /Rough *frequency/ { f = $3 } END { if (rms > 0.1) print int((f + 150) / 300) * 300 }'
done | uniq | tr '\n' ' ')
echo "tones while minimised, in order: $tones"
# Each track after the one before, from the first tone heard: the playlist went on by itself.
case " $tones" in
" 300 600"* | " 600 900"* | " 900 300"*) ;;
*) fail "the music did not go on to the next track while minimised (heard: $tones)" ;;
esac

xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
sleep 3
[ "$(swaps)" -gt $((drawn + 30)) ] || fail "the show did not draw again once the window was back"
kill -TERM "$pid"
expect_exit 0
