#include "log/input/log_input.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "log/export/export_codes.h"
#include "log/format/log_format.h"
#include "log/text/text_lines.h"

namespace korval {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (isBlank(text.front()) || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

void splitBlanksInto(std::string_view text, std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isBlank(text[at])) ++at;
    if (at >= text.size()) break;
    std::size_t end = at;
    while (end < text.size() && !isBlank(text[end])) ++end;
    tokens.push_back(text.substr(at, end - at));
    at = end;
  }
}

std::vector<std::string_view> splitBlanks(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isBlank(text[at])) ++at;
    if (at >= text.size()) break;
    std::size_t end = at;
    while (end < text.size() && !isBlank(text[end])) ++end;
    tokens.push_back(text.substr(at, end - at));
    at = end;
  }
  return tokens;
}

// The largest serial a log record holds.
constexpr int kLargestSerial = 32767;

// The reason a value is not of its field, or empty when it is; the value is
// stored on success.
struct FieldReader {
  std::string reason;

  bool fail(std::string why) {
    if (reason.empty()) reason = std::move(why);
    return false;
  }

  bool serial(std::string_view text, std::string_view what, int& out) {
    if (!allDigits(text) || text.size() > 5) {
      return fail(std::string(what) + " " + quoted(text) + " is not a number");
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > kLargestSerial) {
      return fail(std::string(what) + " " + quoted(text) + " is over " +
                  std::to_string(kLargestSerial));
    }
    out = value;
    return true;
  }

  bool date(std::string_view text, bool withDashes, CivilDate& out) {
    const std::size_t size = withDashes ? 10 : 8;
    bool shape = text.size() == size;
    if (shape && withDashes) shape = text[4] == '-' && text[7] == '-';
    const std::string_view y = text.substr(0, 4);
    const std::string_view m = shape ? text.substr(withDashes ? 5 : 4, 2) : std::string_view();
    const std::string_view d = shape ? text.substr(withDashes ? 8 : 6, 2) : std::string_view();
    if (!shape || !allDigits(y) || !allDigits(m) || !allDigits(d)) {
      return fail("date " + quoted(text) + " is not " + (withDashes ? "YYYY-MM-DD" : "YYYYMMDD"));
    }
    CivilDate value;
    std::from_chars(y.data(), y.data() + 4, value.year);
    std::from_chars(m.data(), m.data() + 2, value.month);
    std::from_chars(d.data(), d.data() + 2, value.day);
    if (!isValidDate(value) || value.year < 1930) {
      return fail("date " + quoted(text) + " does not exist");
    }
    out = value;
    return true;
  }

  bool time(std::string_view text, bool secondsAllowed, int& out) {
    if (!allDigits(text) || (text.size() != 4 && !(secondsAllowed && text.size() == 6))) {
      return fail("time " + quoted(text) + " is not HHMM");
    }
    int hhmm = 0;
    std::from_chars(text.data(), text.data() + 4, hhmm);
    if (hhmm / 100 > 23 || hhmm % 100 > 59 ||
        (text.size() == 6 && (text[4] - '0') * 10 + (text[5] - '0') > 59)) {
      return fail("time " + quoted(text) + " does not exist");
    }
    out = hhmm;
    return true;
  }

