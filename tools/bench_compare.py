#!/usr/bin/env python3
"""Compare two builds of korval_bench, benchmark by benchmark.

    tools/bench_compare.py BEFORE_BENCH AFTER_BENCH [REGEX] [--cpu=N] [--rounds=N]

Runs every benchmark both binaries have (and REGEX matches) in alternating
rounds, pinned to one CPU, and prints the median CPU time of each side and the
change. Alternating rounds keep a load that comes and goes from landing on one
side only. Prints a line per benchmark and exits 0; the judging is the
reader's.
"""
import json
import re
import statistics
import subprocess
import sys


def listed(binary):
    out = subprocess.run([binary, "--benchmark_list_tests"], check=True,
                         capture_output=True, text=True).stdout
    return [line.strip() for line in out.splitlines() if line.strip()]


def run(binary, name, cpu):
    command = [binary, "--benchmark_filter=^" + re.escape(name) + "$",
               "--benchmark_format=json", "--benchmark_min_time=0.2"]
    if cpu is not None:
        command = ["taskset", "-c", str(cpu)] + command
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    rows = json.loads(out)["benchmarks"]
    return rows[0]["cpu_time"], rows[0]["time_unit"]


def main(argv):
    options = {"cpu": None, "rounds": "5"}
    positional = []
    for arg in argv[1:]:
        if arg.startswith("--") and "=" in arg:
            key, value = arg[2:].split("=", 1)
            options[key] = value
        else:
            positional.append(arg)
    if len(positional) < 2:
        sys.stderr.write(__doc__)
        return 2
    before, after = positional[0], positional[1]
    pattern = re.compile(positional[2] if len(positional) > 2 else ".")
    cpu = options["cpu"]
    rounds = int(options["rounds"])
    common = [n for n in listed(after) if n in set(listed(before)) and pattern.search(n)]
    print(f"{'benchmark':60} {'before':>10} {'after':>10} {'change':>8}")
    for name in common:
        times = {"before": [], "after": []}
        unit = ""
        for _ in range(rounds):
            for side, binary in (("before", before), ("after", after)):
                value, unit = run(binary, name, cpu)
                times[side].append(value)
        b = statistics.median(times["before"])
        a = statistics.median(times["after"])
        change = (a - b) / b * 100 if b else 0.0
        print(f"{name:60} {b:10.1f} {a:10.1f} {change:+7.1f}%  {unit}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
