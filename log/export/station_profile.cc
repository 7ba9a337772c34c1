#include "log/export/station_profile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "log/export/export_codes.h"
#include "log/text/plain_text.h"
#include "log/text/text_lines.h"

namespace korval {
namespace {

using Values = std::vector<std::string_view>;

// The Cabrillo 3.0 value lists.
const Values kOperatorValues = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
const Values kAssistedValues = {"ASSISTED", "NON-ASSISTED"};
const Values kBandValues = {"ALL",  "160M", "80M",  "40M",  "20M",   "15M",        "10M",
                            "6M",   "4M",   "2M",   "222",  "432",   "902",        "1.2G",
                            "2.3G", "3.4G", "5.7G", "10G",  "24G",   "47G",        "75G",
                            "122G", "123G", "134G", "241G", "LIGHT", "VHF-3-BAND", "VHF-FM-ONLY"};
const Values kModeValues = {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"};
const Values kPowerValues = {"HIGH", "LOW", "QRP"};
const Values kStationValues = {"DISTRIBUTED", "FIXED",         "MOBILE",          "PORTABLE",
                               "ROVER",       "ROVER-LIMITED", "ROVER-UNLIMITED", "EXPEDITION",
                               "HQ",          "SCHOOL",        "EXPLORER"};
const Values kTransmitterValues = {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"};
const Values kTimeValues = {"6-HOURS", "8-HOURS", "12-HOURS", "24-HOURS"};
const Values kOverlayValues = {"CLASSIC", "ROOKIE", "TB-WIRES", "YOUTH", "NOVICE-TECH", "OVER-50"};

enum class TagKind { kCallSign, kYear, kExchange, kChoice, kText, kRefused };

struct TagRule {
  std::string_view tag;
  TagKind kind;
  int maxCount = 1;  // 0: any number
  const Values* values = nullptr;
  bool mayBeEmpty = false;
  std::string_view reason = {};  // kRefused
};

const std::array kTagRules = {
    TagRule{"CALLSIGN", TagKind::kCallSign},
    TagRule{"YEAR", TagKind::kYear},
    TagRule{"EXCHANGE", TagKind::kExchange},
    TagRule{"CATEGORY-OPERATOR", TagKind::kChoice, 1, &kOperatorValues},
    TagRule{"CATEGORY-ASSISTED", TagKind::kChoice, 1, &kAssistedValues},
    TagRule{"CATEGORY-BAND", TagKind::kChoice, 1, &kBandValues},
    TagRule{"CATEGORY-MODE", TagKind::kChoice, 1, &kModeValues},
    TagRule{"CATEGORY-POWER", TagKind::kChoice, 1, &kPowerValues},
    TagRule{"CATEGORY-STATION", TagKind::kChoice, 1, &kStationValues},
    TagRule{"CATEGORY-TRANSMITTER", TagKind::kChoice, 1, &kTransmitterValues},
    TagRule{"CATEGORY-TIME", TagKind::kChoice, 1, &kTimeValues},
    TagRule{"CATEGORY-OVERLAY", TagKind::kChoice, 1, &kOverlayValues},
    TagRule{"LOCATION", TagKind::kText},
    TagRule{"CLUB", TagKind::kText},
    TagRule{"NAME", TagKind::kText},
    TagRule{"EMAIL", TagKind::kText},
    TagRule{"ADDRESS", TagKind::kText, 6},
    TagRule{"ADDRESS-CITY", TagKind::kText},
    TagRule{"ADDRESS-STATE-PROVINCE", TagKind::kText},
    TagRule{"ADDRESS-POSTALCODE", TagKind::kText},
    TagRule{"ADDRESS-COUNTRY", TagKind::kText},
    TagRule{"OPERATORS", TagKind::kText},
    TagRule{"SOAPBOX", TagKind::kText, 0, nullptr, true},
    TagRule{"GRID-LOCATOR", TagKind::kRefused, 1, nullptr, false,
            "GRID-LOCATOR is rejected by the sponsors' log robots"},
    TagRule{"ARRL-SECTION", TagKind::kRefused, 1, nullptr, false,
            "ARRL-SECTION is a Cabrillo 2 tag the sponsors' log robots reject; the own section "
            "goes in EXCHANGE or LOCATION"},
    TagRule{"CATEGORY", TagKind::kRefused, 1, nullptr, false,
            "CATEGORY is a Cabrillo 2 tag the sponsors' log robots reject; use the CATEGORY-... "
            "tags"},
    TagRule{"OFFTIME", TagKind::kRefused, 1, nullptr, false,
            "OFFTIME is not written: the sponsors compute off time themselves"},
    TagRule{"START-OF-LOG", TagKind::kRefused, 1, nullptr, false, "KORVAL writes START-OF-LOG"},
    TagRule{"END-OF-LOG", TagKind::kRefused, 1, nullptr, false, "KORVAL writes END-OF-LOG"},
    TagRule{"CREATED-BY", TagKind::kRefused, 1, nullptr, false, "KORVAL writes CREATED-BY"},
    TagRule{"CONTEST", TagKind::kRefused, 1, nullptr, false,
            "KORVAL writes CONTEST from the log's header"},
    TagRule{"CLAIMED-SCORE", TagKind::kRefused, 1, nullptr, false,
            "KORVAL writes CLAIMED-SCORE from the log's tallies"},
    TagRule{"QSO", TagKind::kRefused, 1, nullptr, false, "QSO lines come from the log"},
};

const TagRule* findRule(std::string_view tag) {
  for (const TagRule& rule : kTagRules) {
    if (rule.tag == tag) return &rule;
  }
  return nullptr;
}

// Printable ASCII and tabs only: the Cabrillo file is ASCII.
bool isPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u < 0x7f) || c == '\t';
  });
}

