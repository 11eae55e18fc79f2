#!/usr/bin/env bash
# Runs the program itself on the sample disc, driven by the host's script
# runner through scripted_walk.txt: the walk must reach the show's speech and
# the exit window, and the program must end by itself with code 0.
#   scripted_walk.sh PROGRAM DISC WORK
set -uo pipefail
program=$1 disc=$2 work=$3
here=$(dirname "$0")
rm -rf "$work" && mkdir -p "$work"
"$program" --headless --disc "$disc" --speed 10 --script "$here/scripted_walk.txt" --trace "$work/trace.txt" \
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
grep -q '^script: click 404 329' "$work/trace.txt" || fail "the walk did not reach the exit window"
if [ "$failed" != 0 ]; then
  echo "--- stderr"
  tail -40 "$work/stderr.txt"
  exit 1
fi
echo "the scripted walk ended with code 0"
