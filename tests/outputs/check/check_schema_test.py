#!/usr/bin/env python3
"""Runs korval --check --format=json on the sample logs, on fixture logs full
of faults and on a Cabrillo log, with and without the station data files,
and validates every report against docs/check.schema.json (and what it says
of the points check and MASTER.SCP); checks that the README lists every rule
id the schema allows.

Usage: check_schema_test.py KORVAL KMRGEN SOURCE_DIR
"""

import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import jsonschema


def main():
    korval, kmrgen, source = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    schema = json.loads((source / "docs" / "check.schema.json").read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = 0
    passed = 0
    with tempfile.TemporaryDirectory() as work:
        logs = []
        for sample in sorted((source / "samples").glob("*.KMR")):
            shutil.copy(sample, work)
            logs.append(os.path.join(work, sample.name))
        for fixture in sorted((source / "tests" / "outputs" / "check" / "fixtures").glob("*.txt")):
            target = os.path.join(work, fixture.stem.upper() + ".KMR")
            subprocess.run([kmrgen, "encode", str(fixture), target], check=True)
            logs.append(target)
        # A Cabrillo log, and runs that give the station data files or none:
        # the points check skipped for want of a country file, MASTER.SCP
        # read, its count beside the findings it counts.
        cabrillo = os.path.join(work, "K1ABC.CBR")
        with open(cabrillo, "w", newline="") as out:
            out.write("START-OF-LOG: 3.0\r\nCONTEST: ARRL-SS-CW\r\nCALLSIGN: K1ABC\r\n"
                      "QSO:  7000 CW 2024-11-02 2100 K1ABC 1 A 74 CT W6XYZ 12 B 80 SCV\r\n"
                      "QSO: 14000 CW 2024-11-02 2105 K1ABC 2 A 74 CT VE3/K1ABC/QRP 13 Q 99 ON\r\n"
                      "END-OF-LOG:\r\n")
        scp = os.path.join(work, "scp.txt")
        with open(scp, "w") as out:
            out.write("W6XYZ\nW1AW\n")
        missing = os.path.join(work, "none")
        wpx = os.path.join(work, "93WPXCW.KMR")
        runs = [(log, [], None) for log in logs]
        runs += [
            (cabrillo, ["--scp=" + scp], {"points_check": {"status": "does-not-apply",
                                                          "reason": None},
                                         "master_scp": {"read": True, "calls_not_in_list": 1}}),
            (cabrillo, ["--scp=" + missing], {"master_scp": {"read": False,
                                                             "calls_not_in_list": None}}),
            (wpx, ["--cty=" + missing, "--scp=" + scp],
             {"points_check": {"status": "skipped", "reason": "no country file"}}),
        ]
        for log, options, expected in runs:
            before = sorted(os.listdir(work))
            run = subprocess.run([korval, "--check", "--format=json", "--california=yes"] +
                                 options + [log], capture_output=True, text=True)
            name = " ".join([os.path.basename(log)] + [os.path.basename(o) for o in options])
            problems = []
            if run.returncode not in (0, 1):
                problems.append("exit status %d: %s" % (run.returncode, run.stderr.strip()))
            else:
                report = json.loads(run.stdout)
                problems += [e.message for e in validator.iter_errors(report)]
                if (run.returncode == 1) != (report["counts"]["errors"] > 0):
                    problems.append("exit status %d with %d errors" %
                                    (run.returncode, report["counts"]["errors"]))
                if name.startswith("93") and report["counts"]["errors"] != 0:
                    problems.append("a sample log has errors")
                for field, value in (expected or {}).items():
                    if report[field] != value:
                        problems.append("%s is %s, not %s" % (field, report[field], value))
                scp_report = report["master_scp"]
                counted = sum(1 for f in report["findings"] if f["rule"] == "call-not-in-scp")
                if scp_report["read"] and scp_report["calls_not_in_list"] != counted:
                    problems.append("master_scp counts %s calls, the findings %d" %
                                    (scp_report["calls_not_in_list"], counted))
            if sorted(os.listdir(work)) != before:
                problems.append("files were written next to the log")
            for problem in problems:
                print("%s: %s" % (name, problem))
            failures += 1 if problems else 0
            passed += 0 if problems else 1

    readme = (source / "README.md").read_text()
    listed = set(re.findall(r"^- `([a-z0-9-]+)` \((?:error|warning|note)\)", readme, re.M))
    allowed = set(schema["$defs"]["rule"]["enum"])
    if listed != allowed:
        print("README rule ids differ from the schema: missing %s, extra %s" %
              (sorted(allowed - listed), sorted(listed - allowed)))
        failures += 1
    else:
        passed += 1
    print("%d passed, %d failed" % (passed, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
