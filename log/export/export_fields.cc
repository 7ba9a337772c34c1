/*
 * Turns a loaded log and a station profile into the strings that both export formats write.
 * prepareExport runs once: it fills the own station's values, collects the values that cannot
 * stand in a QSO line and settles the mode category. ExportLog::qso then works out one QSO per
 * call through the context and profile pointers stored there. In both stages the contest's
 * behaviour object supplies the exchange fields, and the second stage also hands it the station
 * values of the first. columnValue picks out of these results the string for one Cabrillo column.
 */
#include "log/export/export_fields.h"

#include <algorithm>

#include "log/contests/contest_behaviour.h"
#include "log/export/export_codes.h"
#include "log/rules/calendar.h"
#include "log/text/plain_text.h"
#include "log/text/shown_text.h"

namespace korval {
namespace {

// Blank (0x20) and DEL (0x7f) both fail, so a text that passes is one token. An empty text passes
// too, which is why prepareExport tests for emptiness first.
bool isPrintableWord(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  return true;
}

// An exchange as logged, for a field with no mapping: trimmed, upper case,
// every blank or byte that is not printable ASCII inside it shown as "?" so
// that it stays one token; "?" for nothing at all.
std::string asLogged(std::string_view text) {
  // Trimming comes before the replacement, so outer blanks vanish and only inner ones turn into
  // "?": " ab cd " gives "AB?CD".
  std::string out = upperCase(trim(text));
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) c = '?';
  }
  return out.empty() ? "?" : out;
}

}  // namespace

std::string asLoggedText(std::string_view text) { return asLogged(text); }

std::string quotedText(std::string_view text) { return "'" + shownText(text) + "'"; }

std::string writtenAsText(std::string_view logged, const std::string& written) {
  // The comparison uses the trimmed upper-case form, so " scv" written as "SCV" still counts as
  // written as logged.
  if (written == upperCase(trim(logged))) return "written as logged";
  return "written as " + written;
}

// Needs a section whose split fields are filled, that is, one dated after its split; otherwise the
// sentence would have gaps.
std::string splitWarning(std::string_view logged, const DatedSection& dated) {
  return "section " + std::string(logged) + " was split on " + std::string(dated.splitOn) +
         " into " + std::string(dated.splitInto) +
         ", none of which can be told from the log; written as logged, ADIF ARRL_SECT left out";
}

void setZeroPadded(std::string& out, int value, int digits) {
  // Digits from the right, in a buffer wide enough for any int and width.
  char text[48];
  // Digits go in from the end of the buffer and at moves down to the first one, so nothing has to
  // be reversed: 7 with three digits grows as "7", "07", "007".
  char* const end = text + sizeof text;
  char* at = end;
  // Negating in unsigned arithmetic also covers the smallest int, whose magnitude does not fit in
  // an int.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  // The body runs at least once, so 0 gives "0" even when digits is 0.
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  // The cap of 40 leaves room for the sign in the 48 bytes. The sign is not part of the width: -5
  // with three digits gives "-005".
  const int width = digits < 40 ? digits : 40;
  while (end - at < width) *--at = '0';
  if (value < 0) *--at = '-';
  // clear and append: assign's path for overlapping text costs more than
  // the digits themselves.
  out.clear();
  out.append(at, static_cast<std::size_t>(end - at));
}

std::string zeroPadded(int value, int digits) {
  std::string text;
  setZeroPadded(text, value, digits);
  return text;
}

void joinWords(std::string& out, std::initializer_list<std::string_view> words) {
  // The words must not point into out, since its text is gone before they are read.
  out.clear();
  bool first = true;
  for (const std::string_view word : words) {
    if (!first) out += ' ';
    out += word;
    first = false;
  }
}

