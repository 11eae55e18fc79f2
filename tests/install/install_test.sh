#!/usr/bin/env bash
# Installs the build into fresh prefixes and checks what lands there.
#   install_test.sh PART CMAKE BUILD_DIR WORK_DIR HAS_CHECKER [DISC]
# PART: layout (the files, the desktop entry, a DESTDIR install, the installed
# launcher finding the installed program), launcher (its arguments, against a
# stand-in program) or sample_disc (the desktop entry's command without a CD
# runs the installed guide on the installed sample disc).
set -euo pipefail
part=$1 cmake=$2 build=$3 work=$4 has_checker=$5 disc=${6:-}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
# Nothing on the PATH may stand in for what the prefix should hold.
export PATH=/usr/bin:/bin

install_into() {  # PREFIX [DESTDIR]
    if ! DESTDIR=${2:-} "$cmake" --install "$build" --prefix "$1" >"$work/install.log" 2>&1; then
        cat "$work/install.log" >&2
        echo "FAIL: cmake --install into $1" >&2
        exit 1
    fi
}

entry_value() {  # FILE KEY: the key's value in the [Desktop Entry] group
    awk -v key="$2" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$1"
}

check_layout() {
    local prefix=$work/prefix
    install_into "$prefix"
    local files=(bin/rovengal bin/rovengal-disc)
    if [ "$has_checker" = 1 ]; then files+=(bin/rovengal-check); fi
    for f in "${files[@]}"; do
        if [ ! -f "$prefix/$f" ] || [ ! -x "$prefix/$f" ]; then fail "$f is not an installed program"; fi
    done
    local desktop=$prefix/share/applications/rovengal.desktop
    local icon=$prefix/share/icons/hicolor/scalable/apps/rovengal.svg
    [ -f "$desktop" ] || fail "no desktop entry"
    [ -f "$icon" ] || fail "no icon"
    # The sample disc, for a machine without the CD.
    [ -f "$prefix/share/rovengal/disc/Main_Window/Start.Avi" ] || fail "the sample disc is not installed"

    if [ -f "$desktop" ]; then
        [ "$(head -n 1 "$desktop")" = "[Desktop Entry]" ] || fail "desktop entry does not start with its group"
        [ "$(entry_value "$desktop" Type)" = Application ] || fail "desktop entry Type"
        [ -n "$(entry_value "$desktop" Name)" ] || fail "desktop entry has no Name"
        # The Russian name is in Cyrillic, written as UTF-8.
        entry_value "$desktop" 'Name[ru]' | grep -q 'Ровенгал' || fail "desktop entry has no Russian name"
        iconv -f UTF-8 -t UTF-8 "$desktop" >/dev/null 2>&1 || fail "desktop entry is not UTF-8"
        case ";$(entry_value "$desktop" Categories)" in
        *";Education;"*) ;;
        *) fail "desktop entry is not in Education" ;;
        esac
        [ "$(entry_value "$desktop" Icon)" = "$(basename "$icon" .svg)" ] || fail "desktop entry names another icon"
        # Disc images open with the guide from a file manager.
        local mime
        for mime in application/x-cd-image application/x-iso9660-image application/x-cue; do
            case ";$(entry_value "$desktop" MimeType)" in
            *";$mime;"*) ;;
            *) fail "desktop entry does not take $mime" ;;
            esac
        done
        local exec
        exec=$(entry_value "$desktop" Exec)
        [ -x "$prefix/bin/${exec%% *}" ] || fail "desktop entry runs '${exec%% *}', which is not installed"
    fi
    if [ -f "$icon" ]; then
        python3 -c 'import sys, xml.etree.ElementTree as E
