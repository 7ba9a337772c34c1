/*
 * Builds the bytes of a Cabrillo file from a log, and reads such bytes back to list where they
 * differ from that log. Writing puts the header first and then one line per QSO in time order,
 * counting lines so that the notes can name them. Checking works out the same order from the same
 * keys and has the reader hand over one QSO line at a time, so the nth line is held against the
 * nth QSO of that order. The pairing is by position, so a wrong line count voids the line
 * comparisons.
 */
#include "outputs/cabrillo/cabrillo_log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

#include "log/export/export_codes.h"
#include "outputs/cabrillo/cabrillo_reader.h"

namespace korval {
namespace {

// Counts the line it ends, so lines is the number of the last line written, from 1. An empty value
// leaves the bare tag and colon, with no blank after it.
void headerLine(std::string& out, int& lines, std::string_view tag, std::string_view value) {
  out += tag;
  out += ':';
  if (!value.empty()) {
    out += ' ';
    out += value;
  }
  out += "\r\n";
  ++lines;
}

// A whole decimal number, nothing else.
bool parseNumber(std::string_view text, long& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The end test refuses text that merely begins as a number: from "12a" from_chars takes 12 and
  // stops at the a. A number too large for long fails through ec.
  return ec == std::errc() && ptr == end;
}

class Comparer {
 public:
  explicit Comparer(std::vector<ReadBackFault>& faults) : faults_(faults) {}
  void expect(int line, std::string_view field, std::string_view got, std::string_view want) {
    if (got != want) {
      faults_.push_back(
          {line, std::string(field),
           "read back '" + std::string(got) + "', the log has '" + std::string(want) + "'"});
    }
  }
  // Compares by value, not by text, so a serial padded to "007" matches 7. Text that is no number
  // is a difference even when want is 0.
  void expectNumber(int line, std::string_view field, std::string_view got, long want) {
    long value = 0;
    if (!parseNumber(got, value) || value != want) {
      faults_.push_back(
          {line, std::string(field),
           "read back '" + std::string(got) + "', the log has " + std::to_string(want)});
    }
  }
  void fault(int line, std::string_view field, std::string reason) {
    faults_.push_back({line, std::string(field), std::move(reason)});
  }