void setDateText(std::string& out, int year, int month, int day, char separator) {
  // Ten bytes are exactly the longest form: four digits, two separators and twice two digits.
  char text[10];
  std::size_t n = 0;
  const auto digits = [&](int value, int count) {
    // Fills count places from the right, with leading zeros and without any digits beyond count,
    // so 3 in two places is "03". The value must not be negative, as the remainder would then be
    // no digit.
    for (int k = count - 1; k >= 0; --k) {
      text[n + static_cast<std::size_t>(k)] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    n += static_cast<std::size_t>(count);
  };
  digits(year, 4);
  if (separator != '\0') text[n++] = separator;
  digits(month, 2);
  if (separator != '\0') text[n++] = separator;
  digits(day, 2);
  out.clear();
  out.append(text, n);
}

std::string dateText(int year, int month, int day, char separator) {
  std::string text;
  setDateText(text, year, month, day, separator);
  return text;
}

int qsoDateNumber(const Qso& qso, const StationProfile& profile) {
  if (!qso.hasDate) return 0;
  // 5 March 1994 becomes 1994 * 10000 + 3 * 100 + 5 = 19940305, so a later date is always a larger
  // number and sectionOnDate can take it as it is.
  return profile.qsoYear(qso.yearDigit) * 10000 + qso.month * 100 + qso.day;
}

ExportLog prepareExport(const Context& context, const StationProfile& profile) {
  ExportLog log;
  log.context_ = &context;
  log.profile_ = &profile;
  const ContestRules& rules = context.rules();
  log.station.call = profile.call();
  // The own exchange, in the codes of the date of the log's first QSO.
  const int firstDate = context.qsos.empty() ? 0 : qsoDateNumber(context.qsos.front(), profile);
  // The empty third value is the place where qso() passes context.input.sectionOf for a received
  // exchange; the own side has none to give.
  rules.behaviour().exportStation(log.station, profile.sent, {context.inCalifornia, firstDate, {}},
                                  log.stationWarnings);
  log.claimedScore = context.tallies.claimedScore;
  bool anyCw = false;
  bool anyPhone = false;
  for (const Qso& qso : context.qsos) {
    // The field checks run one after the other without leaving the loop, so one QSO can add
    // several entries.
    const auto refuse = [&](std::string field, std::string value) {
      log.unformable.push_back({qso.number, std::move(field), std::move(value)});
    };
    const int year = profile.qsoYear(qso.yearDigit);
    if (!qso.hasDate || !isValidDate({year, qso.month, qso.day})) {
      refuse("date", std::to_string(qso.rawDate));
    }
    // Time is hhmm held as a plain number, so the minutes are the remainder by 100: 1260 is below
    // 2359 but fails because 60 is above 59.
    if (qso.time < 0 || qso.time > 2359 || qso.time % 100 > 59) {
      refuse("time", std::to_string(qso.time));
    }
    if (!qso.codeValid) refuse("band-mode code", std::to_string(qso.rawBandModeCode));
    if (qso.call().empty()) {
      refuse("call", "empty");
    } else if (!isPrintableWord(qso.call())) {
      refuse("call", quotedText(asLogged(qso.call())) + " (a blank or a byte that is not ASCII)");
    }
    if (qso.sentSerial < 0) refuse("sent serial", std::to_string(qso.sentSerial));
    if (qso.rcvdSerial < 0) refuse("received serial", std::to_string(qso.rcvdSerial));
    (qso.isPhone ? anyPhone : anyCw) = true;
  }
  // A contest of one mode names its category outright; otherwise the flags gathered above decide.
  // With neither flag set, as in a log without QSOs, the result is "CW".
  switch (rules.mode) {
    case ContestMode::kCw:
      log.categoryMode = "CW";
      break;
    case ContestMode::kPhone:
      log.categoryMode = "SSB";
      break;
    default:
      log.categoryMode = anyCw && anyPhone ? "MIXED" : anyPhone ? "SSB" : "CW";
      break;
  }
  return log;
}

// A default-constructed ExportLog has no context and counts 0. qso() needs a log made by
// prepareExport and an index below this count.
std::size_t ExportLog::qsoCount() const { return context_ == nullptr ? 0 : context_->qsos.size(); }

ExportQso ExportLog::qso(std::size_t i) const {
  const Context& context = *context_;
  const StationProfile& profile = *profile_;
  const ContestRules& rules = context.rules();
  const Qso& qso = context.qsos[i];
  ExportQso out;
  out.number = qso.number;
  out.isDupe = qso.isDupe;
  out.isPhone = qso.isPhone;
  setDateText(out.date, profile.qsoYear(qso.yearDigit), qso.month, qso.day, '-');
  setZeroPadded(out.time, qso.time, 4);
  if (const int khz = context.input.kilohertzOf(qso.number); khz > 0) {
    // A Cabrillo or ADIF log's own frequency goes out as it came in.
    setZeroPadded(out.frequency, khz, 1);
    // Whole MHz and the remaining kHz are written apart: 7025 gives "7", "." and "025". Without
    // the padding to three digits 14005 would come out as 14.5.
    setZeroPadded(out.adifFrequency, khz / 1000, 1);
    out.adifFrequency += '.';
    std::string fraction;
    setZeroPadded(fraction, khz % 1000, 3);
    out.adifFrequency += fraction;
  } else {
    // The band is the table index itself, 1 to 8; prepareExport lists records with an invalid
    // band-mode code as unformable beforehand.
    out.frequency = kBandCodes[qso.band].frequency;
  }
  out.band = kBandCodes[qso.band].adif;
  out.call = qso.call();
  // A call of other characters (<EOR>, K:1C) is written as logged, since
  // the ADIF field says its own length; but no reader takes it for a call.
  if (!std::all_of(out.call.begin(), out.call.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '/';
      })) {
    out.warnings.push_back("call " + quotedText(out.call) +
                           " holds characters other than letters, digits and /; "
                           "written as logged");
  }
  // Indexes 7 and 8 are 6 m and 2 m, which count as extra unless the contest's rules take VHF
  // bands.
  out.isExtra = !rules.cabrilloTakesVhf && qso.band > 6;
  setZeroPadded(out.sentSerial, qso.sentSerial, rules.serialDigits);
  setZeroPadded(out.rcvdSerial, qso.rcvdSerial, rules.serialDigits);
  if (rules.exchangesRst) out.sentRst = out.rcvdRst = qso.isPhone ? "59" : "599";
  // Comes last, so the behaviour receives the common fields already filled, padded serials
  // included.
  rules.behaviour().exportExchange(
      out, qso,
      {context.inCalifornia, qsoDateNumber(qso, profile), context.input.sectionOf(qso.number)},
      station);
  return out;
}

