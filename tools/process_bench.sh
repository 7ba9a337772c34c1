#!/usr/bin/env bash
# Whole-process figures of batch mode, each beside a reference:
#   - start-up: korval --version and a batch run on a header-only log, beside
#     a minimal C program (build/durable_write) printing a line and writing
#     the same files durably;
#   - a full batch run of one 2400-QSO WPX log beside durable_write writing
#     the same files (temporary file, fsync, rename each, then the directory);
#     goal: within 1.2 times;
#   - 1000 logs of 300 QSOs in one run with --jobs at the number of
#     processors, beside 1000 single-log runs through xargs -P with the same
#     parallelism; goal: at least 3 times faster;
#   - peak resident memory of 1000 logs with --jobs=8 beside one log; goal:
#     within 8 times that of one log plus 4 MiB; and of the same logs with
#     --jobs=64 and every output; goal: within 64 MiB plus 4 MiB a job.
#
#   tools/process_bench.sh [BUILD_DIR]      (BUILD_DIR: build)
#
# The logs are made under BUILD_DIR/process-bench/ (kmrgen) and the outputs
# land there. Needs hyperfine, python3 and /usr/bin/time (GNU time). The
# figures are printed and kept in BUILD_DIR/process-bench/results.txt. A goal
# that is missed is said so; it does not fail the run.
set -euo pipefail

build=$(realpath "${1:-build}")
for tool in "$build/korval" "$build/kmrgen" "$build/durable_write" /usr/bin/time; do
  [ -x "$tool" ] || { echo "process_bench: $tool missing" >&2; exit 2; }
done
for tool in hyperfine python3; do
  command -v $tool >/dev/null || { echo "process_bench: $tool missing" >&2; exit 2; }
done

korval=$build/korval
reference=$build/durable_write
work=$build/process-bench
processors=$(nproc)
rm -rf "$work"
mkdir -p "$work"/{header,header-copy,full,full-copy,many,one}
results=$work/results.txt
: >"$results"

say() { echo "$*" | tee -a "$results"; }

verdict() {  # VALUE OP LIMIT
  if python3 -c 'import sys; a, op, b = float(sys.argv[1]), sys.argv[2], float(sys.argv[3])
sys.exit(0 if (a <= b if op == "<=" else a >= b) else 1)' "$1" "$2" "$3"; then
    echo "goal met"
  else
    echo "goal MISSED"
  fi
}