// Quotes a value for a message, shortened so that one fault stays one line.
std::string quoted(std::string_view value) {
  constexpr std::size_t kShown = 40;
  std::string out = "'";
  out += value.substr(0, kShown);
  if (value.size() > kShown) out += "...";
  return out + "'";
}

std::string joined(const Values& values) {
  std::string out;
  for (std::string_view v : values) {
    if (!out.empty()) out += ", ";
    out += v;
  }
  return out;
}

// Splits on runs of blanks.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

std::string singleBlanks(std::string_view text) {
  std::string out;
  for (const std::string& w : words(text)) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// Why a call sign is not one; empty when it is.
std::string callSignFault(std::string_view call) {
  if (call.empty()) return "the call sign is empty";
  int slashes = 0;
  char previous = '/';
  for (char c : call) {
    const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (c == '/') {
      if (previous == '/') return "call sign " + quoted(call) + " has an empty part around a \"/\"";
      ++slashes;
    } else if (!letterOrDigit) {
      return "call sign " + quoted(call) +
             " holds a character other than letters, digits and \"/\"";
    }
    previous = c;
  }
  if (previous == '/') return "call sign " + quoted(call) + " has an empty part around a \"/\"";
  if (slashes > 2) return "call sign " + quoted(call) + " has more than two \"/\"";
  return {};
}

std::string yearFault(std::string_view year) {
  if (year.size() != 4 ||
      !std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return "year " + quoted(year) + " is not four digits";
  }
  if (year < "1930") return "year " + std::string(year) + " is before 1930";
  return {};
}

ProfileFault faultAt(const ProfileValue& where, std::string reason) {
  return {where.origin, where.line, std::move(reason), where.fromOption};
}

// PREC CHECK SECTION, each part checked.
void readSweepstakesExchange(StationProfile& profile, const ProfileValue& given,
                             const std::vector<std::string>& parts, ProfileFaults& faults) {
  if (parts.size() != 3) {
    faults.push_back(faultAt(given, "exchange " + quoted(given.value) +
                                        " is not PREC CHECK SECTION (for example A 74 STX)"));
    return;
  }
  constexpr std::string_view kPrecedences = "ABMQSU";
  if (parts[0].size() != 1 || kPrecedences.find(parts[0][0]) == std::string_view::npos) {
    faults.push_back(
        faultAt(given, "precedence " + quoted(parts[0]) + " is none of A, B, M, Q, S, U"));
  }
  if (parts[1].size() != 2 || !std::isdigit(static_cast<unsigned char>(parts[1][0])) ||
      !std::isdigit(static_cast<unsigned char>(parts[1][1]))) {
    faults.push_back(faultAt(given, "check " + quoted(parts[1]) + " is not two digits"));
  }
  if (sectionNumberOf(parts[2]) == 0 && !isCurrentSection(parts[2])) {
    faults.push_back(faultAt(given, "section " + quoted(parts[2]) + " is no ARRL section"));
  }
  profile.sent.precedence = parts[0].empty() ? ' ' : parts[0][0];
  profile.sent.check = parts[1];
  profile.sent.section = parts[2];
}

// One QTH code: the own county in California, else a state, province or DX.
void readPartyExchange(StationProfile& profile, const ProfileValue& given,
                       const std::vector<std::string>& parts, bool inCalifornia,
                       ProfileFaults& faults) {
  if (parts.size() != 1) {
    faults.push_back(faultAt(given, "exchange " + quoted(given.value) + " is not one QTH code"));
    return;
  }
  const std::string& qth = parts[0];
  if (inCalifornia) {
    if (countyNumber(qth) == 0) {
      faults.push_back(faultAt(
          given, "exchange " + quoted(qth) +
                     " is no California county (a 1993 abbreviation or today's four-letter code)"));
    }
  } else if (qth == "CA") {
    faults.push_back(
        faultAt(given, "a station outside California sends its state, province or DX, not CA"));
  } else if (qth != "DX" && areaNumber(qth) == 0) {
    faults.push_back(
        faultAt(given, "exchange " + quoted(qth) + " is no state or province code and not DX"));
  }
  profile.sent.qth = qth;
}

// Splits and checks the sent exchange for the log's contest.
void checkExchange(StationProfile& profile, const ProfileLogFacts& facts, ProfileFaults& faults) {
  const std::optional<ProfileValue>& given = profile.exchange;
  const std::string missingWhere = !profile.fileName.empty()          ? profile.fileName
                                   : !profile.missingFileName.empty() ? profile.missingFileName
                                                                      : "korval";
  if (facts.contest == Contest::kWpx) {
    if (given)
      faults.push_back(faultAt(*given, "EXCHANGE is not taken: WPX sends the serial only"));
    return;
  }
  if (!given) {
    const std::string what =
        facts.contest == Contest::kSweepstakes
            ? "the sent Sweepstakes exchange, PREC CHECK SECTION"
            : (facts.inCalifornia ? "the own county" : "the own state, province or DX");
    faults.push_back(
        {missingWhere, 0,
         "no EXCHANGE (" + what + "); " +
             (profile.fileName.empty() ? std::string("no such file; write it or give --exchange")
                                       : std::string("add an EXCHANGE line or give --exchange")),
         false});
    return;
  }
  const std::vector<std::string> parts = words(given->value);
  if (facts.contest == Contest::kSweepstakes) {
    readSweepstakesExchange(profile, *given, parts, faults);
  } else {
    readPartyExchange(profile, *given, parts, facts.inCalifornia, faults);
  }
}

}  // namespace