  bool call(std::string_view text, std::string_view what, std::string& out) {
    if (text.empty()) return fail(std::string(what) + " is empty");
    for (char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (u <= 0x20 || u >= 0x7f) {
        return fail(std::string(what) + " holds a blank or a byte that is not ASCII");
      }
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '/')) {
        return fail(std::string(what) + " " + quoted(text) + " holds " + quoted({&c, 1}));
      }
    }
    if (text.size() > kLongestCall) {
      return fail(std::string(what) + " " + quoted(text) + " is longer than " +
                  std::to_string(kLongestCall) + " characters");
    }
    out = upper(text);
    return true;
  }

  bool mode(std::string_view text, bool& phone) {
    const std::string m = upper(text);
    if (m == "CW") {
      phone = false;
      return true;
    }
    static constexpr std::array<std::string_view, 7> kPhone{"PH", "SSB", "USB",  "LSB",
                                                            "FM", "AM",  "PHONE"};
    if (std::find(kPhone.begin(), kPhone.end(), m) != kPhone.end()) {
      phone = true;
      return true;
    }
    return fail("mode " + quoted(text) + " is neither CW nor phone");
  }

  bool rst(std::string_view text) {
    if (allDigits(text) && (text.size() == 2 || text.size() == 3)) return true;
    return fail("RST " + quoted(text) + " is not two or three digits");
  }

  bool precedence(std::string_view text, std::string_view what, char& out) {
    const std::string p = upper(text);
    if (p.size() != 1 || std::string_view("ABMQSU").find(p[0]) == std::string_view::npos) {
      return fail(std::string(what) + " " + quoted(text) + " is none of A B M Q S U");
    }
    out = p[0];
    return true;
  }

  bool check(std::string_view text, std::string_view what, std::string& out) {
    if (text.size() != 2 || !allDigits(text)) {
      return fail(std::string(what) + " " + quoted(text) + " is not two digits");
    }
    out = std::string(text);
    return true;
  }

  bool section(std::string_view text, std::string_view what, std::string& out) {
    const std::string s = upper(text);
    if (sectionNumberOf(s) == 0 && !isCurrentSection(s) && s != "PQ") {
      return fail(std::string(what) + " " + quoted(text) + " is no ARRL section");
    }
    out = s;
    return true;
  }

  bool qth(std::string_view text, std::string_view what, std::string& out) {
    const std::string q = upper(text);
    if (q != "DX" && countyNumber(q) == 0 && areaNumber(q) == 0) {
      return fail(std::string(what) + " " + quoted(text) + " is no county, state, province or DX");
    }
    out = q;
    return true;
  }
};

bool contestHasBand(const LogContest& contest, int band) {
  if (band < 1 || band > 8) return false;
  return band <= 6 || rulesFor(contest.contest, contest.mode).cabrilloTakesVhf;
}

// Checks what every QSO shares: band of the contest, mode of the contest.
void checkContestFit(FieldReader& reader, const LogContest& contest, InputQso& qso,
                     std::string_view frequency) {
  if (qso.band == 0) {
    reader.fail("frequency " + quoted(frequency) + " is in no band of the contest");
  } else if (!qso.isExtra && !contestHasBand(contest, qso.band)) {
    reader.fail("frequency " + quoted(frequency) + " is in no band of the contest");
  }
  if (contest.mode == ContestMode::kCw && qso.isPhone) {
    reader.fail("a phone QSO in a CW contest");
  } else if (contest.mode == ContestMode::kPhone && !qso.isPhone) {
    reader.fail("a CW QSO in a phone contest");
  }
}

// The Cabrillo header tags: 3.0, and the 2.0 tags still found in old logs.
constexpr std::array<std::string_view, 36> kCabrilloTags{
    "START-OF-LOG", "END-OF-LOG", "CALLSIGN", "CONTEST", "CATEGORY-ASSISTED", "CATEGORY-BAND",
    "CATEGORY-MODE", "CATEGORY-OPERATOR", "CATEGORY-POWER", "CATEGORY-STATION", "CATEGORY-TIME",
    "CATEGORY-TRANSMITTER", "CATEGORY-OVERLAY", "CERTIFICATE", "CLAIMED-SCORE", "CLUB",
    "CREATED-BY", "EMAIL", "GRID-LOCATOR", "LOCATION", "NAME", "ADDRESS", "ADDRESS-CITY",
    "ADDRESS-STATE-PROVINCE", "ADDRESS-POSTALCODE", "ADDRESS-COUNTRY", "OPERATORS", "OFFTIME",
    "SOAPBOX", "DEBUG",
    // 2.0
    "ARRL-SECTION", "CATEGORY", "CLUB-NAME", "IOTA-ISLAND-NAME", "TRANSMITTER-ID", "QTH"};

bool isKnownTag(std::string_view tag) {
  return std::find(kCabrilloTags.begin(), kCabrilloTags.end(), tag) != kCabrilloTags.end() ||
         tag.starts_with("X-");
}