# compare NAME ROUNDS RUNS WARMUP COMMAND_A [COMMAND_B]: hyperfine times the
# commands in ROUNDS rounds taken in turn, so that a change in the machine's
# load (fsync times vary a lot) falls on both alike. Sets a_ms and b_ms to the
# medians of the rounds' means and ratio to the median of the rounds' a/b.
# hyperfine's warnings go to hyperfine.log.
compare() {
  local name=$1 rounds=$2 runs=$3 warmup=$4
  shift 4
  local round
  for ((round = 1; round <= rounds; round++)); do
    hyperfine -N --style none --warmup "$warmup" --runs "$runs" \
      --export-json "$work/$name.$round.json" "$@" >/dev/null 2>>"$work/hyperfine.log" || {
      cat "$work/hyperfine.log" >&2
      exit 1
    }
  done
  read -r a_ms b_ms ratio < <(python3 -c 'import json, statistics, sys
rounds = [[r["mean"] * 1000 for r in json.load(open(f))["results"]] for f in sys.argv[1:]]
a = statistics.median(r[0] for r in rounds)
if len(rounds[0]) == 1:
    print("%.2f 0 0" % a)
else:
    print("%.2f %.2f %.2f" % (a, statistics.median(r[1] for r in rounds),
                              statistics.median(r[0] / r[1] for r in rounds)))' "$work/$name".*.json)
}

say "korval whole-process figures ($(date -u +%Y-%m-%dT%H:%MZ), $processors processors)"

# --- Start-up --------------------------------------------------------------
printf 'header|WPXCW\n' >"$work/header.txt"
"$build/kmrgen" encode "$work/header.txt" "$work/header/H.KMR"
cd "$work/header"
"$korval" --batch ./H.KMR
mkdir -p "$work/header-ref"
cp $(find . -maxdepth 1 -name 'H.*' ! -name H.KMR) "$work/header-ref/"
header_files=$(ls "$work/header-ref" | wc -l)
compare startup 5 200 20 "$korval --version" "$reference --version"
say "start-up: korval --version $a_ms ms, a minimal C program $b_ms ms ($ratio times)"
compare header 5 60 5 "$korval --batch ./H.KMR" \
  "$reference $work/header-copy $(echo "$work"/header-ref/*)"
say "header-only log ($header_files files): korval --batch $a_ms ms," \
  "durable_write of the same files $b_ms ms ($ratio times)"

# --- One full log ------------------------------------------------------------
"$build/kmrgen" sample WPXCW 2400 0 "$work/full/FULL.KMR"
cd "$work/full"
"$korval" --batch ./FULL.KMR
mkdir -p "$work/full-ref"
cp $(find . -maxdepth 1 -name 'FULL.*' ! -name FULL.KMR) "$work/full-ref/"
full_files=$(ls "$work/full-ref" | wc -l)
full_kb=$(du -k --apparent-size -c "$work"/full-ref/* | tail -n 1 | cut -f 1)
compare full 5 20 3 "$korval --batch ./FULL.KMR" \
  "$reference $work/full-copy $(echo "$work"/full-ref/*)"
say "full 2400-QSO WPX log ($full_files files, $full_kb KB): korval --batch $a_ms ms," \
  "durable_write $b_ms ms: $ratio times (goal <= 1.20: $(verdict "$ratio" '<=' 1.20))"

# --- 1000 logs -----------------------------------------------------------------
"$build/kmrgen" samples 300 1000 "$work/many"
cd "$work/many"
printf '#!/bin/sh\nprintf "./%%s\\0" L*.KMR | xargs -0 -n 1 -P %s "%s" --batch\n' \
  "$processors" "$korval" >"$work/separate.sh"
printf '#!/bin/sh\nexec "%s" --batch --jobs=%s ./L*.KMR\n' "$korval" "$processors" \
  >"$work/together.sh"
# The same logs on the build directory's disk, then on a RAM file system
# where writing costs next to nothing, which shows what the processes
# themselves cost (on a disk the file system's own work, the same for both,
# can hide it).
many_runs() {  # WHERE
  sh "$work/separate.sh"  # creates the outputs, so that every timed run replaces them
  local files=$(($(ls | wc -l) - 1000))
  if "$korval" --help | grep -q -- '--jobs'; then
    compare "many-$1" 3 2 0 "sh $work/separate.sh" "sh $work/together.sh"
    say "1000 logs of 300 QSOs on $1 ($files files): 1000 runs through xargs -P $processors" \
      "$a_ms ms, one run with --jobs=$processors $b_ms ms: $ratio times faster" \
      "(goal >= 3: $(verdict "$ratio" '>=' 3))"
  else
    compare "many-$1" 3 2 0 "sh $work/separate.sh"
    say "1000 logs of 300 QSOs on $1 ($files files): 1000 runs through xargs -P $processors" \
      "$a_ms ms (this korval takes one log per run)"
  fi
}
many_runs "$(df --output=fstype . | tail -n 1)"
if [ "$(df --output=fstype /dev/shm 2>/dev/null | tail -n 1)" = tmpfs ] &&
    shm=$(mktemp -d /dev/shm/korval-bench.XXXXXX); then
  trap 'rm -rf "$shm"' EXIT
  cp "$work"/many/L*.KMR "$shm/"
  cd "$shm"
  many_runs tmpfs
  cd "$work"
  rm -rf "$shm"
fi

# --- Peak memory -----------------------------------------------------------
cp "$work/many/L0001.KMR" "$work/one/"
cd "$work/one"
/usr/bin/time -f %M -o "$work/one.rss" "$korval" --batch ./L0001.KMR
one_kib=$(tail -n 1 "$work/one.rss")
if "$korval" --help | grep -q -- '--jobs'; then
  cd "$work/many"
  /usr/bin/time -f %M -o "$work/many.rss" "$korval" --batch --jobs=8 ./L*.KMR
  many_kib=$(tail -n 1 "$work/many.rss")
  limit=$((8 * one_kib + 4096))
  say "peak RSS: one 300-QSO log $one_kib KiB, 1000 logs with --jobs=8 $many_kib KiB" \
    "(goal <= $limit KiB: $(verdict "$many_kib" '<=' "$limit"))"
  # Many logs at once with every output that needs no profile: the README's
  # bound of 64 MiB plus 4 MiB a job.
  wide=dupes,ascii,dxbase,summary,json,csv,chart
  /usr/bin/time -f %M -o "$work/wide.rss" "$korval" --batch --jobs=64 --outputs=$wide ./L*.KMR
  wide_kib=$(tail -n 1 "$work/wide.rss")
  limit=$((65536 + 64 * 4096))
  say "peak RSS: 1000 logs with --jobs=64 --outputs=$wide $wide_kib KiB" \
    "(goal <= $limit KiB: $(verdict "$wide_kib" '<=' "$limit"))"
else
  say "peak RSS: one 300-QSO log $one_kib KiB"
fi
