#!/usr/bin/env bash
# Runs the program under Xvfb with two peers and a few messages, all on loopback, and writes
# docs/screenshot.png (English, 127.0.70.x) or, with "ko", docs/screenshot-ko.png (a Korean desktop,
# LANG=ko_KR.UTF-8, 127.0.140.x).
set -euo pipefail
lang=${1:-en}
if [ "$lang" = ko ]; then
    net=127.0.140 locale=ko_KR.UTF-8 out=docs/screenshot-ko.png
else
    net=127.0.70 locale=C.UTF-8 out=docs/screenshot.png
fi
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target chimewick cw_screen_grab
bin=$PWD/build/src/app/chimewick
grab=$PWD/build/tools/cw_screen_grab

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Settings files are CP949 with CR LF, as on Windows.
crlf() { printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP949; }
mkdir -p "$work/park" "$work/kim" "$work/lee"
crlf "영업:박지민" A > "$work/park/networks.txt"
crlf "영업:김철수" A > "$work/kim/networks.txt"
crlf "개발:Lee" A > "$work/lee/networks.txt"
# Stay on screen after start (no minimise), no hot key.
crlf 30 3 1 0 0 0 1 default > "$work/park/config.txt"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 640x600x24 -nolisten tcp &
pids+=($!)
export DISPLAY=$display
sleep 1

LANG=$locale LC_ALL=$locale "$bin" --data-dir "$work/park" --bind $net.2 >"$work/park.log" 2>&1 &
pids+=($!)
sleep 2
"$bin" --data-dir "$work/kim" --bind $net.3 --headless >"$work/kim.log" 2>&1 &
pids+=($!)
"$bin" --data-dir "$work/lee" --bind $net.4 --headless >"$work/lee.log" 2>&1 &
pids+=($!)
sleep 2
"$bin" --data-dir "$work/lee" send --to $net.2 "Build 4.0.5 is on the share, please test the installer." >/dev/null
"$bin" --data-dir "$work/kim" send --to $net.2 "회의는 3시에 2층 회의실에서 합니다.
자료는 미리 읽어 주세요." >/dev/null
sleep 3
mkdir -p docs
"$grab" "$out" 0 0 400 540
echo "wrote $out"