 private:
  std::vector<ReadBackFault>& faults_;
};

// The order of QSOs by their keys (date and time), the log order kept
// among equal keys.
std::vector<std::size_t> timeOrder(const std::vector<long long>& keys) {
  std::vector<std::size_t> order(keys.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  return order;
}

// The fewest QSOs that must move for keys to be in order: all but the
// longest run (not necessarily adjacent) already in order.
std::size_t movedCount(const std::vector<long long>& keys) {
  std::vector<long long> tails;  // the least last key of an ordered run of each length
  for (const long long key : keys) {
    // Upper rather than lower bound, so that an equal key extends a run and QSOs of one minute
    // count as in order. Keys 1, 3, 2, 4 leave tails 1, 3, then 1, 2, then 1, 2, 4: the longest
    // run has three keys and one QSO moved.
    const auto at = std::upper_bound(tails.begin(), tails.end(), key);
    if (at == tails.end()) {
      tails.push_back(key);
    } else {
      *at = key;
    }
  }
  return keys.size() - tails.size();
}

// yyyymmddhhmm of each QSO of the log, the key of the lines' time order.
std::vector<long long> lineKeys(const Context& context, const StationProfile& profile) {
  std::vector<long long> keys;
  keys.reserve(context.qsos.size());
  for (const Qso& qso : context.qsos) {
    // Four places are freed for hhmm: a time of 930 fills them as 0930. The cast comes before the
    // multiplication because the twelve-digit key does not fit a 32-bit int.
    keys.push_back(static_cast<long long>(qsoDateNumber(qso, profile)) * 10000 + qso.time);
  }
  return keys;
}

}  // namespace

CabrilloOutput writeCabrillo(const ExportLog& log, const Context& context,
                             const StationProfile& profile, std::string_view version) {
  const ContestRules& rules = context.rules();
  CabrilloOutput out;
  std::string& b = out.bytes;
  b.reserve(256 + log.qsoCount() * 96);
  int lines = 0;
  headerLine(b, lines, "START-OF-LOG", "3.0");
  headerLine(b, lines, "CREATED-BY", "KORVAL " + std::string(version));
  headerLine(b, lines, "CONTEST", rules.cabrilloContest);
  headerLine(b, lines, "CALLSIGN", log.station.call);
  headerLine(b, lines, "CLAIMED-SCORE", std::to_string(log.claimedScore));
  // The profile's value wins over the log's, even when it is empty, since just a missing tag
  // selects the other. The result is a view, so what it refers to must stay alive until the line
  // is written.
  const auto given = [&](std::string_view tag, std::string_view otherwise) -> std::string_view {
    const CabrilloTag* tag_ = profile.findTag(tag);
    return tag_ != nullptr ? std::string_view(tag_->value) : otherwise;
  };
  headerLine(b, lines, "CATEGORY-MODE", given("CATEGORY-MODE", log.categoryMode));
  headerLine(b, lines, "CATEGORY-BAND", given("CATEGORY-BAND", "ALL"));
  if (const std::string_view location = given("LOCATION", log.station.location);
      !location.empty()) {
    headerLine(b, lines, "LOCATION", location);
  }
  // A header without CATEGORY-OPERATOR is read by the sponsors' scanners as
  // the widest category; the Cabrillo default is a single operator.
  if (profile.findTag("CATEGORY-OPERATOR") == nullptr) {
    headerLine(b, lines, "CATEGORY-OPERATOR", "SINGLE-OP");
  }
  for (const CabrilloTag& tag : profile.cabrilloTags) {
    // These three were settled above; writing them again would give the header two lines of one
    // tag. A CATEGORY-OPERATOR from the profile is not skipped, because the default above gave way
    // to it.
    if (tag.tag == "CATEGORY-MODE" || tag.tag == "CATEGORY-BAND" || tag.tag == "LOCATION") continue;
    headerLine(b, lines, tag.tag, tag.value);
  }
  const std::vector<long long> keys = lineKeys(context, profile);
  out.moved = movedCount(keys);
  // The index comes from the keys of context.qsos but fetches from log, so the two must list the
  // same QSOs in the same order.
  for (const std::size_t i : timeOrder(keys)) {
    const ExportQso qso = log.qso(i);
    b += qso.isExtra ? "X-QSO:" : "QSO:";
    // appendColumn adds to the file's bytes directly, so the trimming below works on the whole
    // text; it stops at the tag's colon at the latest.
    for (const QsoColumn& column : rules.cabrilloQsoLine) {
      appendColumn(b, columnValue(qso, log.station, column.field), column);
    }
    // The last column is not padded: the line ends with its last value.
    while (b.back() == ' ') b.pop_back();
    b += "\r\n";
    ++lines;
    if (qso.isExtra) {
      out.notes.push_back({lines, qso.number,
                           std::string(qso.band == "6m" ? "6 m" : "2 m") +
                               " is not a band of this contest; written as X-QSO:"});
    }
    for (const std::string& warning : qso.warnings) {
      out.notes.push_back({lines, qso.number, warning});
    }
  }
  headerLine(b, lines, "END-OF-LOG", "");
  return out;
}

namespace {

void checkHeader(const CabrilloFile& file, Comparer& compare, const Context& context,
                 const StationProfile& profile) {
  const auto headerValue = [&](std::string_view tag, std::string_view want) {
    const CabrilloHeaderLine* h = file.find(tag);
    if (h == nullptr) {
      compare.fault(0, tag, "no " + std::string(tag) + ": line");
    } else {
      compare.expect(h->line, tag, h->value, want);
    }
  };
  headerValue("CONTEST", context.rules().cabrilloContest);
  headerValue("CALLSIGN", profile.call());
  if (const CabrilloHeaderLine* h = file.find("CLAIMED-SCORE")) {
    compare.expectNumber(h->line, "CLAIMED-SCORE", h->value,
                         static_cast<long>(context.tallies.claimedScore));
  } else {
    compare.fault(0, "CLAIMED-SCORE", "no CLAIMED-SCORE: line");
  }
}

// The check of the QSO lines against the log, one line at a time.
class QsoLineCheck {
 public:
  QsoLineCheck(Comparer& compare, const ExportLog& log, const Context& context,
               const StationProfile& profile)
      : compare_(compare),
        log_(log),
        profile_(profile),
        rules_(context.rules()),
        layout_(rules_.cabrilloQsoLine) {
    columnOf_.fill(-1);
    for (std::size_t c = 0; c < layout_.size(); ++c) {
      // The array ends at kRcvdQth, so a field with a higher enumerator would be written past its
      // end; the size must grow with the enum.
      columnOf_[static_cast<std::size_t>(layout_[c].field)] = static_cast<int>(c);
    }
  }

