#!/usr/bin/env python3
"""Cross-checks simulated contests of every contest (kmrgen contest, with
faults) with the program itself, and validates every LOGID.LCR.JSON and
every --format=json line against docs/cross-check.schema.json; the totals
must count the QSOs listed, and both files must be there for every log.

Usage: cross_check_schema_test.py KORVAL KMRGEN SOURCE_DIR
"""

import collections
import glob
import json
import os
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

CONTESTS = ["wpx-cw", "wpx-phone", "ss-cw", "ss-phone", "qso-party"]


def main():
    korval, kmrgen, source = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    schema = json.loads((source / "docs" / "cross-check.schema.json").read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = 0
    passed = 0
    # No super check partial list: the unique calls depend on the logs alone.
    env = dict(os.environ, KORVAL_SCP=os.devnull)
    # KMR logs, and the three formats in turn (a Cabrillo or ADIF WPX log
    # needs Debian's country file).
    runs = [(c, "kmr") for c in CONTESTS] + [(c, "mixed") for c in CONTESTS]
    if not os.path.exists("/usr/share/hamradio-files/cty.dat"):
        runs = [r for r in runs if r[1] == "kmr" or not r[0].startswith("wpx")]
    for contest, form in runs:
        with tempfile.TemporaryDirectory() as work:
            # The Sweepstakes works each station once: more logs, fewer QSOs.
            size = ["30", "20"] if contest.startswith("ss") else ["12", "60"]
            extra = [] if form == "kmr" else [form]
            subprocess.run([kmrgen, "contest", contest] + size + [work, "faults"] + extra,
                           check=True)
            logs = sorted(glob.glob(os.path.join(work, "L*.*")))
            logs = [l for l in logs if os.path.splitext(l)[1] in (".KMR", ".LOG", ".ADI")]
            # One QSO line of the first Cabrillo log given as an X-QSO: line
            # (QSO number 0 in the report).
            cabrillo = [l for l in logs if l.endswith(".LOG")]
            if cabrillo:
                text = pathlib.Path(cabrillo[0]).read_text()
                pathlib.Path(cabrillo[0]).write_text(text.replace("\nQSO: ", "\nX-QSO: ", 1))
            run = subprocess.run([korval, "--cross-check", "--format=json"] + logs,
                                 capture_output=True, text=True, env=env)
            problems = []
            found = collections.Counter()
            if run.returncode != 0:
                problems.append("exit status %d: %s" % (run.returncode, run.stderr.strip()))
            objects = [json.loads(line) for line in run.stdout.splitlines()]
            if len(objects) != len(logs):
                problems.append("%d JSON lines for %d logs" % (len(objects), len(logs)))
            for log, line in zip(logs, objects):
                stem = os.path.splitext(log)[0]
                with open(stem + ".LCR.JSON") as f:
                    report = json.load(f)
                if report != line:
                    problems.append("%s: the file and the JSON line differ" % stem)
                if not os.path.exists(stem + ".LCR"):
                    problems.append("%s: no .LCR" % stem)
                problems += ["%s: %s" % (stem, e.message) for e in validator.iter_errors(report)]
                counted = collections.Counter(q["status"] for q in report["qsos"])
                totals = dict(report["totals"])
                if totals.pop("qsos") != len(report["qsos"]):
                    problems.append("%s: qsos total differs from the list" % stem)
                if any(totals[k] != counted.get(k, 0) for k in totals):
                    problems.append("%s: totals %s, listed %s" % (stem, totals, dict(counted)))
                found.update(totals)
            wanted = ["not-in-log", "busted-call", "busted-exchange", "dupe"]
            for finding in wanted + (["x-qso"] if form == "mixed" else []):
                if found[finding] == 0:
                    problems.append("no %s among the faults put in" % finding)
            for problem in problems:
                print("%s (%s): %s" % (contest, form, problem))
            failures += 1 if problems else 0
            passed += 0 if problems else 1
    print("%d passed, %d failed" % (passed, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