// The result is a view into qso, station or a literal, so both arguments must outlive its use.
std::string_view columnValue(const ExportQso& qso, const ExportStation& station, QsoField field) {
  switch (field) {
    case QsoField::kFrequency:
      return qso.frequency;
    case QsoField::kMode:
      return qso.isPhone ? "PH" : "CW";
    case QsoField::kDate:
      return qso.date;
    case QsoField::kTime:
      return qso.time;
    case QsoField::kOwnCall:
      return station.call;
    case QsoField::kSentRst:
      return qso.sentRst;
    case QsoField::kSentSerial:
      return qso.sentSerial;
    case QsoField::kSentPrecedence:
      return station.precedence;
    case QsoField::kSentCheck:
      return station.check;
    case QsoField::kSentSection:
      return station.section;
    case QsoField::kSentQth:
      return station.qth;
    case QsoField::kCall:
      return qso.call;
    case QsoField::kRcvdRst:
      return qso.rcvdRst;
    case QsoField::kRcvdSerial:
      return qso.rcvdSerial;
    case QsoField::kRcvdPrecedence:
      return qso.precedence;
    case QsoField::kRcvdCheck:
      return qso.check;
    case QsoField::kRcvdSection:
      return qso.section;
    case QsoField::kRcvdQth:
      return qso.qth;
  }
  // Reached only for a value that none of the cases names; the column is then empty.
  return {};
}

}  // namespace korval
