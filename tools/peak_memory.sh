#!/usr/bin/env bash
# Peak resident memory of a full batch run on a log of 2400 QSO records
# (1000 of them WPX prefixes), against the 8 MiB goal, and of a 20,000-QSO
# Cabrillo log through every output, against 32 MiB; with --valgrind also a
# leak check of the first run.
#
#   tools/peak_memory.sh [--valgrind] [BUILD_DIR]     (BUILD_DIR: build)
#
# Needs BUILD_DIR/korval and BUILD_DIR/kmrgen and /usr/bin/time (GNU time).
set -euo pipefail

valgrind=no
if [ "${1:-}" = "--valgrind" ]; then
  valgrind=yes
  shift
fi
build=${1:-build}
limit_kib=8192

for tool in "$build/korval" "$build/kmrgen" /usr/bin/time; do
  [ -x "$tool" ] || { echo "peak_memory: $tool missing" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 2400 contacts a minute apart over two days, all bands and both modes.
awk 'BEGIN {
  print "header|WPXCW"
  for (k = 1; k <= 2400; k++) {
    date = 10000 + (23 + int(k / 1440)) * 10 + 3; minute = k % 1440
    time = sprintf("%02d%02d", int(minute / 60), minute % 60)
    code = (k % 16) + 1
    prefix = k <= 1000 ? "P" k : ""
    printf "%d|%s|%d|K%dA%d|%d|%d|%s|%d\n", date, time, code, k % 10, k, k, k, prefix, k % 4
  }
}' >"$work/full.txt"
"$build/kmrgen" encode "$work/full.txt" "$work/FULL.KMR"

/usr/bin/time -v "$build/korval" --batch "$work/FULL.KMR" 2>"$work/time.txt" || {
  cat "$work/time.txt" >&2
  exit 1
}
peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
outputs=$(find "$work" -maxdepth 1 -name 'FULL.*' ! -name FULL.KMR | wc -l)
echo "peak resident memory: $peak KiB ($outputs outputs written; goal under $limit_kib KiB)"

status=0
[ "$peak" -lt "$limit_kib" ] || { echo "peak_memory: over the goal" >&2; status=1; }

# A Cabrillo log of today's size: 20,000 WPX QSOs through every output, the
# exports and their read-back included; goal 32 MiB. WPX needs the country
# file of hamradio-files.
big_limit_kib=32768
if [ -r /usr/share/hamradio-files/cty.dat ] || [ -n "${KORVAL_CTY:-}" ]; then
  "$build/kmrgen" cabrillo WPXCW 20000 "$work/BIG.CBR"
  /usr/bin/time -v "$build/korval" --batch --outputs=all --call=K1ABC "$work/BIG.CBR" \
      2>"$work/time-big.txt" || {
    cat "$work/time-big.txt" >&2
    exit 1
  }
  big=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time-big.txt")
  echo "peak resident memory, 20,000-QSO WPX Cabrillo log, --outputs=all: $big KiB" \
       "(goal under $big_limit_kib KiB)"
  [ "$big" -lt "$big_limit_kib" ] || { echo "peak_memory: over the goal" >&2; status=1; }
else
  echo "peak_memory: no country file; the 20,000-QSO WPX run is skipped"
fi

if [ "$valgrind" = yes ]; then
  if valgrind --leak-check=full --show-leak-kinds=definite,indirect,possible \
      --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=3 \
      "$build/korval" --batch "$work/FULL.KMR" 2>"$work/valgrind.txt"; then
    grep -E 'in use at exit|All heap blocks|ERROR SUMMARY' "$work/valgrind.txt"
  else
    cat "$work/valgrind.txt" >&2
    status=1
  fi
fi
exit $status