r = E.parse(sys.argv[1]).getroot()
sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' "$icon" || fail "icon is no SVG document"
    fi

    # A staged install: everything below DESTDIR, under the prefix.
    install_into /opt/rovengal "$work/stage"
    for f in bin/rovengal bin/rovengal-disc share/applications/rovengal.desktop; do
        [ -f "$work/stage/opt/rovengal/$f" ] || fail "DESTDIR install lacks $f"
    done

    # The installed launcher finds the installed program beside it: its help
    # ends with the program's own list of host options.
    local out rc=0
    out=$("$prefix/bin/rovengal-disc" --help 2>&1) || rc=$?
    [ "$rc" = 0 ] || fail "rovengal-disc --help exited with $rc"
    grep -q '^usage: rovengal-disc' <<<"$out" || fail "rovengal-disc --help gives no usage"
    grep -q -- '--disc DIR' <<<"$out" || fail "rovengal-disc --help does not list the program's host options"
}

check_launcher() {
    install_into "$work/prefix"
    # The installed launcher beside a stand-in program that records its
    # arguments one a line, reached through a symbolic link elsewhere.
    local bin=$work/standin/bin
    mkdir -p "$bin" "$work/link"
    cp "$work/prefix/bin/rovengal-disc" "$bin/"
    cat >"$bin/rovengal" <<'STANDIN'
#!/bin/sh
: >"$ARGS_FILE"
for a; do printf '%s\n' "$a" >>"$ARGS_FILE"; done
exit "${STANDIN_EXIT:-0}"
STANDIN
    chmod +x "$bin/rovengal"
    ln -s "$bin/rovengal-disc" "$work/link/rovengal-disc"
    export ARGS_FILE=$work/args

    # Mount table: a CD at a folder whose name has a blank (escaped as the
    # kernel does), after one whose folder is gone.
    local cd="$work/mnt/Disc One"
    mkdir -p "$cd"
    printf '/dev/sda1 / ext4 rw 0 0\n/dev/sr1 %s iso9660 ro 0 0\n/dev/sr0 %s udf ro 0 0\n' \
        "$work/gone" "${cd// /\\040}" >"$work/mounts"
    export ROVENGAL_MOUNTS=$work/mounts

    # launcher's arguments -> the program's arguments, each list split at '|'
    local cases=(
        "/media/cdrom -> --disc|/media/cdrom"
        "/media/cdrom|--window|--speed=20 -> --disc|/media/cdrom|--window|--speed=20"
        "disc copy/with blank -> --disc|disc copy/with blank"
        "old cd.iso|--window -> --disc|old cd.iso|--window"
        "--|-odd name -> --disc|-odd name"
        "--disc=/x|--window -> --disc=/x|--window"
        "--window|--disc|/x -> --window|--disc|/x"
        "--window -> --disc|$cd|--window"
        " -> --disc|$cd"
    )
    local c launcher rc
    for c in "${cases[@]}"; do
        local given=${c%% -> *} expected=${c#* -> }
        local -a argv=()
        if [ -n "$given" ]; then IFS='|' read -ra argv <<<"$given"; fi
        for launcher in "$bin/rovengal-disc" "$work/link/rovengal-disc"; do
            rm -f "$ARGS_FILE"
            rc=0
            "$launcher" "${argv[@]}" 2>"$work/stderr" || rc=$?
            if [ "$rc" != 0 ]; then
                fail "launcher ${argv[*]}: exit code $rc ($(cat "$work/stderr"))"
                continue
            fi
            local got
            got=$(paste -sd '|' "$ARGS_FILE" 2>/dev/null || true)
            [ "$got" = "$expected" ] || fail "launcher ${argv[*]} via $launcher: program got '$got', expected '$expected'"
        done
    done

    # The program's exit code is the launcher's.
    rc=0
    STANDIN_EXIT=7 "$bin/rovengal-disc" /media/cdrom || rc=$?
    [ "$rc" = 7 ] || fail "launcher exit code $rc, expected the program's 7"

    # No disc given, no CD mounted and no sample disc: usage, exit code 2, and
    # the program only shows the reason in a message window.
    rm -f "$ARGS_FILE"
    rc=0
    ROVENGAL_MOUNTS=/dev/null "$bin/rovengal-disc" --window 2>"$work/stderr" || rc=$?
    [ "$rc" = 2 ] || fail "launcher without a disc: exit code $rc, expected 2"
    grep -q '^usage: rovengal-disc' "$work/stderr" || fail "launcher without a disc prints no usage"
    local got
    got=$(head -n 1 "$ARGS_FILE" 2>/dev/null || true)
    [ "$got" = --show-message ] || fail "launcher without a disc ran the program with '$got', not --show-message"
    grep -q 'компакт-диск' "$ARGS_FILE" 2>/dev/null || fail "the launcher's message names no CD"

    # No CD but the sample disc beside the launcher: the sample disc starts.
    mkdir -p "$work/standin/share/rovengal/disc"
    rm -f "$ARGS_FILE"
    rc=0
    ROVENGAL_MOUNTS=/dev/null "$bin/rovengal-disc" --window 2>"$work/stderr" || rc=$?
    [ "$rc" = 0 ] || fail "launcher with the sample disc: exit code $rc"
    got=$(paste -sd '|' "$ARGS_FILE" 2>/dev/null || true)
    [ "$got" = "--disc|$work/standin/share/rovengal/disc|--window" ] || fail "launcher with the sample disc: program got '$got'"
}

check_sample_disc() {
    local prefix=$work/prefix
    install_into "$prefix"
    export PATH=$prefix/bin:$PATH
    # The desktop entry's command as a desktop menu runs it: no file, and no
    # CD in the drive. The installed sample disc starts.
    local exec
    exec=$(entry_value "$prefix/share/applications/rovengal.desktop" Exec)
    local -a argv=()
    local word
    for word in $exec; do
        case $word in
        %?) ;;
        *) argv+=("$word") ;;
        esac
    done
    export ROVENGAL_MOUNTS=/dev/null
    # Nothing of the user's settings or pictures is touched.
    export XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures
    # Past both intros to the main screen. The clock runs from the process's
    # start, and a sanitizer build on a busy machine spends seconds before the
    # first film, so the wait is 200 s of the sped-up clock (10 s of real time)
    # although the films and pauses take 11 s of it. Then a screenshot by its
    # key, and quitting through the host menu (F12, its last row).
    printf 'wait 200000\nidle\nsnapshot %s\nkey PrintScreen\nkey F12\nkey End\nkey Enter\n' "$work/shot.png" \
        >"$work/script.txt"
    local rc=0
    (cd "$work" && timeout 120 "${argv[@]}" --headless --speed 20 --script script.txt --trace trace.txt) \
        >"$work/out.log" 2>&1 || rc=$?
    [ "$rc" = 0 ] || { cat "$work/out.log" >&2; fail "the installed guide exited with $rc"; }
    grep -q 'starting the sample disc' "$work/out.log" || fail "the launcher did not say it starts the sample disc"
    grep -q '^mci: open "Main_Window\\Start.Avi"' "$work/trace.txt" || fail "the installed guide played no intro of the disc"
    grep -q '^mci: open "Music\\.*" alias Music -> 0' "$work/trace.txt" || fail "the installed guide reached no main screen"
    grep -q '^host: quit from the menu' "$work/trace.txt" || fail "the host menu's quit did not end the guide"
    if grep '^missing:' "$work/trace.txt" >&2; then fail "the installed guide missed files of the sample disc"; fi
    compgen -G "$work/pictures/rovengal-*.png" >/dev/null || fail "Print Screen wrote no screenshot"
    [ ! -e "$work/config" ] || fail "settings were written although none changed"
    # The display shows a picture, not a blank screen.
    python3 -c 'import sys, zlib
d = open(sys.argv[1], "rb").read()
i, idat = 8, b""
while i < len(d):
    n = int.from_bytes(d[i:i + 4], "big")
    if d[i + 4:i + 8] == b"IDAT": idat += d[i + 8:i + 8 + n]
    i += 12 + n
sys.exit(len(set(zlib.decompress(idat))) < 32)' "$work/shot.png" 2>/dev/null || fail "the installed guide drew no picture"
}

case $part in
layout) check_layout ;;
launcher) check_launcher ;;
sample_disc) check_sample_disc ;;
*) echo "unknown part $part" >&2; exit 2 ;;
esac
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install.$part: all checks passed"