ProfileLogFacts profileFacts(const Context& context) {
  ProfileLogFacts facts;
  facts.contest = context.contest;
  facts.inCalifornia = context.inCalifornia;
  if (!context.qsos.empty() && context.qsos.front().hasDate) {
    facts.firstYearDigit = context.qsos.front().yearDigit;
  }
  return facts;
}

std::string ProfileFault::text() const {
  if (fromOption) return "korval: " + origin + ": " + reason;
  if (line > 0) return origin + ":" + std::to_string(line) + ": " + reason;
  return origin + ": " + reason;
}

const CabrilloTag* StationProfile::findTag(std::string_view tag) const {
  for (const CabrilloTag& t : cabrilloTags) {
    if (t.tag == tag) return &t;
  }
  return nullptr;
}

const std::string& StationProfile::call() const {
  static const std::string kNone;
  return callSign ? callSign->value : kNone;
}

int StationProfile::decade() const {
  if (!year) return 1990;
  const int value = std::stoi(year->value);
  return value - value % 10;
}

const std::vector<std::string_view>* cabrilloValueList(std::string_view tag) {
  const TagRule* rule = findRule(tag);
  return rule != nullptr && rule->kind == TagKind::kChoice ? rule->values : nullptr;
}

namespace {

// The profile's lines one after another; each fault names the file and line.
class ProfileParser {
 public:
  ProfileParser(std::string_view fileName, ProfileFaults& faults) : faults_(faults) {
    profile_.fileName = std::string(fileName);
  }

  StationProfile parse(std::string_view text) {
    TextLines lines(text);
    std::string_view line;
    while (lines.next(line)) {
      lineNumber_ = lines.number();
      readLine(trimBlanksAndTabs(line));
    }
    return std::move(profile_);
  }

 private:
  void fault(std::string reason) {
    faults_.push_back({profile_.fileName, lineNumber_, std::move(reason)});
  }

