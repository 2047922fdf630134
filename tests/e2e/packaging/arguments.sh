#!/usr/bin/env bash
# arguments.sh MUSICSHOW VERSION: the command line's answers that need no display: help and version
# on standard output with 0, and every error on standard error with its exit code, before any window.
set -euo pipefail
program=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expected exit code | stdout must contain | stderr must contain | arguments
cases=(
  "0|Usage: musicshow [OPTION]... [SHOW ||--help"
  "0|--windowed||-h"
  "0|--fullscreen-desktop||-h"
  "0|Alt+Enter||-h"
  "0|Usage: musicshow||--size 800x600 --volume 30 --help"
  "0|Usage: musicshow||--size=800x600 --volume=0 --fullscreen-desktop --help"
  "0|musicshow $version||--version"
  "0|License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.||--version"
  "0|Usage: musicshow||--windowed --help"
  "1||skipped: '$work/none' does not exist|$work/none"
  "1||nothing that was given can be played|$work/none"
  "1||skipped: '$work/empty' holds no music|--windowed $work/empty"
  "1||skipped: 'http://example.org/live.mp3' is a network address|http://example.org/live.mp3"
  "1||skipped: 'file://elsewhere/a.ogg' names a file on another computer|file://elsewhere/a.ogg"
  "2||unknown option '--fullscreen'|--fullscreen"
  "2||option '--log' needs a file name|$work --log"
  "2||option '--log' needs a file name|--log= $work"
  "2||the window size must be WIDTHxHEIGHT, each from 64 to 16384 pixels, as in 1280x960 (not '800')|--size 800"
  "2||the window size must be WIDTHxHEIGHT, each from 64 to 16384 pixels, as in 1280x960 (not '20x20')|--size=20x20"
  "2||the window size must be WIDTHxHEIGHT, each from 64 to 16384 pixels, as in 1280x960 (not '')|--size"
  "2||the volume must be a whole number from 0 to 100 (not '101')|--volume 101"
  "2||the volume must be a whole number from 0 to 100 (not '-5')|--volume -5"
  "2||the volume must be a whole number from 0 to 100 (not '')|--volume"
  "0|Usage: musicshow||--fps 30 --fps=0 --help"
  "0|--fps N||-h"
  "2||the frame rate must be a whole number from 0 to 1000 frames a second (not '1001')|--fps 1001"
  "2||the frame rate must be a whole number from 0 to 1000 frames a second (not '-1')|--fps=-1"
  "2||the frame rate must be a whole number from 0 to 1000 frames a second (not '')|--fps"
  "2||--windowed and --fullscreen-desktop cannot be given together|--windowed --fullscreen-desktop"
)
mkdir "$work/empty"
touch "$work/empty/notes.txt"
for case in "${cases[@]}"; do
  IFS='|' read -r code out err args <<<"$case"
  got=0
  # shellcheck disable=SC2086 # the arguments are words of the table
  "$program" $args >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$code" ] || fail "musicshow $args: exit code $got, not $code"
  [ -z "$out" ] || grep -qF -- "$out" "$work/out" || fail "musicshow $args: no '$out' on standard output"
  [ -z "$err" ] || grep -qF -- "$err" "$work/err" || fail "musicshow $args: no '$err' on standard error"
  if [ "$code" = 0 ]; then
    [ ! -s "$work/err" ] || fail "musicshow $args wrote to standard error: $(cat "$work/err")"
  else
    [ ! -s "$work/out" ] || fail "musicshow $args wrote to standard output: $(cat "$work/out")"
  fi
done
[ "$failures" = 0 ] || exit 1
echo "PASS: ${#cases[@]} command lines"
