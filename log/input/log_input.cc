#include "log/input/log_input.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "log/export/export_codes.h"
#include "log/format/log_format.h"
#include "log/text/plain_text.h"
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
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The value of a text of one to nine digits; false for any other text.
bool digitsValue(std::string_view text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (digit > 9) return false;
    v = v * 10 + static_cast<int>(digit);
  }
  value = v;
  return true;
}

// What a character may be in a call: 0 a letter, digit or "/", 1 a blank
// or a byte that is not ASCII, 2 any other character; and each
// character in upper case.
constexpr std::array<std::uint8_t, 256> kCallClass = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const bool callCharacter =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/';
    table[static_cast<std::size_t>(c)] = callCharacter ? 0 : (c <= 0x20 || c >= 0x7f) ? 1 : 2;
  }
  return table;
}();
constexpr std::array<char, 256> kUpperCase = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] =
        static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return table;
}();

// A short text in upper case, held in place: a field's value is looked up
// without a string made for it.
class UpperText {
 public:
  static constexpr std::size_t kRoom = 8;
  // Holds text when it fits; fits() says whether it did.
  explicit UpperText(std::string_view text) : size_(text.size()) {
    if (size_ > kRoom) return;
    for (std::size_t i = 0; i < size_; ++i) {
      const char c = text[i];
      chars_[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  bool fits() const { return size_ <= kRoom; }
  std::string_view view() const { return {chars_.data(), fits() ? size_ : 0}; }

 private:
  std::array<char, kRoom> chars_{};
  std::size_t size_;
};

// The line ends in text, found one after the other.
std::size_t lineCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    ++count;
  }
  return count;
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
    int value = 0;
    if (text.size() > 5 || !digitsValue(text, value)) {
      return fail(std::string(what) + " " + quoted(text) + " is not a number");
    }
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
    CivilDate value;
    if (!shape || !digitsValue(text.substr(0, 4), value.year) ||
        !digitsValue(text.substr(withDashes ? 5 : 4, 2), value.month) ||
        !digitsValue(text.substr(withDashes ? 8 : 6, 2), value.day)) {
      return fail("date " + quoted(text) + " is not " + (withDashes ? "YYYY-MM-DD" : "YYYYMMDD"));
    }
    if (!isValidDate(value) || value.year < 1930) {
      return fail("date " + quoted(text) + " does not exist");
    }
    out = value;
    return true;
  }

  bool time(std::string_view text, bool secondsAllowed, int& out) {
    int hhmm = 0;
    if ((text.size() != 4 && !(secondsAllowed && text.size() == 6)) ||
        !digitsValue(text.substr(0, 4), hhmm) || (text.size() == 6 && !allDigits(text.substr(4)))) {
      return fail("time " + quoted(text) + " is not HHMM");
    }
    if (hhmm / 100 > 23 || hhmm % 100 > 59 ||
        (text.size() == 6 && (text[4] - '0') * 10 + (text[5] - '0') > 59)) {
      return fail("time " + quoted(text) + " does not exist");
    }
    out = hhmm;
    return true;
  }