  void readLine(std::string_view content) {
    if (content.empty() || content.front() == '#') return;
    if (!isPlainAscii(content)) {
      fault("not plain ASCII text (the Cabrillo file takes ASCII only)");
      return;
    }
    const std::size_t colon = content.find(':');
    if (colon == std::string_view::npos) {
      fault("not a TAG: value line (no colon)");
      return;
    }
    const std::string tag = upperCase(trimBlanksAndTabs(content.substr(0, colon)));
    const std::string_view value = trimBlanksAndTabs(content.substr(colon + 1));
    if (tag.empty()) {
      fault("no tag before the colon");
      return;
    }
    const TagRule* rule = acceptedRule(tag, value);
    if (rule != nullptr && takeValue(*rule, tag, value)) seen_.emplace_back(tag, lineNumber_);
  }

  // The rule of a tag that may stand here, or null (and the fault noted).
  const TagRule* acceptedRule(const std::string& tag, std::string_view value) {
    const TagRule* rule = findRule(tag);
    if (rule == nullptr && tag.rfind("X-", 0) == 0) {
      fault("X- tags are rejected by the sponsors' log robots");
      return nullptr;
    }
    if (rule == nullptr) {
      fault("unknown tag " + quoted(tag));
      return nullptr;
    }
    if (rule->kind == TagKind::kRefused) {
      fault(std::string(rule->reason));
      return nullptr;
    }
    const int count = static_cast<int>(
        std::count_if(seen_.begin(), seen_.end(), [&](const auto& s) { return s.first == tag; }));
    if (rule->maxCount == 1 && count == 1) {
      const auto first =
          std::find_if(seen_.begin(), seen_.end(), [&](const auto& s) { return s.first == tag; });
      fault(tag + " given twice (first on line " + std::to_string(first->second) + ")");
      return nullptr;
    }
    if (rule->maxCount > 1 && count == rule->maxCount) {
      fault(tag + " given more than " + std::to_string(rule->maxCount) + " times");
      return nullptr;
    }
    if (value.empty() && !rule->mayBeEmpty) {
      fault(tag + " has no value");
      return nullptr;
    }
    return rule;
  }

  // Checks the value by the tag's kind and keeps it; false for a fault.
  bool takeValue(const TagRule& rule, const std::string& tag, std::string_view value) {
    ProfileValue where{std::string(value), profile_.fileName, lineNumber_, false};
    switch (rule.kind) {
      case TagKind::kCallSign: {
        where.value = upperCase(value);
        if (std::string why = callSignFault(where.value); !why.empty()) {
          fault(why);
          return false;
        }
        profile_.callSign = where;
        break;
      }
      case TagKind::kYear:
        if (std::string why = yearFault(value); !why.empty()) {
          fault(why);
          return false;
        }
        profile_.year = where;
        break;
      case TagKind::kExchange:
        where.value = singleBlanks(upperCase(value));
        profile_.exchange = where;
        break;
      case TagKind::kChoice: {
        const std::string upper = upperCase(value);
        if (std::find(rule.values->begin(), rule.values->end(), upper) == rule.values->end()) {
          fault(tag + " " + quoted(value) + " is not one of " + joined(*rule.values));
          return false;
        }
        profile_.cabrilloTags.push_back({tag, upper, lineNumber_});
        break;
      }
      case TagKind::kText:
        profile_.cabrilloTags.push_back({tag, std::string(value), lineNumber_});
        break;
      case TagKind::kRefused:
        break;
    }
    return true;
  }

  ProfileFaults& faults_;
  StationProfile profile_;
  std::vector<std::pair<std::string, int>> seen_;  // tag, first line
  int lineNumber_ = 0;
};

}  // namespace

StationProfile parseStationProfile(std::string_view fileName, std::string_view text,
                                   ProfileFaults& faults) {
  return ProfileParser(fileName, faults).parse(text);
}

void applyOverrides(StationProfile& profile, const ProfileOverrides& overrides,
                    ProfileFaults& faults) {
  if (overrides.call) {
    ProfileValue where{upperCase(trimBlanksAndTabs(*overrides.call)), "--call=" + *overrides.call,
                       0, true};
    if (std::string why = callSignFault(where.value); !why.empty()) {
      faults.push_back(faultAt(where, why));
    } else {
      profile.callSign = where;
    }
  }
  if (overrides.year) {
    ProfileValue where{std::string(trimBlanksAndTabs(*overrides.year)), "--year=" + *overrides.year,
                       0, true};
    if (std::string why = yearFault(where.value); !why.empty()) {
      faults.push_back(faultAt(where, why));
    } else {
      profile.year = where;
    }
  }
  if (overrides.exchange) {
    const std::string value = singleBlanks(upperCase(*overrides.exchange));
    ProfileValue where{value, "--exchange=" + *overrides.exchange, 0, true};
    if (value.empty()) {
      faults.push_back(faultAt(where, "the exchange is empty"));
    } else if (!isPlainAscii(value)) {
      faults.push_back(faultAt(where, "the exchange is not plain ASCII text"));
    } else {
      profile.exchange = where;
    }
  }
}

