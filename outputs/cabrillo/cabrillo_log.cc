#include "outputs/cabrillo/cabrillo_log.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "log/export/export_codes.h"
#include "outputs/cabrillo/cabrillo_reader.h"

namespace korval {
namespace {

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
    const auto at = std::upper_bound(tails.begin(), tails.end(), key);
    if (at == tails.end()) {
      tails.push_back(key);
    } else {
      *at = key;
    }
  }
  return keys.size() - tails.size();
}

// yyyymmddhhmm of a prepared QSO.
long long lineKey(const ExportQso& qso) {
  long long key = 0;
  for (const char c : qso.date + qso.time) {
    if (c >= '0' && c <= '9') key = key * 10 + (c - '0');
  }
  return key;
}

}  // namespace

CabrilloOutput writeCabrillo(const ExportLog& log, const Context& context,
                             const StationProfile& profile, std::string_view version) {
  const ContestRules& rules = context.rules();
  CabrilloOutput out;
  std::string& b = out.bytes;
  b.reserve(256 + log.qsos.size() * 96);
  int lines = 0;
  headerLine(b, lines, "START-OF-LOG", "3.0");
  headerLine(b, lines, "CREATED-BY", "KORVAL " + std::string(version));
  headerLine(b, lines, "CONTEST", rules.cabrilloContest);
  headerLine(b, lines, "CALLSIGN", log.station.call);
  headerLine(b, lines, "CLAIMED-SCORE", std::to_string(log.claimedScore));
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
    if (tag.tag == "CATEGORY-MODE" || tag.tag == "CATEGORY-BAND" || tag.tag == "LOCATION") continue;
    headerLine(b, lines, tag.tag, tag.value);
  }
  std::vector<long long> keys;
  keys.reserve(log.qsos.size());
  for (const ExportQso& qso : log.qsos) keys.push_back(lineKey(qso));
  out.lineOrder = timeOrder(keys);
  out.moved = movedCount(keys);
  out.qsoLines.assign(log.qsos.size(), 0);
  for (const std::size_t i : out.lineOrder) {
    const ExportQso& qso = log.qsos[i];
    b += qso.isExtra ? "X-QSO:" : "QSO:";
    for (const QsoColumn& column : rules.cabrilloQsoLine) {
      appendColumn(b, columnValue(qso, log.station, column.field), column);
    }
    // The last column is not padded: the line ends with its last value.
    while (b.back() == ' ') b.pop_back();
    b += "\r\n";
    out.qsoLines[i] = ++lines;
  }
  headerLine(b, lines, "END-OF-LOG", "");
  return out;
}