  void check(const CabrilloQsoLine& line, const Qso& qso, const ExportQso& want) {
    const int n = line.line;
    // Worked out from the band number and the rules rather than taken from want.isExtra, so the
    // writer's choice of tag is tested independently.
    const bool extra = !rules_.cabrilloTakesVhf && qso.band > 6;
    if (line.isExtra != extra) {
      compare_.fault(n, "tag",
                     extra ? "a QSO: line for a band the contest does not have"
                           : "an X-QSO: line for a band of the contest");
    }
    LineFaults layoutFaults;
    // A line off its layout is not compared further: its tokens may be fewer than the columns, and
    // token indexes them without a bounds check. The tag fault above still stands.
    if (!checkQsoLayout(line, layout_, layoutFaults)) {
      for (const LineFault& f : layoutFaults) compare_.fault(f.line, "layout", f.reason);
      return;
    }
    line_ = &line;
    compare_.expect(n, "call", token(QsoField::kCall), qso.call());
    compare_.expect(n, "own call", token(QsoField::kOwnCall), profile_.call());
    checkDateAndTime(n, qso);
    checkBandAndMode(n, qso, want);
    // The contest's row must have both serial columns: a missing one reads as an empty token,
    // which expectNumber takes as a difference.
    compare_.expectNumber(n, "sent serial", token(QsoField::kSentSerial), qso.sentSerial);
    compare_.expectNumber(n, "received serial", token(QsoField::kRcvdSerial), qso.rcvdSerial);
    checkExchange(n, qso, want);
  }

 private:
  std::string_view token(QsoField field) const {
    const int at = columnOf_[static_cast<std::size_t>(field)];
    return at < 0 ? std::string_view() : line_->tokens[static_cast<std::size_t>(at)];
  }

  void checkDateAndTime(int n, const Qso& qso) {
    const std::string_view date = token(QsoField::kDate);
    long year = 0, month = 0, day = 0;
    // The length is tested first, as the later tests index and cut the text at fixed places; the
    // year is compared once it has been parsed.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
        !parseNumber(date.substr(0, 4), year) || !parseNumber(date.substr(5, 2), month) ||
        !parseNumber(date.substr(8, 2), day) || year != profile_.qsoYear(qso.yearDigit) ||
        month != qso.month || day != qso.day) {
      compare_.fault(n, "date",
                     "read back '" + std::string(date) + "', the log has month " +
                         std::to_string(qso.month) + ", day " + std::to_string(qso.day) +
                         ", year " + std::to_string(profile_.qsoYear(qso.yearDigit)));
    }
    const std::string_view time = token(QsoField::kTime);
    // The length needs its own test because the number test would let "930" pass for 0930.
    if (time.size() != 4) {
      compare_.fault(n, "time", "read back '" + std::string(time) + "', not hhmm");
    } else {
      compare_.expectNumber(n, "time", time, qso.time);
    }
  }