// Reads one exchange token of a QSO: line into the field its column names;
// the frequency, mode, date, time and calls are read before.
bool readExchangeToken(FieldReader& reader, QsoField field, std::string_view token, InputQso& qso) {
  switch (field) {
    case QsoField::kSentRst:
    case QsoField::kRcvdRst:
      return reader.rst(token);
    case QsoField::kSentSerial:
      return reader.serial(token, "sent serial", qso.sentSerial);
    case QsoField::kRcvdSerial:
      return reader.serial(token, "received serial", qso.rcvdSerial);
    case QsoField::kSentPrecedence:
      return reader.precedence(token, "sent precedence", qso.sentPrecedence);
    case QsoField::kRcvdPrecedence:
      return reader.precedence(token, "precedence", qso.precedence);
    case QsoField::kSentCheck:
      return reader.check(token, "sent check", qso.sentCheck);
    case QsoField::kRcvdCheck:
      return reader.check(token, "check", qso.check);
    case QsoField::kSentSection:
      return reader.section(token, "sent section", qso.sentSection);
    case QsoField::kRcvdSection:
      return reader.section(token, "section", qso.section);
    case QsoField::kSentQth:
      return reader.qth(token, "sent QTH", qso.sentQth);
    case QsoField::kRcvdQth:
      return reader.qth(token, "QTH", qso.qth);
    case QsoField::kFrequency:
    case QsoField::kMode:
    case QsoField::kDate:
    case QsoField::kTime:
    case QsoField::kOwnCall:
    case QsoField::kCall:
      break;
  }
  return true;
}

// Reads the tokens after "QSO:" by the columns of the contest's QSO line:
// frequency, mode, date and time, then the sent and the received exchange,
// each starting with its call.
void readCabrilloQso(InputQso& qso, const std::vector<std::string_view>& tokens,
                     const LogContest& contest, FieldReader& reader) {
  const QsoLineLayout layout = rulesFor(contest.contest, contest.mode).cabrilloQsoLine;
  const std::size_t fields = layout.size();
  if (fields < 6) {
    reader.fail("the contest has no QSO line");
    return;
  }
  if (tokens.size() < fields) {
    reader.fail("too few fields: " + std::to_string(tokens.size()) + " of " +
                std::to_string(fields));
    return;
  }
  if (tokens.size() > fields + 1) {
    reader.fail("too many fields: " + std::to_string(tokens.size()) + " of " +
                std::to_string(fields));
    return;
  }
  if (tokens.size() == fields + 1 && !allDigits(tokens[fields])) {
    reader.fail("transmitter id " + quoted(tokens[fields]) + " is not a number");
    return;
  }
  qso.band = bandOfKilohertz(tokens[0]);
  if (!reader.mode(tokens[1], qso.isPhone)) return;
  if (!reader.date(tokens[2], true, qso.date)) return;
  if (!reader.time(tokens[3], false, qso.time)) return;
  checkContestFit(reader, contest, qso, tokens[0]);
  if (!reader.reason.empty()) return;
  // The two sides have the same columns, each its call first.
  const std::size_t sent = 4;
  const std::size_t rcvd = sent + (fields - sent) / 2;
  if (!reader.call(tokens[sent], "own call", qso.ownCall)) return;
  if (!reader.call(tokens[rcvd], "call", qso.call)) return;
  for (std::size_t i = sent + 1; i < fields; ++i) {
    if (i != rcvd && !readExchangeToken(reader, layout[i].field, tokens[i], qso)) return;
  }
}

struct PendingQso {
  int line = 0;
  bool isExtra = false;
  std::vector<std::string_view> tokens;
};

// Settles the contest of a log: the one given, else the file's; a fault
// when neither names one KORVAL reads.
void settleContest(InputLog& log, std::optional<LogContest> given) {
  if (given) {
    log.contest = given;
    return;
  }
  if (log.contestName.empty()) {
    log.faults.push_back({log.contestLine, "the log names no contest; give --contest=ID (" +
                                               knownContestIds() + ")"});
    return;
  }
  log.contest = contestOfId(log.contestName);
  if (!log.contest) {
    log.faults.push_back({log.contestLine, "contest " + quoted(log.contestName) +
                                               " is not one KORVAL reads (" + knownContestIds() +
                                               ")"});
  }
}

}  // namespace