void checkAgainstLog(StationProfile& profile, const ProfileLogFacts& facts, ProfileFaults& faults) {
  if (!profile.callSign) {
    if (!profile.missingFileName.empty()) {
      faults.push_back(
          {profile.missingFileName, 0,
           "no station profile (no such file) and no --call; write one or give --call"});
    } else if (profile.fileName.empty()) {
      faults.push_back({"korval", 0, "no own call; give --call or --station", false});
    } else {
      faults.push_back({profile.fileName, 0, "no CALLSIGN; add a CALLSIGN line or give --call"});
    }
  }
  checkExchange(profile, facts, faults);
  checkYearAgainstLog(profile, facts, faults);
}

void checkYearAgainstLog(const StationProfile& profile, const ProfileLogFacts& facts,
                         ProfileFaults& faults) {
  if (!profile.year || !facts.firstYearDigit) return;
  const int digit = profile.year->value.back() - '0';
  if (digit != *facts.firstYearDigit) {
    faults.push_back(
        faultAt(*profile.year, "year " + profile.year->value + " ends in " + std::to_string(digit) +
                                   " but the log's first QSO is dated in a year ending in " +
                                   std::to_string(*facts.firstYearDigit)));
  }
}

void checkSentExchange(StationProfile& profile, const ProfileLogFacts& facts,
                       ProfileFaults& faults) {
  if (profile.exchange) checkExchange(profile, facts, faults);
}

std::string_view profileReadError(FileError error) {
  return error == FileError::kFileNotFound   ? "file not found"
         : error == FileError::kPathNotFound ? "path not found"
         : error == FileError::kDiskNotReady ? "disk not ready"
                                             : "cannot be read";
}

ProfileFile readProfileFile(FileSystem& files, const ProfileSource& source, ProfileFaults& faults) {
  ProfileFile read;
  const bool named = !source.stationOption.empty();
  read.name = named ? source.stationOption : source.defaultName;
  std::unique_ptr<ReadableFile> file;
  FileError error = files.openForReading(read.name, file);
  std::string text;
  if (error == FileError::kNone) {
    std::uint64_t length = 0;
    constexpr std::uint64_t kLongest = 1 << 20;  // far beyond any profile
    error = file->length(length);
    if (error == FileError::kNone && length > kLongest) {
      faults.push_back({read.name, 0, "too long for a station profile (over 1 MiB)"});
      read.tooLong = true;
      return read;
    }
    if (error == FileError::kNone) {
      text.assign(static_cast<std::size_t>(length), '\0');
      std::size_t got = 0;
      error = file->read(0, text.size(), reinterpret_cast<std::uint8_t*>(text.data()), got);
      text.resize(got);
    }
  }
  if (error == FileError::kNone) {
    read.profile = parseStationProfile(read.name, text, faults);
    read.text = std::move(text);
  } else if (named || (error != FileError::kFileNotFound && error != FileError::kPathNotFound)) {
    read.error = error;
  } else {
    read.profile.missingFileName = read.name;
  }
  return read;
}

std::optional<StationProfile> readStationProfile(FileSystem& files, const ProfileSource& source,
                                                 const ProfileOverrides& overrides,
                                                 const ProfileLogFacts& facts,
                                                 ProfileFaults& faults) {
  const std::size_t faultsBefore = faults.size();
  ProfileFile read = readProfileFile(files, source, faults);
  if (read.error != FileError::kNone) {
    faults.push_back({read.name, 0, std::string(profileReadError(read.error))});
    return std::nullopt;
  }
  if (read.tooLong) return std::nullopt;
  StationProfile& profile = read.profile;
  applyOverrides(profile, overrides, faults);
  checkAgainstLog(profile, facts, faults);
  if (faults.size() != faultsBefore) return std::nullopt;
  return profile;
}

}  // namespace korval
