#!/usr/bin/env bash
# Whole-process figures of the cross-check on simulated contests (kmrgen
# contest, with faults in every log): 10 logs and 2,000 logs of 1,000 QSOs
# each, checked in one run with --jobs at the number of processors (the
# default); the wall time and the peak resident memory of each. Goals: 10
# logs within 50 ms, 2,000 logs within 10 s, peak memory within 1 GiB.
#
#   tools/cross_check_bench.sh [BUILD_DIR]      (BUILD_DIR: build)
#
# The logs are made under BUILD_DIR/cross-check-bench/ and the reports land
# there. Needs hyperfine and /usr/bin/time (GNU time). The figures are
# printed and kept in BUILD_DIR/cross-check-bench/results.txt; a goal that is
# missed is said so, it does not fail the run.
set -euo pipefail

build=$(realpath "${1:-build}")
for tool in "$build/korval" "$build/kmrgen" /usr/bin/time; do
  [ -x "$tool" ] || { echo "cross_check_bench: $tool missing" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "cross_check_bench: hyperfine missing" >&2; exit 2; }

work=$build/cross-check-bench
rm -rf "$work"
mkdir -p "$work/10" "$work/2000"
results=$work/results.txt
: >"$results"
say() { echo "$*" | tee -a "$results"; }

"$build/kmrgen" contest wpx-cw 10 1000 "$work/10" faults
"$build/kmrgen" contest wpx-cw 2000 1000 "$work/2000" faults
# No super check partial list: the same work on every machine.
export KORVAL_SCP=/dev/null

say "cross-check on $(nproc) processors, WPX CW logs of about 1000 QSOs, faults in each"
for logs in 10 2000; do
  runs=$([ "$logs" = 10 ] && echo 20 || echo 3)
  hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/$logs.json" \
    "$build/korval --cross-check $work/$logs/*.KMR >/dev/null" >/dev/null 2>&1
  mean=$(python3 -c "import json,sys; print('%.3f' % json.load(open(sys.argv[1]))['results'][0]['mean'])" "$work/$logs.json")
  peak=$(/usr/bin/time -f %M "$build/korval" --cross-check "$work/$logs"/*.KMR 2>&1 >/dev/null | tail -n 1)
  goal=$([ "$logs" = 10 ] && echo 0.050 || echo 10)
  verdict=$(python3 -c "import sys; print('within' if float(sys.argv[1]) <= float(sys.argv[2]) and int(sys.argv[3]) <= 1048576 else 'MISSED')" "$mean" "$goal" "$peak")
  say "$logs logs: $mean s, peak $((peak / 1024)) MiB (goal ${goal} s, 1024 MiB: $verdict)"
done