std::string_view formatName(LogFormat format) {
  switch (format) {
    case LogFormat::kKmr:
      return "KMR";
    case LogFormat::kCabrillo:
      return "Cabrillo";
    case LogFormat::kAdif:
      return "ADIF";
  }
  return "KMR";
}

LogFormat formatOfBytes(std::string_view bytes) {
  // Skip a UTF-8 byte order mark and blank lines.
  std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t at = 0;
  while (at < text.size() && (isBlank(text[at]) || text[at] == '\r' || text[at] == '\n')) ++at;
  constexpr std::string_view kStart = "START-OF-LOG:";
  if (text.size() - at >= kStart.size() &&
      equalsIgnoringCase(text.substr(at, kStart.size()), kStart)) {
    return LogFormat::kCabrillo;
  }
  // ADIF is text: no NUL byte, which every KMR record of a real log holds.
  const std::string_view head = text.substr(0, std::min<std::size_t>(text.size(), 1 << 16));
  if (head.find('\0') != std::string_view::npos || text.empty()) return LogFormat::kKmr;
  if (text[at] == '<') return LogFormat::kAdif;
  for (std::size_t i = head.find('<'); i != std::string_view::npos; i = head.find('<', i + 1)) {
    const std::string_view tag = head.substr(i, 5);
    if (equalsIgnoringCase(tag, "<EOH>") || equalsIgnoringCase(tag, "<EOR>"))
      return LogFormat::kAdif;
  }
  return LogFormat::kKmr;
}

std::optional<LogContest> contestOfId(std::string_view id) {
  const std::string_view trimmed = trimBlanks(id);
  for (const ContestRules& rules : allContestRules()) {
    if (equalsIgnoringCase(trimmed, rules.cabrilloContest))
      return LogContest{rules.contest, rules.mode};
  }
  return std::nullopt;
}

std::string knownContestIds() {
  std::string out;
  for (const ContestRules& rules : allContestRules()) {
    if (!out.empty()) out += ", ";
    out += rules.cabrilloContest;
  }
  return out;
}

std::string_view contestId(const LogContest& contest) {
  return rulesFor(contest.contest, contest.mode).cabrilloContest;
}

const InputHeader* InputLog::find(std::string_view tag) const {
  for (const InputHeader& header : headers) {
    if (header.tag == tag) return &header;
  }
  return nullptr;
}

int bandOfKilohertz(std::string_view text) {
  // Whole kHz, or kHz with a fraction.
  std::string_view whole = text;
  if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
    whole = text.substr(0, point);
    const std::string_view fraction = text.substr(point + 1);
    if (!fraction.empty() && !allDigits(fraction)) return 0;
  }
  if (!allDigits(whole) || whole.size() > 7) return 0;
  long khz = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), khz);
  struct Range {
    long low;
    long high;
    int band;
  };
  static constexpr std::array<Range, 8> kRanges{{{1800, 2000, 6},
                                                 {3500, 4000, 5},
                                                 {7000, 7300, 4},
                                                 {14000, 14350, 3},
                                                 {21000, 21450, 2},
                                                 {28000, 29700, 1},
                                                 {50000, 54000, 7},
                                                 {144000, 148000, 8}}};
  if (whole == text) {
    if (khz == 50) return 7;
    if (khz == 144) return 8;
  }
  for (const Range& range : kRanges) {
    if (khz >= range.low && khz <= range.high) return range.band;
  }
  return 0;
}

int bandOfAdifBand(std::string_view band) {
  static constexpr std::array<std::string_view, 9> kBands{"",    "10M",  "15M", "20M", "40M",
                                                          "80M", "160M", "6M",  "2M"};
  const std::string b = upper(trimBlanks(band));
  for (std::size_t i = 1; i < kBands.size(); ++i) {
    if (kBands[i] == b) return static_cast<int>(i);
  }
  return 0;
}

