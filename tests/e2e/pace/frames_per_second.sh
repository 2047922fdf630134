#!/usr/bin/env bash
# frames_per_second.sh MUSICSHOW SWAP_LOG DEMO_SHOW DEMO_ARCHIVE: runs the demo show in a small window on the current (virtual)
# screen, which has no vertical blank, with the swap-counting module loaded, at its default pace, at
# --fps 30 and at --fps 0, and checks how many frames a second each draws and what CPU time it takes.
set -euo pipefail
program=$1 module=$2 show=$3
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/stderr" >&2 2>/dev/null || true; exit 1; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# A program built with AddressSanitizer needs its runtime loaded before anything else.
preload=$module
asan=$(ldd "$program" | awk '/libasan/ { print $3 }')
[ -z "$asan" ] || preload="$asan $module"

settle=3 measured=4
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# run NAME ARGS...: the show for $settle s (loading, the first frames), then $measured s measured; ended
# as the window system ends it. Prints the frames a second and the CPU seconds a second of the
# measured part.
run() {
  local name=$1 start end code=0
  shift
  SWAP_LOG=$work/$name.swaps LD_PRELOAD=$preload "$program" --windowed --size 320x240 "$@" "$show" \
    2>"$work/stderr" &
  pid=$!
  sleep "$settle"
  kill -0 "$pid" 2>/dev/null || fail "$name: the show ended early"
  start=$(cpu_ticks "$pid")
  sleep "$measured"
  end=$(cpu_ticks "$pid")
  kill -TERM "$pid"
  wait "$pid" || code=$?
  pid=
  [ "$code" = 0 ] || fail "$name: exit code $code"
  [ -s "$work/$name.swaps" ] || fail "$name: no swap was logged"
  # The swaps of the last $measured seconds before the show ended: how many a second, and the median
  # time between two of them as a rate (other work on a shared machine makes some frames late; the
  # median still shows the pace).
  local window=$work/$name.window
  awk -v from="$(tail -n 1 "$work/$name.swaps")" -v span="$measured" 'BEGIN { from -= span } $1 > from' \
    "$work/$name.swaps" >"$window"
  awk -v span="$measured" 'END { printf "%.1f ", NR / span }' "$window"
  awk 'NR > 1 { print $1 - previous } { previous = $1 }' "$window" | sort -g |
    awk '{ d[NR] = $1 } END { printf "%.1f ", NR ? 1 / d[int((NR + 1) / 2)] : 0 }'
  awk -v t="$((end - start))" -v hz="$ticks" -v span="$measured" 'BEGIN { printf "%.3f\n", t / hz / span }'
}

read -r paced paced_median paced_cpu < <(run default)
read -r capped capped_median capped_cpu < <(run capped --fps 30)
read -r unpaced unpaced_median unpaced_cpu < <(run unpaced --fps 0)
echo "default: $paced frames/s (median frame: $paced_median a second), $paced_cpu CPU s/s;" \
  "--fps 30: $capped frames/s (median $capped_median), $capped_cpu CPU s/s;" \
  "--fps 0: $unpaced frames/s (median $unpaced_median), $unpaced_cpu CPU s/s; load $(cut -d' ' -f1 /proc/loadavg)"

# Half the frames: clearly less CPU time (the sound and the rest of the process do not halve).
above "$(awk -v a="$paced_cpu" 'BEGIN { print a * 0.8 }')" "$capped_cpu" ||
  fail "--fps 30 took $capped_cpu CPU s a second, not clearly less than the default's $paced_cpu"
# A window this small draws in a millisecond or two even in software: unpaced, far more than 60. The
# median frame says it on a busy machine too, where late frames bring the count down.
above "$unpaced_median" 90 ||
  fail "--fps 0 drew $unpaced frames a second (median frame: $unpaced_median a second): still paced?"
# Xvfb does not say its refresh rate, and its swaps do not wait: the show paces them to 60. Never more.
above 65 "$paced" && above 65 "$paced_median" ||
  fail "the default pace drew $paced frames a second (median frame: $paced_median a second), above 65"
above 33 "$capped" && above 33 "$capped_median" ||
  fail "--fps 30 drew $capped frames a second (median frame: $capped_median a second), above 33"
# How close the frames come to the pace is the machine's to allow: with more runnable threads than twice
# its processors, a thread that slept waits its turn for one, and some frames come late. Then the
# lowest rates checked are lower.
lowest=55 lowest_capped=27
load=$(cut -d' ' -f1 /proc/loadavg)
if above "$load" "$((2 * $(nproc)))"; then
  lowest=45 lowest_capped=24
  echo "the machine is overloaded (load average $load on $(nproc) processors): at least $lowest and $lowest_capped"
fi
above "$paced_median" "$lowest" ||
  fail "the default pace drew $paced frames a second (median frame: $paced_median a second), not $lowest to 65"
above "$capped_median" "$lowest_capped" ||
  fail "--fps 30 drew $capped frames a second (median frame: $capped_median a second), not $lowest_capped to 33"
