#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout a desktop and a packager rely
# on: the binary and its windows module, the shipped data folder, launcher, icons, AppStream data and manual page, each
# passing its own validator.
# usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/chimewick" ] || bad "bin/chimewick missing"
"$prefix/bin/chimewick" --version | grep -q '^chimewick [0-9]' || bad "chimewick --version"

# The windows are a module the program loads from lib*/chimewick next to its bin folder, under
# whatever prefix it was installed: the installed program, started with a (headless) display, must
# find it and keep running until it is stopped.
ls "$prefix"/lib*/chimewick/chimewick-windows.so >/dev/null 2>&1 || bad "windows module missing"
data=$(mktemp -d)
printf 'Install\r\nA\r\n' > "$data/networks.txt"
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$prefix/bin/chimewick" --data-dir "$data" --bind 127.0.190.60 \
    > "$data/out.txt" 2>&1 || status=$?
[ $status -eq 124 ] || bad "the installed program did not open its windows: $(cat "$data/out.txt")"
rm -rf "$data"

# The shipped data folder goes as a whole: every file of data/ lands below share/chimewick.
if [ -d "$src/data" ]; then
    while IFS= read -r -d '' f; do
        rel=${f#"$src/data/"}
        [ -f "$prefix/share/chimewick/$rel" ] || bad "share/chimewick/$rel missing"
    done < <(find "$src/data" -type f -print0)
fi

desktop=$prefix/share/applications/chimewick.desktop
[ -f "$desktop" ] || bad "desktop entry missing"
desktop-file-validate "$desktop" || bad "desktop-file-validate"
grep -q '^Exec=chimewick$' "$desktop" || bad "desktop entry does not start chimewick"
grep -q '^Icon=chimewick$' "$desktop" || bad "desktop entry names another icon"

icons=$prefix/share/icons/hicolor
[ -f "$icons/scalable/apps/chimewick.svg" ] || bad "scalable icon missing"
for size in 16 22 24 32 48 64 128 256 512; do
    png=$icons/${size}x${size}/apps/chimewick.png
    [ -f "$png" ] || { bad "${size}px icon missing"; continue; }
    # PNG header: width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || bad "${size}px icon is $dims"
done

meta=$prefix/share/metainfo/org.chimewick.Chimewick.metainfo.xml
[ -f "$meta" ] || bad "metainfo missing"
appstreamcli validate --no-net "$meta" || bad "appstreamcli validate"
grep -q '<launchable type="desktop-id">chimewick.desktop</launchable>' "$meta" || bad "metainfo launchable"
grep -q '<screenshot type="default">' "$meta" || bad "metainfo has no screenshot"

man=$prefix/share/man/man1/chimewick.1.gz
[ -f "$man" ] || bad "manual page missing"
# groff's warnings (bad requests, escapes) make the check fail.
warnings=$(zcat "$man" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1) || true
[ -z "$warnings" ] || bad "manual page: $warnings"
# Read once: grep -q ending a pipe early would fail it under pipefail.
page=$(zcat "$man" | sed 's/\\-/-/g')
for word in --data-dir --bind --headless --help --version send who mode lunar solar today 6711 6713 6715; do
    grep -q -- "$word" <<<"$page" || bad "manual page does not mention $word"
done

if [ $fail -ne 0 ]; then
    exit 1
fi
echo "install layout ok"
