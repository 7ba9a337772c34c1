#!/usr/bin/env node
// Reads every golden ADIF file with adif-parser-ts, an ADIF reader of
// another project, and checks that it gets every record and every field
// back: as many records as the Cabrillo file of the same case has QSO
// lines, each record with every field the file holds, and the call, date,
// time, band, mode and serials of each record those of its QSO line.
// Usage: adif_interop_test.js GOLDEN_DIR   (exit 77: the parser is missing)
'use strict';
const fs = require('fs');
const path = require('path');

let AdifParser;
try {
  ({ AdifParser } = require('adif-parser-ts'));
} catch (e) {
  console.log('adif-parser-ts is not installed (npm ci --prefix tests/interop); skipped');
  process.exit(77);
}

const bands = { 28000: '10m', 21000: '15m', 14000: '20m', 7000: '40m', 3500: '80m',
                1800: '160m', 50: '6m', 144: '2m' };
const goldenDir = process.argv[2];
let failures = 0;
let checked = 0;
const fail = (where, what) => {
  console.log(`FAIL: ${where}: ${what}`);
  failures++;
};

for (const name of fs.readdirSync(goldenDir).sort()) {
  const adiPath = path.join(goldenDir, name, 'expected.ADI');
  const logPath = path.join(goldenDir, name, 'expected.LOG');
  if (!fs.existsSync(adiPath) || !fs.existsSync(logPath)) continue;
  const text = fs.readFileSync(adiPath, 'latin1');
  const parsed = AdifParser.parseAdi(text);
  const qsoLines = fs.readFileSync(logPath, 'latin1').split('\r\n')
      .filter((line) => /^(X-)?QSO:/.test(line))
      .map((line) => line.replace(/^(X-)?QSO:/, '').trim().split(/ +/));
  if (parsed.header.adif_ver !== '3.1.6') fail(name, `ADIF_VER ${parsed.header.adif_ver}`);
  if (parsed.header.programid !== 'KORVAL') fail(name, `PROGRAMID ${parsed.header.programid}`);
  const records = parsed.records || [];
  if (records.length !== qsoLines.length) {
    fail(name, `${records.length} records for ${qsoLines.length} QSO lines`);
    continue;
  }
  // The raw records, to count the fields each holds.
  const rawRecords = text.slice(text.indexOf('<EOH>') + 5).split('<EOR>').slice(0, -1);
  records.forEach((record, i) => {
    const where = `${name} record ${i + 1}`;
    const fieldsInFile = (rawRecords[i].match(/<[A-Za-z0-9_]+:\d+>/g) || []).length;
    if (Object.keys(record).length !== fieldsInFile) {
      fail(where, `${Object.keys(record).length} fields read of ${fieldsInFile}`);
    }
    const t = qsoLines[i];
    const [freq, mode, date, time] = t;
    const expect = (field, want) => {
      if (record[field] !== want) fail(where, `${field} '${record[field]}', the QSO line has '${want}'`);
    };
    expect('qso_date', date.replace(/-/g, ''));
    expect('time_on', time);
    expect('band', bands[freq]);
    expect('mode', mode === 'PH' ? 'SSB' : 'CW');
    if (!t.includes(record.call)) fail(where, `call ${record.call} is not on the QSO line`);
    if (!t.includes(record.station_callsign)) fail(where, `own call ${record.station_callsign}`);
    const numbers = t.filter((x) => /^\d+$/.test(x)).map(Number);
    for (const field of ['stx', 'srx']) {
      if (!numbers.includes(Number(record[field]))) fail(where, `${field} ${record[field]}`);
    }
    checked++;
  });
}
if (checked === 0) fail(goldenDir, 'no golden ADIF file found');
if (failures) {
  console.log(`${failures} failure(s)`);
  process.exit(1);
}
console.log(`adif interop: ${checked} records read back by adif-parser-ts`);