  void checkBandAndMode(int n, const Qso& qso, const ExportQso& want) {
    const std::string_view frequency = token(QsoField::kFrequency);
    if (frequency != want.frequency) {
      // The band's own frequency, or the kHz a Cabrillo or ADIF log gave.
      const std::string has = want.frequency == kBandCodes[qso.band].frequency
                                  ? "the " + std::string(kBandCodes[qso.band].adif) + " band"
                                  : want.frequency + " kHz";
      compare_.fault(n, "frequency",
                     "read back '" + std::string(frequency) + "', the log has " + has);
    }
    compare_.expect(n, "mode", token(QsoField::kMode), qso.isPhone ? "PH" : "CW");
  }

  void checkExchange(int n, const Qso& qso, const ExportQso& want) {
    for (const QsoColumn& column : layout_) {
      switch (column.field) {
        case QsoField::kSentRst:
        case QsoField::kRcvdRst:
          compare_.expect(n, fieldName(column.field), token(column.field),
                          !rules_.exchangesRst ? ""
                          : qso.isPhone        ? "59"
                                               : "599");
          break;
        case QsoField::kSentPrecedence:
        case QsoField::kSentCheck:
        case QsoField::kSentSection:
        case QsoField::kSentQth:
        case QsoField::kRcvdPrecedence:
        case QsoField::kRcvdCheck:
        case QsoField::kRcvdSection:
        case QsoField::kRcvdQth:
          // The same call filled the column when the file was written, so this shows that the
          // value survived the bytes, not that it was right. The section is therefore compared
          // again below with the normalised QSO.
          compare_.expect(n, fieldName(column.field), token(column.field),
                          columnValue(want, log_.station, column.field));
          break;
        default:
          break;
      }
    }
    if (qso.sectionValid) {
      compare_.expect(n, "received section", token(QsoField::kRcvdSection),
                      sectionOnDate(qso.section, qsoDateNumber(qso, profile_)).cabrillo);
    }
  }

  Comparer& compare_;
  const ExportLog& log_;
  const StationProfile& profile_;
  const ContestRules& rules_;
  // Initialised from rules_, which must stay declared before it: members are initialised in the
  // order of their declaration.
  const QsoLineLayout layout_;
  // The column of each field in the layout, -1 for none.
  std::array<int, static_cast<std::size_t>(QsoField::kRcvdQth) + 1> columnOf_{};
  const CabrilloQsoLine* line_ = nullptr;
};

}  // namespace

std::vector<ReadBackFault> checkCabrillo(std::string_view bytes, const ExportLog& log,
                                         const Context& context, const StationProfile& profile) {
  std::vector<ReadBackFault> faults;
  Comparer compare(faults);
  // The lines must hold the log's QSOs in time order, those of one minute
  // in log order. Each line is compared as it is read and not kept: a large
  // log's lines would otherwise all be held at once beside the file.
  const std::vector<std::size_t> order = timeOrder(lineKeys(context, profile));
  // Kept apart from faults because these differences count for nothing if the number of lines
  // turns out wrong, which is known after the last line.
  std::vector<ReadBackFault> lineFaults;
  Comparer lineCompare(lineFaults);
  QsoLineCheck lines(lineCompare, log, context, profile);
  const bool sameCount = log.qsoCount() == context.qsos.size();
  std::size_t next = 0;
  LineFaults readFaults;
  const CabrilloFile file = readCabrillo(bytes, readFaults, [&](const CabrilloQsoLine& line) {
    if (sameCount && next < order.size()) {
      const std::size_t i = order[next];
      lines.check(line, context.qsos[i], log.qso(i));
    }
    ++next;
  });
  for (const LineFault& f : readFaults) compare.fault(f.line, "format", f.reason);
  checkHeader(file, compare, context, profile);
  if (file.qsoCount != context.qsos.size() || !sameCount) {
    compare.fault(file.lastQsoLine, "QSO lines",
                  std::to_string(file.qsoCount) + " QSO lines read back for " +
                      std::to_string(context.qsos.size()) + " QSOs");
    return faults;
  }
  faults.insert(faults.end(), std::make_move_iterator(lineFaults.begin()),
                std::make_move_iterator(lineFaults.end()));
  if (!file.ended) compare.fault(0, "END-OF-LOG", "no END-OF-LOG: line");
  return faults;
}

}  // namespace korval
