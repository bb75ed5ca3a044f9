#!/usr/bin/env bash
# Renders the application icon packaging/icons/chimewick.svg into the PNG sizes the hicolor theme
# uses (packaging/icons/hicolor/NxN/apps/chimewick.png), and the tray's "message waiting" picture
# packaging/icons/chimewick-new.svg into packaging/icons/tray/chimewick-new-N.png. Run it after
# changing an SVG and commit the PNGs, so a build needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v rsvg-convert >/dev/null; then
    echo "render_icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
    exit 1
fi
svg=packaging/icons/chimewick.svg
for size in 16 22 24 32 48 64 128 256 512; do
    out=packaging/icons/hicolor/${size}x${size}/apps/chimewick.png
    mkdir -p "$(dirname "$out")"
    rsvg-convert --width "$size" --height "$size" --format png --output "$out" "$svg"
    echo "$out"
done
# The tray asks for small sizes only; the larger ones serve scaled panels.
mkdir -p packaging/icons/tray
for size in 16 22 24 32 48 64 128; do
    out=packaging/icons/tray/chimewick-new-${size}.png
    rsvg-convert --width "$size" --height "$size" --format png --output "$out" packaging/icons/chimewick-new.svg
    echo "$out"
done