  bool call(std::string_view text, std::string_view what, std::string& out) {
    if (text.empty()) return fail(std::string(what) + " is empty");
    // Checked and put in upper case in one pass; the first character that
    // is not of a call names the fault.
    std::array<char, kLongestCall> upperCall{};
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      switch (kCallClass[static_cast<unsigned char>(c)]) {
        case 0:
          break;
        case 1:
          return fail(std::string(what) + " holds a blank or a byte that is not ASCII");
        default:
          return fail(std::string(what) + " " + quoted(text) + " holds " + quoted({&c, 1}));
      }
      if (i < upperCall.size()) upperCall[i] = kUpperCase[static_cast<unsigned char>(c)];
    }
    if (text.size() > kLongestCall) {
      return fail(std::string(what) + " " + quoted(text) + " is longer than " +
                  std::to_string(kLongestCall) + " characters");
    }
    setText(out, {upperCall.data(), text.size()});
    return true;
  }

  bool mode(std::string_view text, bool& phone) {
    // The two every Cabrillo log uses, as written; any other in any case.
    if (text == "CW" || text == "PH") {
      phone = text == "PH";
      return true;
    }
    const UpperText upperMode(text);
    const std::string_view m = upperMode.view();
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
    const char p = text.size() == 1 && text[0] >= 'a' && text[0] <= 'z'
                       ? static_cast<char>(text[0] - 'a' + 'A')
                   : text.empty() ? '\0'
                                  : text[0];
    if (text.size() != 1 ||
        !(p == 'A' || p == 'B' || p == 'M' || p == 'Q' || p == 'S' || p == 'U')) {
      return fail(std::string(what) + " " + quoted(text) + " is none of A B M Q S U");
    }
    out = p;
    return true;
  }

  bool check(std::string_view text, std::string_view what, std::string& out) {
    if (text.size() != 2 || !allDigits(text)) {
      return fail(std::string(what) + " " + quoted(text) + " is not two digits");
    }
    setText(out, text);
    return true;
  }

  bool section(std::string_view text, std::string_view what, std::string& out) {
    // A 1993 code as loggers write it, in capitals, is found as it stands.
    if (sectionNumberOf(text) > 0) {
      setText(out, text);
      return true;
    }
    // Every section code is one to three letters: a longer text is none.
    const UpperText upperSection(text);
    const std::string_view s = upperSection.view();
    if (!upperSection.fits() || (sectionNumberOf(s) == 0 && !isCurrentSection(s) && s != "PQ")) {
      return fail(std::string(what) + " " + quoted(text) + " is no ARRL section");
    }
    setText(out, s);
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

// The fields that a log repeats line after line (the frequency, the date
// and often the time, the own call, the sent section) as the QSO line
// before held them, with
// what reading them gave: the same text is not read again. Only a text read
// without a fault is kept, so a repeated one gives what reading it would.
// Two short texts alike, compared in place rather than by a call of memcmp
// for a handful of bytes.
bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

struct LastRead {
  std::string_view frequency;
  int band = 0;
  int kilohertz = 0;
  std::string_view date;
  CivilDate dateValue;
  std::string_view ownCall;
  std::string ownCallValue;
  std::string_view sentSection;
  std::string sentSectionValue;
  std::string_view time;
  int timeValue = 0;
};

// The band and the kHz of a frequency, taken from the line before when it
// is the same.
void readFrequency(std::string_view frequency, InputQso& qso, LastRead& last) {
  if (!sameText(frequency, last.frequency)) {
    last.band = bandOfKilohertz(frequency);
    last.kilohertz = loggedKilohertz(frequency);
    last.frequency = frequency;
  }
  qso.band = last.band;
  qso.kilohertz = last.kilohertz;
}

bool readDate(FieldReader& reader, std::string_view text, CivilDate& out, LastRead& last) {
  if (!last.date.empty() && sameText(text, last.date)) {
    out = last.dateValue;
    return true;
  }
  if (!reader.date(text, true, out)) return false;
  last.date = text;
  last.dateValue = out;
  return true;
}

bool readTime(FieldReader& reader, std::string_view text, int& out, LastRead& last) {
  if (!last.time.empty() && sameText(text, last.time)) {
    out = last.timeValue;
    return true;
  }
  if (!reader.time(text, false, out)) return false;
  last.time = text;
  last.timeValue = out;
  return true;
}

bool readOwnCall(FieldReader& reader, std::string_view text, std::string& out, LastRead& last) {
  if (!last.ownCall.empty() && sameText(text, last.ownCall)) {
    setText(out, last.ownCallValue);
    return true;
  }
  if (!reader.call(text, "own call", out)) return false;
  last.ownCall = text;
  setText(last.ownCallValue, out);
  return true;
}

bool readSentSection(FieldReader& reader, std::string_view text, std::string& out, LastRead& last) {
  if (!last.sentSection.empty() && sameText(text, last.sentSection)) {
    setText(out, last.sentSectionValue);
    return true;
  }
  if (!reader.section(text, "sent section", out)) return false;
  last.sentSection = text;
  setText(last.sentSectionValue, out);
  return true;
}

// Reads the tokens after "QSO:" by the columns of the contest's QSO line:
// frequency, mode, date and time, then the sent and the received exchange,
// each starting with its call.
void readCabrilloQso(InputQso& qso, const std::vector<std::string_view>& tokens,
                     const LogContest& contest, FieldReader& reader, LastRead& last) {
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
  readFrequency(tokens[0], qso, last);
  if (!reader.mode(tokens[1], qso.isPhone)) return;
  if (!readDate(reader, tokens[2], qso.date, last)) return;
  if (!readTime(reader, tokens[3], qso.time, last)) return;
  checkContestFit(reader, contest, qso, tokens[0]);
  if (!reader.reason.empty()) return;
  // The two sides have the same columns, each its call first.
  const std::size_t sent = 4;
  const std::size_t rcvd = sent + (fields - sent) / 2;
  if (!readOwnCall(reader, tokens[sent], qso.ownCall, last)) return;
  if (!reader.call(tokens[rcvd], "call", qso.call)) return;
  for (std::size_t i = sent + 1; i < fields; ++i) {
    if (i == rcvd) continue;
    if (layout[i].field == QsoField::kSentSection) {
      if (!readSentSection(reader, tokens[i], qso.sentSection, last)) return;
    } else if (!readExchangeToken(reader, layout[i].field, tokens[i], qso)) {
      return;
    }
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

namespace {

// A frequency in kHz: whole kHz, or kHz with a fraction (up to seven digits,
// then a point and digits); kilohertz < 0 for a text that is none.
struct KilohertzText {
  long kilohertz = -1;
  bool whole = false;
};

KilohertzText readKilohertz(std::string_view text) {
  long khz = 0;
  std::size_t point = 0;
  for (; point < text.size() && text[point] != '.'; ++point) {
    const unsigned digit = static_cast<unsigned>(text[point] - '0');
    if (digit > 9 || point >= 7) return {};
    khz = khz * 10 + digit;
  }
  if (point == 0) return {};
  const bool whole = point == text.size();
  if (!whole) {
    const std::string_view fraction = text.substr(point + 1);
    if (!fraction.empty() && !allDigits(fraction)) return {};
  }
  return {khz, whole};
}

int bandOf(const KilohertzText& frequency) {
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
  if (frequency.whole) {
    if (frequency.kilohertz == 50) return 7;
    if (frequency.kilohertz == 144) return 8;
  }
  for (const Range& range : kRanges) {
    if (frequency.kilohertz >= range.low && frequency.kilohertz <= range.high) return range.band;
  }
  return 0;
}

// kHz text of a frequency in MHz: the whole MHz and the first three digits
// of the fraction; empty for a text that is none.
std::string kilohertzTextOfMegahertz(std::string_view frequency) {
  frequency = trimBlanks(frequency);
  const std::size_t point = frequency.find('.');
  std::string_view whole = frequency.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : frequency.substr(point + 1);
  if (!allDigits(whole) || whole.size() > 4 || (!fraction.empty() && !allDigits(fraction)))
    return {};
  std::string khz(whole);
  for (std::size_t i = 0; i < 3; ++i) khz += i < fraction.size() ? fraction[i] : '0';
  return khz;
}

}  // namespace

int bandOfKilohertz(std::string_view text) {
  const KilohertzText frequency = readKilohertz(text);
  return frequency.kilohertz < 0 ? 0 : bandOf(frequency);
}

int loggedKilohertz(std::string_view text) {
  const KilohertzText frequency = readKilohertz(text);
  if (frequency.kilohertz < 0 || bandOf(frequency) == 0) return 0;
  // 50 and 144 name a band, not a frequency.
  if (frequency.whole && (frequency.kilohertz == 50 || frequency.kilohertz == 144)) return 0;
  return static_cast<int>(frequency.kilohertz);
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
  return bandOfKilohertz(kilohertzTextOfMegahertz(frequency));
}

namespace {

void readQsoLine(InputLog& log, int line, bool isExtra, const std::vector<std::string_view>& tokens,
                 const LogContest& contest, LastRead& last) {
  // Read in its place in the list, and taken out again when it fails.
  InputQso& qso = log.qsos.emplace_back();
  qso.line = line;
  qso.isExtra = isExtra;
  FieldReader reader;
  readCabrilloQso(qso, tokens, contest, reader, last);
  if (!reader.reason.empty()) {
    log.qsos.pop_back();
    log.faults.push_back({line, std::move(reader.reason)});
  } else if (isExtra) {
    ++log.extraQsoCount;
  }
}

// A Cabrillo log line by line: the START-OF-LOG: line, the header lines and
// the QSO lines, then what settles once every line is read.
class CabrilloLogReader {
 public:
  CabrilloLogReader(std::string_view bytes, std::optional<LogContest> given)
      : lines_(bytes), given_(given) {
    log_.format = LogFormat::kCabrillo;
    // Room for a QSO a line, so that a large log is not copied as it grows.
    log_.qsos.reserve(lineCount(bytes));
  }

  InputLog read() {
    std::string_view line;
    while (lines_.next(line)) {
      if (!readLine(line, lines_.number())) return std::move(log_);
    }
    finish();
    return std::move(log_);
  }

 private:
  // One line; false when the log cannot be read on (it does not begin with
  // START-OF-LOG:).
  bool readLine(std::string_view line, int number) {
    if (trimBlanks(line).empty()) return true;
    if (ended_) {
      log_.faults.push_back({number, "text after END-OF-LOG:"});
      return true;
    }
    const std::size_t colon = line.find(':');
    if (started_ && colon != std::string_view::npos && takeQsoLine(line, colon, number)) {
      return true;
    }
    return readTagLine(line, colon, number);
  }

  // A QSO: or X-QSO: line, nearly every line of a log, taken without a copy
  // of its tag; false for a line of another tag. QSO lines are read at once
  // when the contest is known (CONTEST: comes before them in every logger's
  // file), else kept until the header's end.
  bool takeQsoLine(std::string_view line, std::size_t colon, int number) {
    const std::string_view head = trimBlanks(line.substr(0, colon));
    const bool qsoLine = equalsIgnoringCase(head, "QSO");
    if (!qsoLine && !equalsIgnoringCase(head, "X-QSO")) return false;
    splitBlanksInto(trimBlanks(line.substr(colon + 1)), tokens_);
    if (!known_ && pending_.empty()) {
      known_ = given_ ? given_
                      : (log_.contestName.empty() ? std::nullopt : contestOfId(log_.contestName));
    }
    if (known_ && pending_.empty()) {
      readQsoLine(log_, number, !qsoLine, tokens_, *known_, last_);
    } else {
      pending_.push_back({number, !qsoLine, tokens_});
    }
    return true;
  }

  // A "TAG: value" line of the header, START-OF-LOG: first and END-OF-LOG:
  // last; false when the first is not START-OF-LOG:.
  bool readTagLine(std::string_view line, std::size_t colon, int number) {
    const std::string tag = upper(trimBlanks(line.substr(0, colon)));
    if (colon == std::string_view::npos || tag.empty() ||
        tag.find_first_of(" \t") != std::string::npos) {
      log_.faults.push_back({number, "not a 'TAG: value' line"});
      return true;
    }
    const std::string_view value = trimBlanks(line.substr(colon + 1));
    if (!started_) {
      if (tag != "START-OF-LOG") {
        log_.faults.push_back({number, "the log does not begin with START-OF-LOG:"});
        return false;
      }
      started_ = true;
      log_.version = std::string(value);
      if (log_.version != "2.0" && log_.version != "3.0") {
        log_.faults.push_back({number, "Cabrillo version " + quoted(value) + " is not 2.0 or 3.0"});
      }
      return true;
    }
    if (tag == "END-OF-LOG") {
      ended_ = true;
      return true;
    }
    if (!isKnownTag(tag)) {
      log_.faults.push_back({number, "unknown tag " + quoted(tag)});
      return true;
    }
    if (tag == "CONTEST") {
      log_.contestName = std::string(value);
      log_.contestLine = number;
    }
    log_.headers.push_back({tag, std::string(value), number});
    return true;
  }

  // After the last line: its start and end, the contest, the QSO lines kept
  // for want of it, the faults in line order.
  void finish() {
    if (!started_) {
      log_.faults.push_back({1, "the log does not begin with START-OF-LOG:"});
      return;
    }
    if (!ended_) log_.faults.push_back({lines_.number(), "the log does not end with END-OF-LOG:"});
    settleContest(log_, given_);
    if (!log_.contest) {
      // QSO lines read before a contest turned out unknown are not kept.
      log_.qsos.clear();
      log_.extraQsoCount = 0;
      return;
    }
    for (const PendingQso& p : pending_) {
      readQsoLine(log_, p.line, p.isExtra, p.tokens, *log_.contest, last_);
    }
    std::stable_sort(log_.faults.begin(), log_.faults.end(),
                     [](const LineFault& a, const LineFault& b) { return a.line < b.line; });
  }

  InputLog log_;
  TextLines lines_;
  std::optional<LogContest> given_;
  bool started_ = false;
  bool ended_ = false;
  std::vector<PendingQso> pending_;
  std::optional<LogContest> known_;
  std::vector<std::string_view> tokens_;
  LastRead last_;
};

}  // namespace

InputLog readCabrilloLog(std::string_view bytes, std::optional<LogContest> given) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return CabrilloLogReader(bytes, given).read();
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

// Splits ADIF text into its header fields and records, one data specifier
// after the other.
class AdifSplitter {
 public:
  AdifSplitter(std::string_view text, InputLog& log, AdifRecord& header,
               std::vector<AdifRecord>& records)
      : text_(text), log_(log), header_(header), records_(records), inHeader_(hasHeader(text)) {}

  void split() {
    std::size_t at = 0;
    while ((at = text_.find('<', at)) != std::string_view::npos) at = readSpecifier(at);
    finish();
  }

 private:
  // A header is there when the text does not begin with "<" or holds <EOH>.
  static bool hasHeader(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] != '<') return true;
    for (std::size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
      if (equalsIgnoringCase(text.substr(i, 5), "<EOH>")) return true;
    }
    return false;
  }

  // The line of a position; the positions asked for only move on.
  int lineAt(std::size_t at) {
    line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted_),
                                         text_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted_ = at;
    return line_;
  }

  // The data specifier whose "<" is at at; returns where the next may
  // begin, npos when the text cannot be read on.
  std::size_t readSpecifier(std::size_t at) {
    const int where = lineAt(at);
    const std::size_t close = text_.find('>', at);
    if (close == std::string_view::npos) {
      log_.faults.push_back({where, "a data specifier without its '>'"});
      return std::string_view::npos;
    }
    const std::string_view specifier = text_.substr(at + 1, close - at - 1);
    const std::size_t colon = specifier.find(':');
    const std::string name = upper(trimBlanks(specifier.substr(0, colon)));
    if (colon == std::string_view::npos) {
      readMark(name, specifier, where);
      return close + 1;
    }
    return readField(name, specifier.substr(colon + 1), specifier, close, where);
  }

  // A specifier without a length: <EOH>, <EOR>, or a fault.
  void readMark(const std::string& name, std::string_view specifier, int where) {
    if (name == "EOH") {
      if (inHeader_) header_ = std::move(current_);
      current_ = {};
      inHeader_ = false;
    } else if (name == "EOR") {
      if (inHeader_) {
        log_.faults.push_back({where, "<EOR> before the header's <EOH>"});
        inHeader_ = false;
      }
      if (!current_.fields.empty()) records_.push_back(std::move(current_));
      current_ = {};
    } else {
      log_.faults.push_back(
          {where, "a data specifier without a length: <" + std::string(specifier) + ">"});
    }
  }

  // A field of the record being read: its length (afterColon, up to a
  // second colon and the type), then the value after the ">" at close.
  std::size_t readField(const std::string& name, std::string_view afterColon,
                        std::string_view specifier, std::size_t close, int where) {
    const std::string_view lengthText = afterColon.substr(0, afterColon.find(':'));
    std::size_t length = 0;
    const auto [end, error] =
        std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (name.empty() || lengthText.empty() || error != std::errc() ||
        end != lengthText.data() + lengthText.size()) {
      log_.faults.push_back(
          {where, "a data specifier with a bad name or length: <" + std::string(specifier) + ">"});
      return close + 1;
    }
    if (length > text_.size() - close - 1) {
      log_.faults.push_back({where, "field " + name + " runs past the end of the file"});
      return std::string_view::npos;
    }
    if (current_.fields.empty()) current_.line = where;
    if (current_.find(name) != nullptr) {
      log_.faults.push_back({where, "field " + name + " given twice in one record"});
    } else {
      current_.fields.push_back({name, text_.substr(close + 1, length)});
    }
    return close + 1 + length;
  }

  // Fields left after the last <EOR>, or a header without its <EOH>.
  void finish() {
    if (current_.fields.empty()) return;
    if (inHeader_) {
      log_.faults.push_back({current_.line, "the header has no <EOH>"});
    } else {
      log_.faults.push_back({current_.line, "fields after the last <EOR>"});
    }
  }

  std::string_view text_;
  InputLog& log_;
  AdifRecord& header_;
  std::vector<AdifRecord>& records_;
  bool inHeader_;
  AdifRecord current_;
  int line_ = 1;
  std::size_t counted_ = 0;
};

