#!/usr/bin/env python3
"""Reads and checks the data files KORVAL writes with the distribution's own
readers: Python's csv module and the jsonschema package (python3-jsonschema).

  formats_check.py csv-rows FILE         the rows as a JSON array of arrays
  formats_check.py validate SCHEMA JSON  validates JSON against the schema
  formats_check.py compare JSON BANDS HOURS
                                         the two CSV files hold the JSON's
                                         band rows, totals and hours

Exit status 0 when the file reads and checks, 1 with the reasons on standard
output otherwise."""

import csv
import io
import json
import sys


def record_ends_are_crlf(data):
    """True when every line break outside quotes is CR LF and the file ends
    with one."""
    quoted = False
    previous = None
    for byte in data:
        if byte == 0x22:
            quoted = not quoted
        elif byte == 0x0A and not quoted and previous != 0x0D:
            return False
        previous = byte
    return data.endswith(b"\r\n") and not quoted


def read_csv(path):
    with open(path, "rb") as handle:
        data = handle.read()
    problems = []
    if not record_ends_are_crlf(data):
        problems.append(f"{path}: a record does not end with CR LF")
    text = data.decode("utf-8")  # raises on bytes that are not UTF-8
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    widths = {len(row) for row in rows}
    if len(widths) > 1:
        problems.append(f"{path}: rows of different lengths {sorted(widths)}")
    return rows, problems


def validate(schema_path, json_path):
    import jsonschema

    with open(schema_path, encoding="utf-8") as handle:
        schema = json.load(handle)
    with open(json_path, "rb") as handle:
        document = json.loads(handle.read().decode("utf-8"))
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema, format_checker=validator_class.FORMAT_CHECKER)
    return [
        f"{json_path}: {'/'.join(str(p) for p in error.absolute_path)}: {error.message}"
        for error in sorted(validator.iter_errors(document), key=lambda e: list(map(str, e.path)))
    ]


def band_columns(contest):
    columns = ["band", "mode", "qso_records", "qsos", "dupes", "qso_points", "multipliers"]
    if contest == "wpx":
        columns.append("points_per_qso")
    return columns


def hour_columns(document):
    columns = ["hour", "start_utc"]
    for column in document["hour_bands"]:
        name = column["band"] + " m"
        if document["contest"] == "qso_party":
            name += " " + column["mode"]
        columns.append(name)
    columns += ["dupes", "total", "cumulative"]
    if document["contest"] == "wpx":
        columns += ["points", "points_per_qso", "new_prefixes"]
    return columns


def cell(value):
    """A JSON value as the CSV writes it."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "yes" if value else "no"
    if isinstance(value, float):
        return f"{value:.2f}"
    return str(value)


def compare(json_path, bands_path, hours_path):
    with open(json_path, "rb") as handle:
        document = json.loads(handle.read().decode("utf-8"))
    problems = []
    bands, more = read_csv(bands_path)
    problems += more
    hours, more = read_csv(hours_path)
    problems += more
    if problems:
        return problems

    def expect(where, got, wanted):
        if got != wanted:
            problems.append(f"{where}: CSV has {got!r}, JSON {wanted!r}")

    columns = band_columns(document["contest"])
    expect(f"{bands_path} header", bands[0], columns)
    expect(f"{bands_path} rows", len(bands), len(document["bands"]) + 2)
    for number, (row, band) in enumerate(zip(bands[1:], document["bands"]), start=2):
        expect(f"{bands_path} row {number}", row, [cell(band.get(c)) for c in columns])
    totals = dict(document["totals"], band="total", mode="ALL")
    expect(f"{bands_path} totals row", bands[-1], [cell(totals.get(c)) for c in columns])

    columns = hour_columns(document)
    expect(f"{hours_path} header", hours[0], columns)
    expect(f"{hours_path} rows", len(hours), len(document["hours"]) + 1)
    for number, (row, hour) in enumerate(zip(hours[1:], document["hours"]), start=2):
        wanted = [cell(hour["hour"]), cell(hour["start"])] + [cell(q) for q in hour["qsos"]]
        wanted += [cell(sum(hour["dupes"])), cell(hour["total"]), cell(hour["cumulative"])]
        if document["contest"] == "wpx":
            wanted += [cell(hour["points"]), cell(hour["points_per_qso"]), cell(hour["new_prefixes"])]
        expect(f"{hours_path} row {number}", row, wanted)
    problems += hours_against_bands(document)
    return problems


def hours_against_bands(document):
    """The hours count what the band rows count: per band and mode the QSOs
    and the dupes of every hour add up to the band row's, all of them when no
    QSO lies past the last hour."""
    problems = []
    by_band = {}
    for row in document["bands"]:
        key = (row["band"], row["mode"]) if document["contest"] == "qso_party" else row["band"]
        by_band[key] = row
    hours = document["hours"]
    counted = sum(hour["total"] + sum(hour["dupes"]) for hour in hours)
    every = counted == document["totals"]["qso_records"]
    for c, column in enumerate(document["hour_bands"]):
        key = (column["band"], column["mode"]) if document["contest"] == "qso_party" else column["band"]
        row = by_band[key]
        for field in ("qsos", "dupes"):
            total = sum(hour[field][c] for hour in hours)
            if total > row[field] or (every and total != row[field]):
                problems.append(f"hours: {column['band']} m {column['mode']} {field} add up to "
                                f"{total}, the band row has {row[field]}")
    return problems


def main(argv):
    if len(argv) == 3 and argv[1] == "csv-rows":
        rows, problems = read_csv(argv[2])
        if problems:
            print("\n".join(problems))
            return 1
        json.dump(rows, sys.stdout, ensure_ascii=False)
        return 0
    if len(argv) == 4 and argv[1] == "validate":
        problems = validate(argv[2], argv[3])
        print("\n".join(problems))
        return 1 if problems else 0
    if len(argv) == 5 and argv[1] == "compare":
        problems = compare(argv[2], argv[3], argv[4])
        print("\n".join(problems))
        return 1 if problems else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
