#!/usr/bin/env bash
# Runs the program itself on the sample disc, driven by the host's script
# runner through scripted_walk.txt: the walk must reach the show's speech and
# the exit window, and the program must end by itself with code 0. The places
# it clicks come from the content manifest through PLACES (content_places).
#   scripted_walk.sh PROGRAM PLACES DISC WORK
set -uo pipefail
program=$1 places=$2 disc=$3 work=$4
here=$(dirname "$0")
rm -rf "$work" && mkdir -p "$work"
"$places" <"$here/scripted_walk.txt" >"$work/walk.txt" || { echo "FAIL: the walk's places"; exit 1; }
yes=$("$places" exit.Yes) || exit 1
"$program" --headless --disc "$disc" --speed 10 --script "$work/walk.txt" --trace "$work/trace.txt" \
  >"$work/stdout.txt" 2>"$work/stderr.txt"
code=$?
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
[ "$code" = 0 ] || fail "the program ended with code $code"
if grep -q '^script line' "$work/stderr.txt"; then fail "a script step failed: $(grep '^script line' "$work/stderr.txt" | head -3)"; fi
grep -q '^mci: open "Traditions_Window\\Cottedges\\Speech1.wav" alias speech -> 0' "$work/trace.txt" ||
  fail "the show spoke no speech"
grep -q "^script: click $yes\$" "$work/trace.txt" || fail "the walk did not reach the exit window"
if [ "$failed" != 0 ]; then
  echo "--- stderr"
  tail -40 "$work/stderr.txt"
  exit 1
fi
echo "the scripted walk ended with code 0"