void splitAdif(std::string_view text, InputLog& log, AdifRecord& header,
               std::vector<AdifRecord>& records) {
  AdifSplitter(text, log, header, records).split();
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

// What every record gives: the call, date and time, band, mode and the own
// call. False when the record fails there.
bool readAdifBasics(InputQso& qso, const AdifRecord& record, const LogContest& contest,
                    FieldReader& reader) {
  if (!reader.call(record.value("CALL"), "call", qso.call)) return false;
  const std::string_view date = record.value("QSO_DATE");
  const std::string_view time = record.value("TIME_ON");
  if (date.empty()) return reader.fail("no QSO_DATE");
  if (time.empty()) return reader.fail("no TIME_ON");
  if (!reader.date(date, false, qso.date) || !reader.time(time, true, qso.time)) return false;
  const std::string_view band = record.value("BAND");
  const std::string_view frequency = record.value("FREQ");
  if (band.empty() && frequency.empty()) return reader.fail("neither BAND nor FREQ");
  // FREQ, as kHz text once, gives the band when BAND does not, and is kept
  // where it lies in the band the record names.
  const std::string kilohertz =
      frequency.empty() ? std::string() : kilohertzTextOfMegahertz(frequency);
  const int bandOfFrequency = bandOfKilohertz(kilohertz);
  qso.band = !band.empty() ? bandOfAdifBand(band) : bandOfFrequency;
  if (bandOfFrequency != 0 && bandOfFrequency == qso.band)
    qso.kilohertz = loggedKilohertz(kilohertz);
  std::string_view mode = record.value("MODE");
  if (mode.empty()) return reader.fail("no MODE");
  if (!reader.mode(mode, qso.isPhone)) return false;
  checkContestFit(reader, contest, qso, band.empty() ? frequency : band);
  if (!reader.reason.empty()) return false;
  std::string_view own = record.value("STATION_CALLSIGN");
  if (own.empty()) own = record.value("OPERATOR");
  return own.empty() || reader.call(own, "own call", qso.ownCall);
}

// The sent and the received exchange as STX_STRING and SRX_STRING give them
// in tokens, and the first token after each serial.
struct AdifExchange {
  std::vector<std::string_view> sent;
  std::vector<std::string_view> rcvd;
  std::size_t sentNext = 0;
  std::size_t rcvdNext = 0;

  static std::string_view token(const std::vector<std::string_view>& tokens, std::size_t i) {
    return i < tokens.size() ? tokens[i] : std::string_view();
  }
};

// The serials: STX/SRX, else the first token of the string when a number.
// False when the record fails there.
bool readAdifSerials(InputQso& qso, const AdifRecord& record, FieldReader& reader,
                     AdifExchange& exchange) {
  exchange.sent = exchangeTokens(record.value("STX_STRING"));
  exchange.rcvd = exchangeTokens(record.value("SRX_STRING"));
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
  if (!serial("SRX", exchange.rcvd, "received serial", qso.rcvdSerial, exchange.rcvdNext)) {
    return false;
  }
  // A sent serial is optional: the loader numbers QSOs without one.
  if (!record.value("STX").empty() || (!exchange.sent.empty() && allDigits(exchange.sent[0]))) {
    return serial("STX", exchange.sent, "sent serial", qso.sentSerial, exchange.sentNext);
  }
  return true;
}

// Sweepstakes: precedence, check and section, from their fields or the
// tokens after the serial; the sent ones from STX_STRING or MY_ARRL_SECT.
void readAdifSweepstakesExchange(InputQso& qso, const AdifRecord& record, FieldReader& reader,
                                 const AdifExchange& exchange) {
  const auto field = [&](std::string_view name, std::size_t index) {
    const std::string_view value = record.value(name);
    return !value.empty() ? value : AdifExchange::token(exchange.rcvd, exchange.rcvdNext + index);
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
  const std::vector<std::string_view>& sent = exchange.sent;
  const std::size_t sentNext = exchange.sentNext;
  if (sent.size() >= sentNext + 3) {
    if (!reader.precedence(sent[sentNext], "sent precedence", qso.sentPrecedence) ||
        !reader.check(sent[sentNext + 1], "sent check", qso.sentCheck) ||
        !reader.section(sent[sentNext + 2], "sent section", qso.sentSection)) {
      return;
    }
  } else if (const std::string_view mine = record.value("MY_ARRL_SECT"); !mine.empty()) {
    reader.section(mine, "sent section", qso.sentSection);
  }
}

// The QSO party: the received QTH from CNTY, STATE or VE_PROV, or the token
// after the serial; the sent one from STX_STRING, MY_CNTY or MY_STATE.
void readAdifPartyExchange(InputQso& qso, const AdifRecord& record, FieldReader& reader,
                           const AdifExchange& exchange) {
  std::string qth;
  if (const std::string_view cnty = record.value("CNTY"); !cnty.empty()) {
    qth = countyCodeOfAdif(cnty);
  }
  if (qth.empty()) {
    std::string_view state = record.value("STATE");
    if (state.empty()) state = record.value("VE_PROV");
    if (!state.empty() && !equalsIgnoringCase(state, "CA")) qth = upper(state);
  }
  const std::string_view rcvdToken = AdifExchange::token(exchange.rcvd, exchange.rcvdNext);
  if (qth.empty() && !rcvdToken.empty()) qth = std::string(rcvdToken);
  if (qth.empty() && !record.value("STATE").empty()) qth = upper(record.value("STATE"));
  if (qth.empty()) {
    reader.fail("no received QTH (CNTY, STATE, VE_PROV or SRX_STRING)");
    return;
  }
  if (!reader.qth(qth, "QTH", qso.qth)) return;
  std::string mine;
  if (const std::string_view sentToken = AdifExchange::token(exchange.sent, exchange.sentNext);
      !sentToken.empty()) {
    mine = std::string(sentToken);
  } else if (const std::string_view cnty = record.value("MY_CNTY"); !cnty.empty()) {
    mine = countyCodeOfAdif(cnty);
  }
  if (mine.empty()) mine = upper(record.value("MY_STATE"));
  if (!mine.empty()) reader.qth(mine, "sent QTH", qso.sentQth);
}

void readAdifQso(InputQso& qso, const AdifRecord& record, const LogContest& contest,
                 FieldReader& reader) {
  AdifExchange exchange;
  if (!readAdifBasics(qso, record, contest, reader) ||
      !readAdifSerials(qso, record, reader, exchange)) {
    return;
  }
  // The exchange after the serial, by the fields of the contest's QSO line:
  // precedence, check and section, or a QTH.
  const QsoLineLayout layout = rulesFor(contest.contest, contest.mode).cabrilloQsoLine;
  const auto takes = [&](QsoField field) {
    return std::any_of(layout.begin(), layout.end(),
                       [field](const QsoColumn& column) { return column.field == field; });
  };
  if (takes(QsoField::kRcvdSection)) {
    readAdifSweepstakesExchange(qso, record, reader, exchange);
  } else if (takes(QsoField::kRcvdQth)) {
    readAdifPartyExchange(qso, record, reader, exchange);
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
