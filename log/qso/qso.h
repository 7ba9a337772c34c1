#pragma once

// One QSO as every output reads it: the 26-byte record decoded once at load,
// with the exchange read the way the log's contest reads it. QsoRecord stays
// the file codec; the raw fields an output prints as they stand (the call's
// ten characters, the exchange's five, the points character) are kept
// beside their decoded values so that a checker can tell a bad value from a
// good one. A call longer than the record's field (a Cabrillo or ADIF log's)
// is set by the tally pass from the log's facts.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/format/log_format.h"
#include "log/rules/contest_rules.h"

namespace korval {

struct Qso {
  Qso() = default;
  /// Decodes one record but its exchange, which the contest's behaviour
  /// reads (the exchange fields stay at their defaults until then).
  /// minuteStamp is left 0; normaliseLog sets both.
  Qso(const QsoRecord& record, int number);

  /// 1 for the first QSO record of the log.
  int number = 0;

  /// The stored MMDDY number and its parts. A number below 1000 (no valid
  /// log holds one) has no date: hasDate is false and the parts are 0.
  int rawDate = 0;
  bool hasDate = false;
  int month = 0;      // rawDate / 1000
  int day = 0;        // the two digits before the year digit
  int yearDigit = 0;  // the last digit of the year, 199Y
  /// The full year once its decade is known (1990 for the logs of the 1990s).
  int year(int decade) const { return decade + yearDigit; }

  /// HHMM in UTC as stored.
  int time = 0;

  /// The stored band-mode code; a code outside 1..16 counts as 6 m CW (7)
  /// in every tally and output, and codeValid is false.
  int rawBandModeCode = 0;
  bool codeValid = false;
  BandModeCode code = 7;
  int band = 7;  // 1..8: 10, 15, 20, 40, 80, 160, 6, 2 m
  bool isPhone = false;

  /// The ten characters of the call as stored, then three blanks; the call
  /// of a Cabrillo or ADIF log that is longer than ten characters runs on
  /// into them. call() is the call without its leading and trailing blanks;
  /// fieldCall() what a page prints in the call's ten columns: the ten
  /// characters as stored, or a longer call whole.
  std::array<char, kLongestCall> rawCall{' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' '};
  std::string_view call() const { return trim({rawCall.data(), rawCall.size()}); }
  std::string_view fieldCall() const {
    std::size_t length = rawCall.size();
    while (length > kCallFieldWidth && rawCall[length - 1] == ' ') --length;
    return {rawCall.data(), length};
  }

  int sentSerial = 0;
  int rcvdSerial = 0;

  /// The five exchange characters as stored.
  std::array<char, 5> exchangeChars{' ', ' ', ' ', ' ', ' '};
  std::string_view exchange() const { return {exchangeChars.data(), exchangeChars.size()}; }

  /// QSO party: the multiplier number read from the exchange (valid when
  /// 1..58), or the county named by it (1..58 in the county list, 0 when it
  /// names none).
  int partyMultiplier = 0;
  bool partyMultiplierValid = false;
  int county = 0;

  /// Sweepstakes: precedence (character 1), check (characters 2-3), and the
  /// section number (characters 4-5, valid when 1..77).
  char precedence = ' ';
  std::string_view check() const { return exchange().substr(1, 2); }
  int section = 0;
  bool sectionValid = false;

  /// WPX: the new prefix (the exchange without trailing blanks); empty when
  /// none.
  std::uint8_t wpxPrefixLength = 0;
  std::string_view wpxPrefix() const { return exchange().substr(0, wpxPrefixLength); }

  /// The points character as stored, its value 0..9 (a blank or any other
  /// character is 0), and whether the QSO is a dupe (points 0).
  char pointsDigit = ' ';
  int points = 0;
  bool isDupe = true;

  /// Minutes since 00:00 UTC of the first log day (16-bit, as the log counts).
  std::int16_t minuteStamp = 0;
};

/// The QSOs of records 1..count in log order, with their exchanges read by
/// the contest's behaviour and their minute stamps: the log day advances (up
/// to day 18) whenever a record's date differs from the one before. lastDay
/// receives the final log day.
std::vector<Qso> normaliseLog(const QsoRecord* records, int count,
                              const ContestBehaviour& behaviour, std::int16_t& lastDay);

}  // namespace korval
