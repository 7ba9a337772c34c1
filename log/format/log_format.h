#pragma once

// The KMR log file: fixed 26-byte records, no file header, no trailer.
// Record 1 is the LogHeader; records 2..N are QsoRecords in log order.
// Integers are 16-bit signed two's complement, least significant byte first;
// text fields are fixed-width single-byte fields filled out with blanks.
//
// QsoRecord layout:
//   offset  width  field
//        0      2  qsoDate       MMDDY: month*1000 + day*10 + last year digit
//        2      2  qsoTime       HHMM in UTC
//        4      2  bandModeCode  1..8 CW on 10,15,20,40,80,160,6,2 m; 9..16 phone
//        6     10  callSign
//       16      2  sentSerial
//       18      2  rcvdSerial
//       20      5  exchange      read by the contest (log/qso/qso.h)
//       25      1  qsoPoints     one digit; "0" marks a dupe
// LogHeader: bytes 20..24 hold the contest code ("KMR", "WPX" or "SS " then
// the mode or the station's location); the other bytes are not read.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "log/text/plain_text.h"

namespace korval {

constexpr int kRecordSize = 26;
/// The width of a record's call field.
constexpr std::size_t kCallFieldWidth = 10;
/// The longest call a Cabrillo or ADIF log may hold (VE3/K1ABC/QRP); the
/// normalised QSO keeps it whole where the record's field cannot.
constexpr std::size_t kLongestCall = 13;
/// The log store holds at most this many QSO records besides the header.
constexpr int kMaxQsoRecords = 2400;
/// Room for WPX prefixes.
constexpr int kMaxWpxPrefixes = 1000;

/// A band-and-mode code, 1 to 16 in a well-formed log.
using BandModeCode = int;

struct QsoRecord {
  std::int16_t qsoDate = 0;
  std::int16_t qsoTime = 0;
  std::int16_t bandModeCode = 0;
  std::array<char, 10> callSign{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::int16_t sentSerial = 0;
  std::int16_t rcvdSerial = 0;
  std::array<char, 5> exchange{' ', ' ', ' ', ' ', ' '};
  char qsoPoints = ' ';

  /// Decodes the 26 bytes of one record.
  static QsoRecord decode(const std::uint8_t* bytes);
  std::array<std::uint8_t, kRecordSize> encode() const;

  std::string_view call() const { return {callSign.data(), callSign.size()}; }
  std::string_view exchangeText() const { return {exchange.data(), exchange.size()}; }
};

/// True when a QsoRecord in memory is byte for byte the record in the file (a
/// little-endian host and no padding), so records can be copied whole.
inline constexpr bool kRecordMemoryIsFileLayout =
    std::endian::native == std::endian::little && sizeof(QsoRecord) == kRecordSize &&
    std::is_trivially_copyable_v<QsoRecord> && offsetof(QsoRecord, qsoTime) == 2 &&
    offsetof(QsoRecord, bandModeCode) == 4 && offsetof(QsoRecord, callSign) == 6 &&
    offsetof(QsoRecord, sentSerial) == 16 && offsetof(QsoRecord, rcvdSerial) == 18 &&
    offsetof(QsoRecord, exchange) == 20 && offsetof(QsoRecord, qsoPoints) == 25;

/// Decodes count whole records from bytes (26 bytes each) into out.
void decodeRecords(const std::uint8_t* bytes, std::size_t count, QsoRecord* out);

struct LogHeader {
  std::array<std::uint8_t, kRecordSize> bytes{};

  /// Bytes 20..24.
  std::string contestCode() const;
};

/// Number of records of a file of the given length: length / 26 rounded to
/// the nearest whole number, an exact half going to the even neighbour.
int recordCountForLength(std::uint64_t length);

/// Band 1..8 (10, 15, 20, 40, 80, 160, 6, 2 m) of a code 1..16: the code
/// less 8 for every whole 9 below it (rounding down, also below zero).
inline int bandIndex(BandModeCode code) {
  const int nines = code / 9 - (code % 9 < 0 ? 1 : 0);
  return code - nines * 8;
}
/// Codes above 8 are phone.
inline bool isPhoneCode(BandModeCode code) { return code > 8; }
/// The WPX band: code - 8 for phone codes, the code itself otherwise.
inline int wpxBand(BandModeCode code) { return code > 8 ? code - 8 : code; }
/// The code the tallies and every output use: codes outside 1..16 count as 7
/// (6 m CW).
inline BandModeCode clampedCode(int code) { return code < 1 || code > 16 ? 7 : code; }

/// Value 0..9 of a points digit; a blank or any non-digit gives 0 (a dupe).
inline int pointsValue(char qsoPoints) {
  return qsoPoints >= '0' && qsoPoints <= '9' ? qsoPoints - '0' : 0;
}
inline bool isDupe(const QsoRecord& r) { return pointsValue(r.qsoPoints) == 0; }

/// Reads a number from text the way the log's numeric fields are read:
/// leading blanks skipped, an optional sign, digits and an optional fraction,
/// rounded to the nearest whole number (half to even). Text that does not
/// begin with a number reads as 0.
int readNumber(std::string_view text);
/// QSO-party multiplier number: the exchange with trailing blanks removed.
int multiplierNumber(const QsoRecord& r);
/// Sweepstakes section number: exchange characters 4..5.
int sectionNumber(const QsoRecord& r);

/// Appends a QSO time as HHMM with leading zeros (5 gives 0005); a time
/// below zero or of more than four digits, which no valid log holds, prints
/// as "????" so the columns after it stay in place.
void appendTimeText(std::string& out, int qsoTime);

/// Appends text cut or filled out with blanks to exactly width characters.
void appendPadded(std::string& out, std::string_view text, std::size_t width);
/// Appends the last two digits of a value 0..99 with a leading zero.
inline void appendTwoDigits(std::string& out, int value) {
  const char digits[2] = {static_cast<char>('0' + value / 10 % 10),
                          static_cast<char>('0' + value % 10)};
  out.append(digits, 2);
}

}  // namespace korval
