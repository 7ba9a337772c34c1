/*
 * Turns stored log records into Qso values for the outputs. normaliseLog builds each Qso from its
 * record, stamps it with minutes counted from a running log day, then hands the whole vector to
 * the contest's behaviour to read the exchanges.
 */
#include "log/qso/qso.h"

#include <algorithm>
#include <cstring>

#include "log/contests/contest_behaviour.h"
#include "log/qso/tallies.h"
#include "log/rules/reference_tables.h"
#include "log/text/number_text.h"

namespace korval {

Qso::Qso(const QsoRecord& record, int recordNumber)
    : number(recordNumber),
      rawDate(record.qsoDate),
      hasDate(record.qsoDate >= 1000),
      time(record.qsoTime),
      rawBandModeCode(record.bandModeCode),
      codeValid(record.bandModeCode >= 1 && record.bandModeCode <= 16),
      code(clampedCode(record.bandModeCode)),
      band(bandIndex(code)),
      isPhone(isPhoneCode(code)),
      sentSerial(record.sentSerial),
      rcvdSerial(record.rcvdSerial),
      exchangeChars(record.exchange),
      pointsDigit(record.qsoPoints),
      points(pointsValue(record.qsoPoints)),
      isDupe(points == 0) {
  // Overwrites only the front of rawCall; the blanks behind it stay, and call() and fieldCall()
  // trim them.
  static_assert(sizeof(record.callSign) <= sizeof(rawCall));
  std::memcpy(rawCall.data(), record.callSign.data(), sizeof(record.callSign));
  if (hasDate) {
    // 11236 gives month 11, day 23, year digit 6.
    month = rawDate / 1000;
    day = rawDate / 10 % 100;
    yearDigit = rawDate % 10;
  }
}

std::vector<Qso> normaliseLog(const QsoRecord* records, int count,
                              const ContestBehaviour& behaviour, std::int16_t& lastDay) {
  std::vector<Qso> qsos;
  qsos.reserve(static_cast<std::size_t>(std::max(count, 0)));
  int day = 1;
  for (int k = 0; k < count; ++k) {
    Qso& q = qsos.emplace_back(records[k], k + 1);
    int stamp = floorDiv(q.time, 100) * 60 + (q.time - floorDiv(q.time, 100) * 100);
    if (k > 0) {
      // A date that goes backwards advances the day too. On day 18 a time of 2359 stamps 17 * 1440
      // + 1439 = 25919, which still fits 16 bits.
      if (records[k].qsoDate != records[k - 1].qsoDate && day < kMaxLogDays) ++day;
      stamp += (day - 1) * 1440;
    }
    q.minuteStamp = static_cast<std::int16_t>(stamp);
  }
  lastDay = static_cast<std::int16_t>(day);
  behaviour.decodeExchanges(qsos);
  return qsos;
}

}  // namespace korval
