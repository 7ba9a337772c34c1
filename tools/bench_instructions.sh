#!/usr/bin/env bash
# Instructions per call of each stage of the benchmarks, counted by
# callgrind, for two builds side by side. Instruction counts do not move
# with the load of the machine, so a change of a stage's cost shows even
# where times are noisy.
#
#   tools/bench_instructions.sh BEFORE_BENCH AFTER_BENCH [REGEX]
#
# Each row: a benchmark, the function of the stage it times, the
# instructions per call in each build and the change. REGEX keeps the rows
# whose benchmark it matches. Needs valgrind and callgrind_annotate.
set -euo pipefail

if [ $# -lt 2 ]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi
before=$1
after=$2
filter=${3:-.}
for tool in valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "bench_instructions: $tool missing" >&2; exit 2; }
done

# benchmark (anchored) | the function whose calls it times
stages=(
  'BM_LoadAndTallyByContest2400/0$|korval::loadFromBytes*'
  'BM_LoadAndTallyByContest2400/1$|korval::loadFromBytes*'
  'BM_LoadAndTallyByContest2400/2$|korval::loadFromBytes*'
  'BM_TallyPass2400$|korval::tallyPass*'
  'BM_Check2400/0$|korval::checkLog*'
  'BM_Check2400/1$|korval::checkLog*'
  'BM_Check2400/2$|korval::checkLog*'
  'BM_DupeSheetsWpx2400$|korval::buildDupeSheets*'
  'BM_DupeSheetSweepstakes2400$|korval::buildDupeSheets*'
  'BM_AsciiLogParty2400$|korval::buildAsciiLog*'
  'BM_AsciiLogSweepstakes2400$|korval::buildAsciiLog*'
  'BM_DxBaseFile2400$|korval::buildDxBaseFile*'
  'BM_JsonBuildWpx$|korval::buildJsonFile*'
  'BM_CsvBuildWpx$|korval::buildCsvFiles*'
  'BM_ChartBuildWpx$|korval::buildChartFile*'
  'BM_SummaryBuildWpx$|korval::buildSummaryFiles*'
  'BM_Exports2400/0$|korval::buildExports*'
  'BM_Exports2400/1$|korval::buildExports*'
  'BM_Exports2400/2$|korval::buildExports*'
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions per call of function in one run of one benchmark; "-" when
# the benchmark or the function is not in that build.
per_call() {
  local bench=$1 benchmark=$2 function=$3 out=$work/callgrind.out
  rm -f "$out"
  valgrind --tool=callgrind --toggle-collect="$function" --callgrind-out-file="$out" \
      "$bench" --benchmark_filter="$benchmark" --benchmark_min_time=0.02 >/dev/null 2>&1 || true
  [ -s "$out" ] || { echo -; return; }
  local total calls name=${function%\*}
  total=$(awk '/^totals:/ {print $2}' "$out")
  calls=$(callgrind_annotate --inclusive=yes --tree=caller "$out" 2>/dev/null |
      grep -B1 -E "^ *[0-9,]+ \([ 0-9.%]+\)  \*  .*$name" | head -n 1 |
      grep -oE '\(([0-9,]+)x\)' | tr -d '(),x' || true)
  if [ -z "$total" ] || [ -z "$calls" ] || [ "$calls" -eq 0 ]; then echo -; return; fi
  echo $((total / calls))
}

printf '%-36s %-28s %12s %12s %8s\n' benchmark stage before after change
for row in "${stages[@]}"; do
  benchmark=${row%%|*}
  function=${row#*|}
  [[ $benchmark =~ $filter ]] || continue
  b=$(per_call "$before" "$benchmark" "$function")
  a=$(per_call "$after" "$benchmark" "$function")
  change=-
  if [ "$b" != - ] && [ "$a" != - ] && [ "$b" -gt 0 ]; then
    change=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%+.1f%%", (a - b) * 100 / b}')
  fi
  printf '%-36s %-28s %12s %12s %8s\n' "${benchmark%\$}" "${function%\*}" "$b" "$a" "$change"
done