int bandOfMegahertz(std::string_view frequency) {
  frequency = trimBlanks(frequency);
  const std::size_t point = frequency.find('.');
  std::string_view whole = frequency.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : frequency.substr(point + 1);
  if (!allDigits(whole) || whole.size() > 4 || (!fraction.empty() && !allDigits(fraction)))
    return 0;
  // To kHz: the whole MHz and the first three digits of the fraction.
  std::string khz(whole);
  for (std::size_t i = 0; i < 3; ++i) khz += i < fraction.size() ? fraction[i] : '0';
  return bandOfKilohertz(khz);
}

namespace {

void readQsoLine(InputLog& log, int line, bool isExtra, const std::vector<std::string_view>& tokens,
                 const LogContest& contest) {
  InputQso qso;
  qso.line = line;
  qso.isExtra = isExtra;
  FieldReader reader;
  readCabrilloQso(qso, tokens, contest, reader);
  if (!reader.reason.empty()) {
    log.faults.push_back({line, std::move(reader.reason)});
  } else {
    log.qsos.push_back(std::move(qso));
  }
}

}  // namespace

InputLog readCabrilloLog(std::string_view bytes, std::optional<LogContest> given) {
  InputLog log;
  log.format = LogFormat::kCabrillo;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  TextLines lines(bytes);
  std::string_view line;
  // Room for a QSO a line, so that a large log is not copied as it grows.
  log.qsos.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  bool started = false;
  bool ended = false;
  // QSO lines are read at once when the contest is known (CONTEST: comes
  // before them in every logger's file), else kept until the header's end.
  std::vector<PendingQso> pending;
  std::optional<LogContest> known;
  std::vector<std::string_view> tokens;
  while (lines.next(line)) {
    const int number = lines.number();
    if (trimBlanks(line).empty()) continue;
    if (ended) {
      log.faults.push_back({number, "text after END-OF-LOG:"});
      continue;
    }
    const std::size_t colon = line.find(':');
    // The QSO lines, nearly every line of a log, without a copy of the tag.
    if (started && colon != std::string_view::npos) {
      const std::string_view head = trimBlanks(line.substr(0, colon));
      const bool qsoLine = equalsIgnoringCase(head, "QSO");
      if (qsoLine || equalsIgnoringCase(head, "X-QSO")) {
        splitBlanksInto(trimBlanks(line.substr(colon + 1)), tokens);
        if (!known && pending.empty()) {
          known = given ? given
                        : (log.contestName.empty() ? std::nullopt : contestOfId(log.contestName));
        }
        if (known && pending.empty()) {
          readQsoLine(log, number, !qsoLine, tokens, *known);
        } else {
          pending.push_back({number, !qsoLine, tokens});
        }
        continue;
      }
    }
    const std::string tag = upper(trimBlanks(line.substr(0, colon)));
    if (colon == std::string_view::npos || tag.empty() ||
        tag.find_first_of(" \t") != std::string::npos) {
      log.faults.push_back({number, "not a 'TAG: value' line"});
      continue;
    }
    const std::string_view value = trimBlanks(line.substr(colon + 1));
    if (!started) {
      if (tag != "START-OF-LOG") {
        log.faults.push_back({number, "the log does not begin with START-OF-LOG:"});
        return log;
      }
      started = true;
      log.version = std::string(value);
      if (log.version != "2.0" && log.version != "3.0") {
        log.faults.push_back({number, "Cabrillo version " + quoted(value) + " is not 2.0 or 3.0"});
      }
      continue;
    }

    if (tag == "END-OF-LOG") {
      ended = true;
      continue;
    }
    if (!isKnownTag(tag)) {
      log.faults.push_back({number, "unknown tag " + quoted(tag)});
      continue;
    }
    if (tag == "CONTEST") {
      log.contestName = std::string(value);
      log.contestLine = number;
    }
    log.headers.push_back({tag, std::string(value), number});
  }
  if (!started) {
    log.faults.push_back({1, "the log does not begin with START-OF-LOG:"});
    return log;
  }
  if (!ended) log.faults.push_back({lines.number(), "the log does not end with END-OF-LOG:"});
  settleContest(log, given);
  if (!log.contest) {
    // QSO lines read before a contest turned out unknown are not kept.
    log.qsos.clear();
    return log;
  }
  for (const PendingQso& p : pending) readQsoLine(log, p.line, p.isExtra, p.tokens, *log.contest);
  std::stable_sort(log.faults.begin(), log.faults.end(),
                   [](const LineFault& a, const LineFault& b) { return a.line < b.line; });
  return log;
}

