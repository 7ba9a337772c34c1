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
#     within 8 times that of one log plus 4 MiB.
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

# The mean of hyperfine's runs of command N (0-based) from its JSON, in ms.
mean_ms() {
  python3 -c 'import json, sys
print("%.2f" % (json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["mean"] * 1000))' "$1" "$2"
}
ratio() { python3 -c 'import sys; print("%.2f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }
verdict() {  # VALUE OP LIMIT
  if python3 -c 'import sys; a, op, b = float(sys.argv[1]), sys.argv[2], float(sys.argv[3])
sys.exit(0 if (a <= b if op == "<=" else a >= b) else 1)' "$1" "$2" "$3"; then
    echo "goal met"
  else
    echo "goal MISSED"
  fi
}
# hyperfine, quiet, results to a JSON file (the first argument); its warnings
# go to hyperfine.log.
bench() {
  local json=$1
  shift
  hyperfine --style none --export-json "$json" "$@" >/dev/null 2>>"$work/hyperfine.log" || {
    cat "$work/hyperfine.log" >&2
    exit 1
  }
}

say "korval whole-process figures ($(date -u +%Y-%m-%dT%H:%MZ), $processors processors)"

# --- Start-up --------------------------------------------------------------
printf 'header|WPXCW\n' >"$work/header.txt"
"$build/kmrgen" encode "$work/header.txt" "$work/header/H.KMR"
(cd "$work/header" && "$korval" --batch ./H.KMR)
header_outputs=$(find "$work/header" -maxdepth 1 -name 'H.*' ! -name H.KMR | sort)
mkdir -p "$work/header-ref"
cp $header_outputs "$work/header-ref/"
bench "$work/startup.json" -N --warmup 50 --runs 1000 \
  "$reference --version" "$korval --version"
c_ms=$(mean_ms "$work/startup.json" 0)
k_ms=$(mean_ms "$work/startup.json" 1)
say "start-up: korval --version $k_ms ms, minimal C program $c_ms ms ($(ratio "$k_ms" "$c_ms") times)"

(cd "$work/header" && bench "$work/header.json" -N --warmup 20 --runs 300 \
  "$korval --batch ./H.KMR" \
  "$reference $work/header-copy $(echo "$work"/header-ref/H.*)")
k_ms=$(mean_ms "$work/header.json" 0)
c_ms=$(mean_ms "$work/header.json" 1)
say "header-only log: korval --batch $k_ms ms ($(echo "$header_outputs" | wc -l) files)," \
  "durable_write of the same files $c_ms ms ($(ratio "$k_ms" "$c_ms") times)"

# --- One full log ------------------------------------------------------------
"$build/kmrgen" sample WPXCW 2400 0 "$work/full/FULL.KMR"
(cd "$work/full" && "$korval" --batch ./FULL.KMR)
mkdir -p "$work/full-ref"
cp $(find "$work/full" -maxdepth 1 -name 'FULL.*' ! -name FULL.KMR) "$work/full-ref/"
full_files=$(ls "$work/full-ref" | wc -l)
full_kb=$(du -k --apparent-size -c "$work"/full-ref/* | tail -n 1 | cut -f 1)
(cd "$work/full" && bench "$work/full.json" -N --warmup 10 --runs 100 \
  "$korval --batch ./FULL.KMR" \
  "$reference $work/full-copy $(echo "$work"/full-ref/*)")
k_ms=$(mean_ms "$work/full.json" 0)
c_ms=$(mean_ms "$work/full.json" 1)
r=$(ratio "$k_ms" "$c_ms")
say "full 2400-QSO WPX log ($full_files files, $full_kb KB): korval --batch $k_ms ms," \
  "durable_write $c_ms ms: $r times (goal <= 1.20: $(verdict "$r" '<=' 1.20))"

# --- 1000 logs -----------------------------------------------------------------
"$build/kmrgen" samples 300 1000 "$work/many"
cat >"$work/separate.sh" <<EOF
#!/bin/sh
cd "$work/many" && printf './%s\0' L*.KMR | xargs -0 -n 1 -P $processors "$korval" --batch
EOF
cat >"$work/together.sh" <<EOF
#!/bin/sh
cd "$work/many" && exec "$korval" --batch --jobs=$processors ./L*.KMR
EOF
sh "$work/separate.sh"  # creates the outputs, so that every timed run replaces them
if "$korval" --help | grep -q -- '--jobs'; then
  bench "$work/many.json" -N --warmup 1 --runs 5 "sh $work/together.sh" "sh $work/separate.sh"
  t_ms=$(mean_ms "$work/many.json" 0)
  s_ms=$(mean_ms "$work/many.json" 1)
  r=$(ratio "$s_ms" "$t_ms")
  say "1000 logs of 300 QSOs: one run --jobs=$processors $t_ms ms, 1000 runs through" \
    "xargs -P $processors $s_ms ms: $r times faster (goal >= 3: $(verdict "$r" '>=' 3))"
else
  bench "$work/many.json" -N --warmup 1 --runs 5 "sh $work/separate.sh"
  say "1000 logs of 300 QSOs: 1000 runs through xargs -P $processors" \
    "$(mean_ms "$work/many.json" 0) ms (this korval takes one log per run)"
fi

# --- Peak memory -----------------------------------------------------------
cp "$work/many/L0001.KMR" "$work/one/"
(cd "$work/one" && /usr/bin/time -f %M -o "$work/one.rss" "$korval" --batch ./L0001.KMR)
one_kib=$(tail -n 1 "$work/one.rss")
if "$korval" --help | grep -q -- '--jobs'; then
  (cd "$work/many" && /usr/bin/time -f %M -o "$work/many.rss" "$korval" --batch --jobs=8 ./L*.KMR)
  many_kib=$(tail -n 1 "$work/many.rss")
  limit=$((8 * one_kib + 4096))
  say "peak RSS: one 300-QSO log $one_kib KiB, 1000 logs with --jobs=8 $many_kib KiB" \
    "(goal <= $limit KiB: $(verdict "$many_kib" '<=' "$limit"))"
else
  say "peak RSS: one 300-QSO log $one_kib KiB"
fi
