#!/usr/bin/env bash
# The program on a hostile copy of the sample disc, under strace: whatever the
# disc's links point at, no file outside the disc is opened but the program's
# own libraries, fonts, SoundFont and the files named on its command line.
# The places it clicks come from the content manifest through PLACES.
# Usage: opens_stay_on_disc_test.sh PROGRAM PLACES SAMPLE_DISC SCRATCH
set -euo pipefail
program=$1 places=$2 disc=$3 scratch=$4
command -v strace >/dev/null || { echo "strace is not installed (scripts/setup installs it)"; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
copy=$scratch/disc outside=$scratch/outside
cp -al "$disc" "$copy" 2>/dev/null || cp -a "$disc" "$copy"
mkdir -p "$outside"
cp -a "$copy/Music" "$outside/Music"
# Links out of the disc (to a real folder, a real file, a device), a FIFO, a
# folder and a sparse 4 GiB file in place of content files.
rm -rf "$copy/Music" "$copy/glossary.txt" "$copy/firma.txt" "$copy/service.txt" "$copy/product.txt"
ln -s "$outside/Music" "$copy/Music"
ln -s /etc/passwd "$copy/glossary.txt"
ln -s /dev/zero "$copy/firma.txt"
mkfifo "$copy/service.txt"
mkdir "$copy/product.txt"
rm "$copy/Traditions_Window/Cottedges.Slide.Show.Txt"
truncate -s 4G "$copy/Traditions_Window/Cottedges.Slide.Show.Txt"

# Main screen, Traditions and its first topic (the scenario cannot be read),
# back, the glossary and the catalogue, then the end.
"$places" >"$scratch/walk.txt" <<'SCRIPT'
idle
wait 40000
idle
click @main.Traditions
idle
click @topic.Traditions.Cottedges
answer
idle
click @bar.Return
idle
click @bar.Vocabulary
idle
click @glossary.Ok
idle
click @bar.Catalogue
idle
click @catalogue.Ok
idle
quit
SCRIPT

status=0
# LeakSanitizer cannot run under ptrace: a sanitizer build checks leaks elsewhere.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
(cd "$scratch" && strace -f -qq -e trace=open,openat,openat2,creat -o opens.txt \
  "$program" --headless --speed 20 --disc disc --script walk.txt --trace trace.txt) || status=$?
if [ "$status" -ne 0 ]; then
  echo "the program ended with $status"; tail -20 "$scratch/trace.txt" || true; exit 1
fi
grep -q '^missing: glossary.txt$' "$scratch/trace.txt" || { echo "the glossary's link was not traced as missing"; exit 1; }
grep -q '^damaged: service.txt: not a regular file$' "$scratch/trace.txt" || { echo "the FIFO was not traced"; exit 1; }

# Successful opens of absolute paths (content paths are relative to the disc).
allowed='^(/etc/ld\.so\.cache|/(usr/)?lib(64|32|x32)?/|/etc/fonts/|/usr/share/fontconfig/|/usr/share/fonts(/|$)|/usr/local/share/fonts(/|$)|/var/cache/fontconfig/|'"$HOME"'/\.cache/fontconfig|'"$HOME"'/\.fonts|'"$HOME"'/\.local/share/fonts|/usr/share/sounds/sf[23]/|/usr/share/soundfonts/|/etc/alternatives/|/usr/share/locale|/usr/lib/locale|/etc/localtime|/usr/share/zoneinfo|/usr/share/alsa/|/etc/asound|/proc/|/sys/|/dev/null$|/dev/urandom$|/dev/shm/|/tmp/|/etc/nsswitch.conf$|/etc/passwd$ RESERVED|'"$scratch"'/(walk|trace)\.txt$)'
opened=$(grep -v ' = -1 ' "$scratch/opens.txt" | grep -oE '(open|openat|openat2|creat)\([^"]*"[^"]*"' | sed -E 's/^[^"]*"//; s/"$//' | sort -u)
bad=$(printf '%s\n' "$opened" | grep '^/' | grep -vE "$allowed" || true)
# The disc's own files are opened by relative names (or under the copy).
bad=$bad$(printf '%s\n' "$opened" | grep -E "^$outside|^/etc/passwd$|^/dev/zero$" || true)
if [ -n "$bad" ]; then
  echo "opened outside the disc:"; printf '%s\n' "$bad"; exit 1
fi
echo "no file outside the disc was opened ($(printf '%s\n' "$opened" | grep -vc '^/') content opens)"