namespace {

struct AdifField {
  std::string name;  // upper case
  std::string_view value;
};

struct AdifRecord {
  int line = 0;
  std::vector<AdifField> fields;

  const std::string_view* find(std::string_view name) const {
    for (const AdifField& field : fields) {
      if (field.name == name) return &field.value;
    }
    return nullptr;
  }
  std::string_view value(std::string_view name) const {
    const std::string_view* found = find(name);
    return found ? trimBlanks(*found) : std::string_view();
  }
};

// Splits ADIF text into its header fields and records.
void splitAdif(std::string_view text, InputLog& log, AdifRecord& header,
               std::vector<AdifRecord>& records) {
  int line = 1;
  std::size_t counted = 0;
  const auto lineAt = [&](std::size_t at) {
    line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                        text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted = at;
    return line;
  };
  // A header is there when the text does not begin with "<" or holds <EOH>.
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  bool inHeader = first != std::string_view::npos && text[first] != '<';
  if (!inHeader) {
    for (std::size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
      if (equalsIgnoringCase(text.substr(i, 5), "<EOH>")) {
        inHeader = true;
        break;
      }
    }
  }
  AdifRecord current;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    const int where = lineAt(at);
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) {
      log.faults.push_back({where, "a data specifier without its '>'"});
      break;
    }
    const std::string_view specifier = text.substr(at + 1, close - at - 1);
    const std::size_t colon = specifier.find(':');
    const std::string name = upper(trimBlanks(specifier.substr(0, colon)));
    if (colon == std::string_view::npos) {
      if (name == "EOH") {
        if (inHeader) header = std::move(current);
        current = {};
        inHeader = false;
      } else if (name == "EOR") {
        if (inHeader) {
          log.faults.push_back({where, "<EOR> before the header's <EOH>"});
          inHeader = false;
        }
        if (!current.fields.empty()) records.push_back(std::move(current));
        current = {};
      } else {
        log.faults.push_back(
            {where, "a data specifier without a length: <" + std::string(specifier) + ">"});
      }
      at = close + 1;
      continue;
    }
    std::string_view lengthText = specifier.substr(colon + 1);
    lengthText = lengthText.substr(0, lengthText.find(':'));
    std::size_t length = 0;
    const auto [end, error] =
        std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (name.empty() || lengthText.empty() || error != std::errc() ||
        end != lengthText.data() + lengthText.size()) {
      log.faults.push_back(
          {where, "a data specifier with a bad name or length: <" + std::string(specifier) + ">"});
      at = close + 1;
      continue;
    }
    if (length > text.size() - close - 1) {
      log.faults.push_back({where, "field " + name + " runs past the end of the file"});
      break;
    }
    if (current.fields.empty()) current.line = where;
    if (current.find(name) != nullptr) {
      log.faults.push_back({where, "field " + name + " given twice in one record"});
    } else {
      current.fields.push_back({name, text.substr(close + 1, length)});
    }
    at = close + 1 + length;
  }
  if (!current.fields.empty()) {
    if (inHeader) {
      log.faults.push_back({current.line, "the header has no <EOH>"});
    } else {
      log.faults.push_back({current.line, "fields after the last <EOR>"});
    }
  }
}

// The exchange tokens of an SRX_STRING or STX_STRING: the serial first when
// it is a number.
std::vector<std::string_view> exchangeTokens(std::string_view text) { return splitBlanks(text); }

std::string countyCodeOfAdif(std::string_view cnty) {
  // "CA,Alameda": the county by its name; a QSO-party code is taken too.
  const std::size_t comma = cnty.find(',');
  const std::string_view state = trimBlanks(cnty.substr(0, comma));
  const std::string_view name =
      comma == std::string_view::npos ? state : trimBlanks(cnty.substr(comma + 1));
  if (comma != std::string_view::npos && !equalsIgnoringCase(state, "CA")) return {};
  for (std::size_t i = 1; i < kCountyCodes.size(); ++i) {
    if (equalsIgnoringCase(kCountyCodes[i].name, name)) return std::string(kCountyCodes[i].party);
  }
  const std::string code = upper(name);
  return countyNumber(code) > 0 ? code : std::string();
}

