#!/usr/bin/env python3
"""Runs korval --check --format=json on the sample logs and on fixture logs
full of faults, and validates every report against docs/check.schema.json;
checks that the README lists every rule id the schema allows.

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
        for log in logs:
            before = sorted(os.listdir(work))
            run = subprocess.run([korval, "--check", "--format=json", "--california=yes", log],
                                 capture_output=True, text=True)
            name = os.path.basename(log)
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
