#!/usr/bin/env bash
# Draws a rate chart (.SVG) into a PNG of its 960 x 540 size with headless
# Chromium: tools/chart_png.sh build/chart/93WPXCW.SVG docs/rate-chart.png
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 CHART.SVG OUT.PNG" >&2
  exit 2
fi
svg=$(realpath "$1")
out=$(realpath -m "$2")
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
chromium --headless --disable-gpu --hide-scrollbars --force-device-scale-factor=1 \
  --user-data-dir="$profile" --window-size=960,540 "${sandbox[@]}" \
  --screenshot="$out" "file://$svg" >/dev/null 2>&1
[ -s "$out" ] || { echo "$0: chromium wrote no picture" >&2; exit 1; }