void readAdifQso(InputQso& qso, const AdifRecord& record, const LogContest& contest,
                 FieldReader& reader) {
  if (!reader.call(record.value("CALL"), "call", qso.call)) return;
  const std::string_view date = record.value("QSO_DATE");
  const std::string_view time = record.value("TIME_ON");
  if (date.empty()) {
    reader.fail("no QSO_DATE");
    return;
  }
  if (time.empty()) {
    reader.fail("no TIME_ON");
    return;
  }
  if (!reader.date(date, false, qso.date) || !reader.time(time, true, qso.time)) return;
  const std::string_view band = record.value("BAND");
  const std::string_view frequency = record.value("FREQ");
  if (band.empty() && frequency.empty()) {
    reader.fail("neither BAND nor FREQ");
    return;
  }
  qso.band = !band.empty() ? bandOfAdifBand(band) : bandOfMegahertz(frequency);
  std::string_view mode = record.value("MODE");
  if (mode.empty()) {
    reader.fail("no MODE");
    return;
  }
  if (!reader.mode(mode, qso.isPhone)) return;
  checkContestFit(reader, contest, qso, band.empty() ? frequency : band);
  if (!reader.reason.empty()) return;
  std::string_view own = record.value("STATION_CALLSIGN");
  if (own.empty()) own = record.value("OPERATOR");
  if (!own.empty() && !reader.call(own, "own call", qso.ownCall)) return;

  const std::vector<std::string_view> sent = exchangeTokens(record.value("STX_STRING"));
  const std::vector<std::string_view> rcvd = exchangeTokens(record.value("SRX_STRING"));
  // The serial: STX/SRX, else the first token of the string when a number.
  const auto serial = [&](std::string_view field, const std::vector<std::string_view>& tokens,
                          std::string_view what, int& out, std::size_t& next) {
    next = 0;
    if (const std::string_view value = record.value(field); !value.empty()) {
      if (!tokens.empty() && allDigits(tokens[0])) next = 1;
      return reader.serial(value, what, out);
    }
    if (!tokens.empty() && allDigits(tokens[0])) {
      next = 1;
      return reader.serial(tokens[0], what, out);
    }
    return reader.fail(std::string("no ") + std::string(field) + " or " + std::string(field) +
                       "_STRING");
  };
  const auto token = [](const std::vector<std::string_view>& tokens, std::size_t i) {
    return i < tokens.size() ? tokens[i] : std::string_view();
  };
  std::size_t sentNext = 0;
  std::size_t rcvdNext = 0;
  if (!serial("SRX", rcvd, "received serial", qso.rcvdSerial, rcvdNext)) return;
  // A sent serial is optional: the loader numbers QSOs without one.
  if (!record.value("STX").empty() || (!sent.empty() && allDigits(sent[0]))) {
    if (!serial("STX", sent, "sent serial", qso.sentSerial, sentNext)) return;
  }
  // The exchange after the serial, by the fields of the contest's QSO line:
  // precedence, check and section, or a QTH.
  const QsoLineLayout layout = rulesFor(contest.contest, contest.mode).cabrilloQsoLine;
  const auto takes = [&](QsoField field) {
    return std::any_of(layout.begin(), layout.end(),
                       [field](const QsoColumn& column) { return column.field == field; });
  };
  if (takes(QsoField::kRcvdSection)) {
    const auto field = [&](std::string_view name, std::size_t index) {
      const std::string_view value = record.value(name);
      return !value.empty() ? value : token(rcvd, rcvdNext + index);
    };
    const std::string_view precedence = field("PRECEDENCE", 0);
    const std::string_view check = field("CHECK", 1);
    const std::string_view section = field("ARRL_SECT", 2);
    if (precedence.empty() || check.empty() || section.empty()) {
      reader.fail("the received exchange lacks precedence, check or section");
      return;
    }
    if (!reader.precedence(precedence, "precedence", qso.precedence) ||
        !reader.check(check, "check", qso.check) ||
        !reader.section(section, "section", qso.section)) {
      return;
    }
    if (sent.size() >= sentNext + 3) {
      if (!reader.precedence(sent[sentNext], "sent precedence", qso.sentPrecedence) ||
          !reader.check(sent[sentNext + 1], "sent check", qso.sentCheck) ||
          !reader.section(sent[sentNext + 2], "sent section", qso.sentSection)) {
        return;
      }
    } else if (const std::string_view mine = record.value("MY_ARRL_SECT"); !mine.empty()) {
      if (!reader.section(mine, "sent section", qso.sentSection)) return;
    }
  } else if (takes(QsoField::kRcvdQth)) {
    std::string qth;
    if (const std::string_view cnty = record.value("CNTY"); !cnty.empty()) {
      qth = countyCodeOfAdif(cnty);
    }
    if (qth.empty()) {
      std::string_view state = record.value("STATE");
      if (state.empty()) state = record.value("VE_PROV");
      if (!state.empty() && !equalsIgnoringCase(state, "CA")) qth = upper(state);
    }
    if (qth.empty() && !token(rcvd, rcvdNext).empty()) qth = std::string(token(rcvd, rcvdNext));
    if (qth.empty() && !record.value("STATE").empty()) qth = upper(record.value("STATE"));
    if (qth.empty()) {
      reader.fail("no received QTH (CNTY, STATE, VE_PROV or SRX_STRING)");
      return;
    }
    if (!reader.qth(qth, "QTH", qso.qth)) return;
    std::string mine;
    if (!token(sent, sentNext).empty()) {
      mine = std::string(token(sent, sentNext));
    } else if (const std::string_view cnty = record.value("MY_CNTY"); !cnty.empty()) {
      mine = countyCodeOfAdif(cnty);
    }
    if (mine.empty()) mine = upper(record.value("MY_STATE"));
    if (!mine.empty() && !reader.qth(mine, "sent QTH", qso.sentQth)) return;
  }
}

}  // namespace