std::vector<ReadBackFault> checkCabrillo(std::string_view bytes, const ExportLog& log,
                                         const Context& context, const StationProfile& profile) {
  std::vector<ReadBackFault> faults;
  Comparer compare(faults);
  LineFaults readFaults;
  const CabrilloFile file = readCabrillo(bytes, readFaults);
  for (const LineFault& f : readFaults) compare.fault(f.line, "format", f.reason);
  const ContestRules& rules = context.rules();
  const auto headerValue = [&](std::string_view tag, std::string_view want) {
    const CabrilloHeaderLine* h = file.find(tag);
    if (h == nullptr) {
      compare.fault(0, tag, "no " + std::string(tag) + ": line");
    } else {
      compare.expect(h->line, tag, h->value, want);
    }
  };
  headerValue("CONTEST", rules.cabrilloContest);
  headerValue("CALLSIGN", profile.call());
  if (const CabrilloHeaderLine* h = file.find("CLAIMED-SCORE")) {
    compare.expectNumber(h->line, "CLAIMED-SCORE", h->value,
                         static_cast<long>(context.tallies.claimedScore));
  } else {
    compare.fault(0, "CLAIMED-SCORE", "no CLAIMED-SCORE: line");
  }
  if (file.qsos.size() != context.qsos.size() || log.qsos.size() != context.qsos.size()) {
    compare.fault(file.qsos.empty() ? 0 : file.qsos.back().line, "QSO lines",
                  std::to_string(file.qsos.size()) + " QSO lines read back for " +
                      std::to_string(context.qsos.size()) + " QSOs");
    return faults;
  }
  const QsoLineLayout layout = rules.cabrilloQsoLine;
  // The column of each field in the layout, -1 for none.
  std::array<int, static_cast<std::size_t>(QsoField::kRcvdQth) + 1> columnOf;
  columnOf.fill(-1);
  for (std::size_t c = 0; c < layout.size(); ++c) {
    columnOf[static_cast<std::size_t>(layout[c].field)] = static_cast<int>(c);
  }
  // The lines must hold the log's QSOs in time order, those of one minute
  // in log order.
  std::vector<long long> keys;
  keys.reserve(context.qsos.size());
  for (const Qso& qso : context.qsos) {
    keys.push_back(static_cast<long long>(qsoDateNumber(qso, profile)) * 10000 + qso.time);
  }
  const std::vector<std::size_t> order = timeOrder(keys);
  for (std::size_t j = 0; j < file.qsos.size(); ++j) {
    const CabrilloQsoLine& line = file.qsos[j];
    const std::size_t i = order[j];
    const Qso& qso = context.qsos[i];
    const ExportQso& want = log.qsos[i];
    const int n = line.line;
    const bool extra = !rules.cabrilloTakesVhf && qso.band > 6;
    if (line.isExtra != extra) {
      compare.fault(n, "tag",
                    extra ? "a QSO: line for a band the contest does not have"
                          : "an X-QSO: line for a band of the contest");
    }
    LineFaults layoutFaults;
    if (!checkQsoLayout(line, layout, layoutFaults)) {
      for (const LineFault& f : layoutFaults) compare.fault(f.line, "layout", f.reason);
      continue;
    }
    const auto token = [&](QsoField field) {
      const int at = columnOf[static_cast<std::size_t>(field)];
      return at < 0 ? std::string_view() : line.tokens[static_cast<std::size_t>(at)];
    };
    compare.expect(n, "call", token(QsoField::kCall), qso.call());
    compare.expect(n, "own call", token(QsoField::kOwnCall), profile.call());
    const std::string_view date = token(QsoField::kDate);
    long year = 0, month = 0, day = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
        !parseNumber(date.substr(0, 4), year) || !parseNumber(date.substr(5, 2), month) ||
        !parseNumber(date.substr(8, 2), day) || year != profile.qsoYear(qso.yearDigit) ||
        month != qso.month || day != qso.day) {
      compare.fault(n, "date",
                    "read back '" + std::string(date) + "', the log has month " +
                        std::to_string(qso.month) + ", day " + std::to_string(qso.day) + ", year " +
                        std::to_string(profile.qsoYear(qso.yearDigit)));
    }
    const std::string_view time = token(QsoField::kTime);
    if (time.size() != 4) {
      compare.fault(n, "time", "read back '" + std::string(time) + "', not hhmm");
    } else {
      compare.expectNumber(n, "time", time, qso.time);
    }
    const std::string_view frequency = token(QsoField::kFrequency);
    int band = 0;
    for (int b = 1; b <= 8; ++b) {
      if (kBandCodes[b].frequency == frequency) band = b;
    }
    if (band != qso.band) {
      compare.fault(n, "frequency",
                    "read back '" + std::string(frequency) + "', the log has the " +
                        std::string(kBandCodes[qso.band].adif) + " band");
    }
    compare.expect(n, "mode", token(QsoField::kMode), qso.isPhone ? "PH" : "CW");
    compare.expectNumber(n, "sent serial", token(QsoField::kSentSerial), qso.sentSerial);
    compare.expectNumber(n, "received serial", token(QsoField::kRcvdSerial), qso.rcvdSerial);
    for (const QsoColumn& column : layout) {
      switch (column.field) {
        case QsoField::kSentRst:
        case QsoField::kRcvdRst:
          compare.expect(n, fieldName(column.field), token(column.field),
                         !rules.exchangesRst ? ""
                         : qso.isPhone       ? "59"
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
          compare.expect(n, fieldName(column.field), token(column.field),
                         columnValue(want, log.station, column.field));
          break;
        default:
          break;
      }
    }
    if (qso.sectionValid) {
      compare.expect(n, "received section", token(QsoField::kRcvdSection),
                     sectionOnDate(qso.section, qsoDateNumber(qso, profile)).cabrillo);
    }
  }
  if (!file.ended) compare.fault(0, "END-OF-LOG", "no END-OF-LOG: line");
  return faults;
}

}  // namespace korval