InputLog readAdifLog(std::string_view bytes, std::optional<LogContest> given) {
  InputLog log;
  log.format = LogFormat::kAdif;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  AdifRecord header;
  std::vector<AdifRecord> records;
  splitAdif(bytes, log, header, records);
  log.version = std::string(header.value("ADIF_VER"));
  // The contest: the first record that names one.
  for (const AdifRecord& record : records) {
    if (const std::string_view id = record.value("CONTEST_ID"); !id.empty()) {
      log.contestName = std::string(id);
      log.contestLine = record.line;
      break;
    }
  }
  if (!records.empty()) {
    // The station, from the first record's own fields.
    const AdifRecord& first = records.front();
    struct Mapping {
      std::string_view field;
      std::string_view tag;
    };
    static constexpr std::array<Mapping, 9> kStation{{{"STATION_CALLSIGN", "CALLSIGN"},
                                                      {"OPERATOR", "CALLSIGN"},
                                                      {"MY_NAME", "NAME"},
                                                      {"MY_STREET", "ADDRESS"},
                                                      {"MY_CITY", "ADDRESS-CITY"},
                                                      {"MY_POSTAL_CODE", "ADDRESS-POSTALCODE"},
                                                      {"MY_COUNTRY", "ADDRESS-COUNTRY"},
                                                      {"MY_ARRL_SECT", "LOCATION"},
                                                      {"MY_STATE", "ADDRESS-STATE-PROVINCE"}}};
    for (const Mapping& m : kStation) {
      const std::string_view value = first.value(m.field);
      if (!value.empty() && log.find(m.tag) == nullptr) {
        log.headers.push_back({std::string(m.tag), std::string(value), first.line});
      }
    }
  }
  settleContest(log, given);
  if (!log.contest) return log;
  log.qsos.reserve(records.size());
  for (const AdifRecord& record : records) {
    InputQso qso;
    qso.line = record.line;
    FieldReader reader;
    readAdifQso(qso, record, *log.contest, reader);
    if (!reader.reason.empty()) {
      log.faults.push_back({record.line, std::move(reader.reason)});
    } else {
      log.qsos.push_back(std::move(qso));
    }
  }
  return log;
}

}  // namespace korval
