/*
 * Reads a station profile made of TAG: value lines, completes it with option values and holds it
 * against the log, gathering faults in a list instead of stopping at the first. readStationProfile
 * chains the steps: readProfileFile loads and parses, then completeProfile applies the options to
 * a copy before checking it, so that an option can supply what the file lacks. kTagRules drives
 * the parser. A call, year or exchange that was refused is remembered, so that it is not also
 * called missing. profileFromLog sends a log's own header through the same parser.
 */
#include "log/export/station_profile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <utility>

#include "log/contests/contest_behaviour.h"
#include "log/export/export_codes.h"
#include "log/text/plain_text.h"
#include "log/text/shown_text.h"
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

// The first three kinds fill members of their own in the profile, kChoice and kText values go into
// cabrilloTags, and kRefused gives only a reason for the fault.
enum class TagKind { kCallSign, kYear, kExchange, kChoice, kText, kRefused };

// values points at one of the lists above and must be set in a kChoice row, since takeTagValue
// reads through it. reason is the whole fault text of a kRefused row.
struct TagRule {
  std::string_view tag;
  TagKind kind;
  int maxCount = 1;  // 0: any number
  const Values* values = nullptr;
  // Lets a line without a value stand; in the table only SOAPBOX does so, which allows blank lines
  // in the soapbox.
  bool mayBeEmpty = false;
  std::string_view reason = {};  // kRefused
};

// Tags stand in upper case, because readProfileLine looks them up in upper case and findRule
// compares exactly. The first matching row wins, so a tag needs one row only. A new kChoice row
// also makes its list available through cabrilloValueList.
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

// The result points into the static table, so it stays valid after the profile is gone; null means
// that no row has the tag.
const TagRule* findRule(std::string_view tag) {
  for (const TagRule& rule : kTagRules) {
    if (rule.tag == tag) return &rule;
  }
  return nullptr;
}

// Printable ASCII and tabs only: the Cabrillo file is ASCII.
bool isPlainAscii(std::string_view text) {
  // An empty text passes; DEL, line breaks and bytes from 0x80 up do not.
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u < 0x7f) || c == '\t';
  });
}

std::string quoted(std::string_view value) { return profileQuoted(value); }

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
    // After trailing blanks start equals i, and this test keeps an empty word out of the list.
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

// Blanks at both ends go as well, and a tab counts as a blank: " 001  A<tab>74 " becomes "001 A
// 74".
std::string singleBlanks(std::string_view text) {
  std::string out;
  for (const std::string& w : words(text)) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// The longest call the sponsors' readers take: the call column of the
// Cabrillo QSO templates is 13 characters wide.
constexpr std::size_t kLongestCall = 13;

// The latest year a profile may give: next year (a log is never dated
// later than the contest it was written in).
int latestYear() {
  // The year is that of UTC, so the limit moves at midnight UTC and not at local midnight.
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  // tm_year counts from 1900: in 2030 it is 130, and the result is 130 + 1900 + 1 = 2031.
  return parts.tm_year + 1900 + 1;
}

// Why a call sign is not one; empty when it is.
std::string callSignFault(std::string_view call) {
  if (call.empty()) return "the call sign is empty";
  if (call.size() > kLongestCall) {
    return "call sign " + quoted(call) + " is longer than the " + std::to_string(kLongestCall) +
           " characters a Cabrillo QSO line has for a call";
  }
  int slashes = 0;
  // Starting as if a "/" had just been read makes a leading slash fail in the same test as a
  // doubled one; the test after the loop finds a trailing slash. "AB/CD" passes, while "/CD",
  // "AB//CD" and "AB/" do not.
  char previous = '/';
  for (char c : call) {
    // Lower-case letters fail here, so both callers pass the call through upperCase first.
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
  // Two slashes, and so three parts, are the most a call may have.
  if (slashes > 2) return "call sign " + quoted(call) + " has more than two \"/\"";
  return {};
}

std::string yearFault(std::string_view year) {
  if (year.size() != 4 ||
      !std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return "year " + quoted(year) + " is not four digits";
  }
  // Both texts are four digits by now, so comparing them as text gives the order of the numbers,
  // and std::stoi below cannot fail.
  if (year < "1930") return "year " + std::string(year) + " is before 1930";
  if (std::stoi(std::string(year)) > latestYear()) {
    return "year " + std::string(year) + " is after next year (" + std::to_string(latestYear()) +
           ")";
  }
  return {};
}

// Copies where the value came from, so the fault names the option or the file and line that
// supplied it, whichever was in force.
ProfileFault faultAt(const ProfileValue& where, std::string reason) {
  return {where.origin, where.line, std::move(reason), where.fromOption};
}

// Splits and checks the sent exchange for the log's contest.
void checkExchange(StationProfile& profile, const ProfileLogFacts& facts, ProfileFaults& faults) {
  const std::optional<ProfileValue>& given = profile.exchange;
  const ContestBehaviour& behaviour = behaviourFor(facts.contest);
  if (!given) {
    const std::string_view wanted = behaviour.sentExchangeWanted(facts.inCalifornia);
    // Nothing is missing when the contest wants no exchange, and an EXCHANGE that was refused
    // already has its fault.
    if (wanted.empty() || profile.wasRefused("EXCHANGE")) return;
    // The fault is laid at the file that was read, else at the file looked for, else at the
    // program. The advice below follows the same split: a file that was read needs a line,
    // otherwise one has to be written.
    const std::string missingWhere = !profile.fileName.empty()          ? profile.fileName
                                     : !profile.missingFileName.empty() ? profile.missingFileName
                                                                        : "korval";
    faults.push_back(
        {missingWhere, 0,
         "no EXCHANGE (" + std::string(wanted) + "); " +
             (profile.fileName.empty() ? std::string("no such file; write it or give --exchange")
                                       : std::string("add an EXCHANGE line or give --exchange")),
         false});
    return;
  }
  std::vector<std::string> reasons;
  // The behaviour receives the exchange both whole and in words and reads it into profile.sent,
  // which prepareExport later passes to exportStation. It gives bare reasons; their origin and
  // line are added afterwards.
  behaviour.readSentExchange(given->value, words(given->value), facts.inCalifornia, profile.sent,
                             reasons);
  for (std::string& reason : reasons) faults.push_back(faultAt(*given, std::move(reason)));
}

}  // namespace

std::string profileQuoted(std::string_view value) {
  constexpr std::size_t kShown = 40;
  std::string out = "'";
  // The cut is made before odd bytes are escaped, so the limit counts bytes of the value and not
  // characters shown. A value of 41 bytes shows 40, then "..." inside the quotes.
  out += shownText(value.substr(0, kShown));
  if (value.size() > kShown) out += "...";
  return out + "'";
}

ProfileLogFacts profileFacts(const Context& context) {
  ProfileLogFacts facts;
  facts.contest = context.contest;
  facts.inCalifornia = context.inCalifornia;
  // Without a dated first QSO the digit stays unset, and checkYearAgainstLog then has nothing to
  // compare.
  if (!context.qsos.empty() && context.qsos.front().hasDate) {
    facts.firstYearDigit = context.qsos.front().yearDigit;
  }
  return facts;
}

std::string ProfileFault::text() const {
  // An entry with omitted set stands for several faults. It is printed by way of an ordinary fault
  // made on the spot, whose omitted is not set, so the call goes one level deep.
  if (omitted > 0) {
    return ProfileFault{origin, 0, "and " + std::to_string(omitted) + " more faults", fromOption}
        .text();
  }
  if (fromOption) return "korval: " + origin + ": " + reason;
  if (line > 0) return origin + ":" + std::to_string(line) + ": " + reason;
  return origin + ": " + reason;
}

// Of a repeated tag the first in the list is found. The pointer holds until cabrilloTags is
// changed.
const CabrilloTag* StationProfile::findTag(std::string_view tag) const {
  for (const CabrilloTag& t : cabrilloTags) {
    if (t.tag == tag) return &t;
  }
  return nullptr;
}

bool StationProfile::wasRefused(std::string_view tag) const {
  // Names are compared exactly; noteRefusedTag and applyOverrides both store them in upper case.
  return std::find(refusedTags.begin(), refusedTags.end(), tag) != refusedTags.end();
}

const std::string& StationProfile::call() const {
  // The function returns a reference, so the case without a call needs a string that outlives the
  // call.
  static const std::string kNone;
  return callSign ? callSign->value : kNone;
}

int StationProfile::decade() const {
  // Without a YEAR the log's year digits are read as years of the 1990s.
  if (!year) return 1990;
  const int value = std::stoi(year->value);
  // 1994 - 4 = 1990. The text is known to be a number, since the parser and applyOverrides store a
  // year only after yearFault has passed it.
  return value - value % 10;
}

const std::vector<std::string_view>* cabrilloValueList(std::string_view tag) {
  // Null covers both an unknown tag and a known one whose value is not picked from a list.
  const TagRule* rule = findRule(tag);
  return rule != nullptr && rule->kind == TagKind::kChoice ? rule->values : nullptr;
}

namespace {

// An editor's UTF-8 byte-order mark is no part of the first line.
std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // substr stops at the end of the text, so a text shorter than three bytes just compares unequal.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  return text;
}

// Keeps the tag a refused line was meant for (head, the word before its
// colon), so that its absence is not a second fault; only the tags a
// missing-tag fault is said of are kept.
void noteRefusedTag(StationProfile& profile, std::string_view head) {
  const std::string_view name = trimBlanksAndTabs(head);
  // YEAR has four letters, CALLSIGN and EXCHANGE have eight; a name of another length cannot match
  // and is spared the upper-case copy.
  if (name.size() != 4 && name.size() != 8) return;
  const std::string tag = upperCase(name);
  if ((tag == "CALLSIGN" || tag == "EXCHANGE" || tag == "YEAR") && !profile.wasRefused(tag)) {
    profile.refusedTags.push_back(tag);
  }
}

// How often a tag has been given, and first on which line.
struct TagSeen {
  int count = 0;
  int firstLine = 0;
};

// The rule of a tag a line may give, or null with the reason it may not: an
// unknown or refused tag, one given more often than it may be.
const TagRule* tagRuleFor(const std::string& tag,
                          const std::unordered_map<std::string, TagSeen>& seen,
                          std::string& reason) {
  const TagRule* rule = findRule(tag);
  // Asked before the general answer for unknown tags, so that X- tags get a reason of their own.
  if (rule == nullptr && tag.rfind("X-", 0) == 0) {
    reason = "X- tags are rejected by the sponsors' log robots";
    return nullptr;
  }
  if (rule == nullptr) {
    reason = "unknown tag " + quoted(tag);
    return nullptr;
  }
  if (rule->kind == TagKind::kRefused) {
    reason = std::string(rule->reason);
    return nullptr;
  }
  const auto found = seen.find(tag);
  // A tag not met before counts as 0. The map is only read here; readProfileLine makes the entry
  // once the tag is accepted.
  const TagSeen before = found != seen.end() ? found->second : TagSeen{};
  // A maxCount of 0 meets neither this test nor the next, so SOAPBOX may repeat freely, while
  // ADDRESS with its 6 is refused on the seventh line. The counts are of lines taken, so a line
  // refused for its value uses up no place.
  if (rule->maxCount == 1 && before.count == 1) {
    reason = tag + " given twice (first on line " + std::to_string(before.firstLine) + ")";
    return nullptr;
  }
  if (rule->maxCount > 1 && before.count == rule->maxCount) {
    reason = tag + " given more than " + std::to_string(rule->maxCount) + " times";
    return nullptr;
  }
  return rule;
}

// What is wrong with a tag's value, if anything; a refused value is one whose
// tag is then not also said to be missing.
struct ValueFault {
  std::string reason;
  bool refused = false;
};

// Takes one tag's value into the profile. Returns the fault that keeps it
// out, with an empty reason when the value is taken.
ValueFault takeTagValue(const TagRule& rule, const std::string& tag, std::string_view value,
                        int lineNumber, StationProfile& profile) {
  // Each value carries its file and line, so that a fault found later, against the log, can still
  // point at the line.
  ProfileValue where{std::string(value), profile.fileName, lineNumber, false};
  switch (rule.kind) {
    case TagKind::kCallSign: {
      where.value = upperCase(value);
      // The check sees the upper-case form that is stored, so "ab/cd" is accepted as "AB/CD".
      if (std::string why = callSignFault(where.value); !why.empty()) {
        return {why, true};
      }
      profile.callSign = where;
      break;
    }
    case TagKind::kYear:
      if (std::string why = yearFault(value); !why.empty()) {
        return {why, true};
      }
      profile.year = where;
      break;
    // Only case and blanks are settled here. Whether the exchange has the right form depends on
    // the contest, which checkExchange learns from the log's facts.
    case TagKind::kExchange:
      where.value = singleBlanks(upperCase(value));
      profile.exchange = where;
      break;
    case TagKind::kChoice: {
      const std::string upper = upperCase(value);
      // Case does not matter in the file, but the upper-case form is stored, since categoryMisfits
      // compares the value exactly.
      if (std::find(rule.values->begin(), rule.values->end(), upper) == rule.values->end()) {
        return {tag + " " + quoted(value) + " is not one of " + joined(*rule.values), false};
      }
      profile.cabrilloTags.push_back({tag, upper, lineNumber});
      break;
    }
    case TagKind::kText:
      // The Cabrillo reader splits on TABs as on blanks: a TAB inside a
      // value would not come back as written.
      if (value.find('\t') != std::string_view::npos) {
        return {tag + " holds a TAB, which a Cabrillo header line cannot carry; use blanks", false};
      }
      profile.cabrilloTags.push_back({tag, std::string(value), lineNumber});
      break;
    // tagRuleFor gives no rule for such a tag, so readProfileLine does not come here with one; the
    // case completes the switch.
    case TagKind::kRefused:
      break;
  }
  return {};
}

// The faults of one profile file: the first kListedFaults kept one by one,
// the rest only counted.
class ListedFaults {
 public:
  // Holds references to the file name and the fault list, so both must outlive it. before_ marks
  // where this file's faults begin, so that entries already in the list do not use up its limit.
  ListedFaults(const std::string& fileName, ProfileFaults& faults)
      : fileName_(fileName), faults_(faults), before_(faults.size()) {}

  // The reason becomes a string only for a fault that is kept.
  template <typename Reason>
  void add(int lineNumber, Reason&& reason) {
    if (faults_.size() - before_ < kListedFaults) {
      faults_.push_back({fileName_, lineNumber, std::string(std::forward<Reason>(reason))});
    } else {
      ++omitted_;
    }
  }

  // The stand-in for the faults only counted, if any.
  void close() {
    // Must follow the last add, or later faults would go uncounted. The reason stays empty:
    // ProfileFault::text makes the words from the count, and faultLines adds the count to its own.
    if (omitted_ > 0) faults_.push_back({fileName_, 0, {}, false, omitted_});
  }

 private:
  const std::string& fileName_;
  ProfileFaults& faults_;
  const std::size_t before_;
  std::size_t omitted_ = 0;
};

// One line of a profile file read into the profile: a comment, a blank
// line, or TAG: value. seen holds each tag's count and first line so far.
void readProfileLine(std::string_view line, int lineNumber, StationProfile& profile,
                     std::unordered_map<std::string, TagSeen>& seen, ListedFaults& faults) {
  const auto fault = [&](auto&& reason) {
    faults.add(lineNumber, std::forward<decltype(reason)>(reason));
  };
  const std::string_view content = trimBlanksAndTabs(line);
  // A "#" opens a comment only as the first character after blanks; further on it belongs to the
  // value.
  if (content.empty() || content.front() == '#') return;
  // The tag a refused line was meant for, so that its absence is not a
  // second fault: the word before the colon, or before the first blank.
  const std::size_t colon = content.find(':');
  // With neither a colon nor a blank the head is the whole line, so a bare "EXCHANGE" still counts
  // as meant for that tag.
  const std::string_view head =
      content.substr(0, colon != std::string_view::npos ? colon : content.find_first_of(" \t"));
  const auto refused = [&](auto&& reason) {
    noteRefusedTag(profile, head);
    fault(std::forward<decltype(reason)>(reason));
  };
  // Comment lines have returned by now, so they may hold any bytes.
  if (!isPlainAscii(content))
    return refused("not plain ASCII text (the Cabrillo file takes ASCII only)");
  if (colon == std::string_view::npos) return refused("not a TAG: value line (no colon)");
  const std::string tag = upperCase(trimBlanksAndTabs(content.substr(0, colon)));
  // Only the first colon divides the line; later ones stay in the value.
  const std::string_view value = trimBlanksAndTabs(content.substr(colon + 1));
  if (tag.empty()) return fault("no tag before the colon");
  std::string why;
  const TagRule* rule = tagRuleFor(tag, seen, why);
  // Reported without noting the tag as refused: a CALLSIGN, YEAR or EXCHANGE turned away here is a
  // repeat whose earlier line was taken, and the other tags are not ones that can be called
  // missing.
  if (rule == nullptr) return fault(std::move(why));
  // The entry is made with count 0 and raised only at the end of the function. A line whose value
  // is refused therefore does not make a later, correct line a repeat.
  TagSeen& before = seen[tag];
  if (value.empty() && !rule->mayBeEmpty) return refused(tag + " has no value");
  if (ValueFault valueFault = takeTagValue(*rule, tag, value, lineNumber, profile);
      !valueFault.reason.empty()) {
    if (valueFault.refused) return refused(std::move(valueFault.reason));
    return fault(std::move(valueFault.reason));
  }
  // Only the first line taken sets firstLine, the number quoted when the tag is given twice.
  if (before.count++ == 0) before.firstLine = lineNumber;
}

}  // namespace

StationProfile parseStationProfile(std::string_view fileName, std::string_view text,
                                   ProfileFaults& faults) {
  StationProfile profile;
  // Set before any line is read: listed refers to this string, and takeTagValue copies it into
  // each value as its origin.
  profile.fileName = std::string(fileName);
  // Each tag's count and first line: one look-up a line, so that a file of
  // many repeatable lines (SOAPBOX) is read in linear time.
  std::unordered_map<std::string, TagSeen> seen;
  ListedFaults listed(profile.fileName, faults);
  TextLines lines(withoutByteOrderMark(text));
  std::string_view line;
  while (lines.next(line)) readProfileLine(line, lines.number(), profile, seen, listed);
  listed.close();
  return profile;
}

// An option that passes its check replaces the file's value. One that fails leaves that value in
// place, adds a fault and notes the tag as refused; the fault is enough for completeProfile to
// return no profile.
void applyOverrides(StationProfile& profile, const ProfileOverrides& overrides,
                    ProfileFaults& faults) {
  if (overrides.call) {
    // The value is trimmed and in upper case, while the origin shows the option as it was typed,
    // so that the operator recognises it in a fault.
    ProfileValue where{upperCase(trimBlanksAndTabs(*overrides.call)),
                       "--call=" + shownText(*overrides.call), 0, true};
    if (std::string why = callSignFault(where.value); !why.empty()) {
      faults.push_back(faultAt(where, why));
      profile.refusedTags.emplace_back("CALLSIGN");
    } else {
      profile.callSign = where;
    }
  }
  if (overrides.year) {
    ProfileValue where{std::string(trimBlanksAndTabs(*overrides.year)),
                       "--year=" + shownText(*overrides.year), 0, true};
    if (std::string why = yearFault(where.value); !why.empty()) {
      faults.push_back(faultAt(where, why));
      profile.refusedTags.emplace_back("YEAR");
    } else {
      profile.year = where;
    }
  }
  if (overrides.exchange) {
    // singleBlanks also trims, so an exchange of nothing but blanks becomes empty and is refused
    // below.
    const std::string value = singleBlanks(upperCase(*overrides.exchange));
    ProfileValue where{value, "--exchange=" + shownText(*overrides.exchange), 0, true};
    if (value.empty()) {
      faults.push_back(faultAt(where, "the exchange is empty"));
      profile.refusedTags.emplace_back("EXCHANGE");
    } else if (!isPlainAscii(value)) {
      faults.push_back(faultAt(where, "the exchange is not plain ASCII text"));
      profile.refusedTags.emplace_back("EXCHANGE");
    } else {
      profile.exchange = where;
    }
  }
}

void checkAgainstLog(StationProfile& profile, const ProfileLogFacts& facts, ProfileFaults& faults) {
  // A call that was given but refused has its fault already and does not count as missing.
  const bool noCall = !profile.callSign && !profile.wasRefused("CALLSIGN");
  const std::string_view wanted =
      behaviourFor(facts.contest).sentExchangeWanted(facts.inCalifornia);
  // True when no file was found and neither the call nor an exchange the contest wants came from
  // an option. When the contest wants no exchange, the fault about the call alone is used instead.
  const bool nothingGiven = noCall && !profile.missingFileName.empty() && !wanted.empty() &&
                            !profile.exchange && !profile.wasRefused("EXCHANGE");
  if (nothingGiven) {
    // No file and neither option: one fault, not one per missing value.
    faults.push_back({profile.missingFileName, 0,
                      "no station profile (no such file), so no own call and no exchange (" +
                          std::string(wanted) + "); write one or give --call and --exchange"});
  } else if (noCall) {
    // Three cases of a missing call: the file looked for is not there, no file was in play, or a
    // file was read that gives no call.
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
  // After the joint fault above, checkExchange would report the missing exchange a second time.
  if (!nothingGiven) checkExchange(profile, facts, faults);
  checkYearAgainstLog(profile, facts, faults);
}

void checkYearAgainstLog(const StationProfile& profile, const ProfileLogFacts& facts,
                         ProfileFaults& faults) {
  // The log keeps only the last digit of a year, so nothing more can be compared: YEAR 1994
  // against a first QSO with digit 3 is a fault, while 1984 against digit 4 passes.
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
  // An absent exchange is passed over here, where checkAgainstLog would report it if the contest
  // wants one.
  if (profile.exchange) checkExchange(profile, facts, faults);
}

// An absent default file is no fault: it only sets missingFileName, and checkAgainstLog decides
// later whether anything is lacking. Other trouble sets failed and adds one fault. cannotRead is
// set as well when opening or reading went wrong, but not when the file is merely too long.
ProfileFile readProfileFile(FileSystem& files, const ProfileSource& source) {
  ProfileFile result;
  const bool named = !source.stationOption.empty();
  const std::string name = named ? source.stationOption : source.defaultName;
  // Returns a copy of result as it stands at that moment, so cannotRead has to be set before the
  // call.
  const auto failed = [&](const std::string& where, std::string reason) {
    result.failed = true;
    result.faults.push_back({where, 0, std::move(reason)});
    return result;
  };
  std::unique_ptr<ReadableFile> file;
  if (std::optional<FileFailure> failure = files.openFile(name, file)) {
    const std::string where = failure->hostPath.empty() ? name : failure->hostPath;
    const bool absent =
        failure->error == FileError::kFileNotFound || failure->error == FileError::kPathNotFound;
    // Only the default file may be absent; a file named by the operator has to exist.
    if (!named && absent) {
      result.parsed.missingFileName = where;
      return result;
    }
    result.cannotRead = true;
    std::string reason = failure->reason.empty() ? failureText(failure->error) : failure->reason;
    if (failure->error == FileError::kPathNotFound || failure->error == FileError::kDiskNotReady) {
      if (const std::string note = files.driveNote(name); !note.empty()) {
        reason += " (" + note + ")";
      }
    }
    return failed(where, std::move(reason));
  }
  const std::string where = file->hostPath().empty() ? name : file->hostPath();
  const auto readFailure = [&](FileError error) {
    const std::string reason = file->failureReason();
    result.cannotRead = true;
    return failed(where, reason.empty() ? failureText(error) : reason);
  };
  std::uint64_t length = 0;
  if (const FileError error = file->length(length); error != FileError::kNone) {
    return readFailure(error);
  }
  // Tested before the buffer is made, so an overlong file costs neither memory nor a read.
  if (length > kLongestProfile) return failed(where, "too long for a station profile (over 1 MiB)");
  std::string text(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  if (const FileError error =
          file->read(0, text.size(), reinterpret_cast<std::uint8_t*>(text.data()), got);
      error != FileError::kNone) {
    return readFailure(error);
  }
  // read may deliver fewer bytes than length announced; cutting to got keeps the zero bytes of the
  // unfilled rest away from the parser.
  text.resize(got);
  result.parsed = parseStationProfile(where, text, result.faults);
  // The parser takes a view of text, so the string is moved only after it has finished.
  result.text = std::move(text);
  return result;
}

std::optional<StationProfile> completeProfile(const ProfileFile& file,
                                              const ProfileOverrides& overrides,
                                              const ProfileLogFacts& facts, ProfileFaults& faults) {
  // The caller's list may already hold faults, so success is judged by whether the list has grown
  // and not by its being empty.
  const std::size_t faultsBefore = faults.size();
  faults.insert(faults.end(), file.faults.begin(), file.faults.end());
  // Nothing was parsed from such a file, and checking an empty profile would only add faults that
  // follow from the first.
  if (file.failed) return std::nullopt;
  // Options and checks change the profile, so they work on a copy and the same file can be
  // completed again for another log.
  StationProfile profile = file.parsed;
  applyOverrides(profile, overrides, faults);
  checkAgainstLog(profile, facts, faults);
  if (faults.size() != faultsBefore) return std::nullopt;
  return profile;
}

std::optional<StationProfile> readStationProfile(FileSystem& files, const ProfileSource& source,
                                                 const ProfileOverrides& overrides,
                                                 const ProfileLogFacts& facts,
                                                 ProfileFaults& faults) {
  return completeProfile(readProfileFile(files, source), overrides, facts, faults);
}

std::vector<std::string> faultLines(const ProfileFaults& faults) {
  std::vector<std::string> lines;
  std::size_t unlisted = 0;
  const ProfileFault* firstUnlisted = nullptr;
  for (const ProfileFault& fault : faults) {
    // An entry that stands for omitted faults takes no place in the list; its count goes into the
    // closing line. Two faults beyond the limit and an entry standing for 5 give "and 7 more
    // faults".
    if (fault.omitted == 0 && lines.size() < kListedFaults) {
      lines.push_back(fault.text());
      continue;
    }
    if (firstUnlisted == nullptr) firstUnlisted = &fault;
    unlisted += fault.omitted > 0 ? fault.omitted : 1;
  }
  if (unlisted > 0) {
    // firstUnlisted is set whenever unlisted is above 0, since both change in the same pass. The
    // closing line bears the origin of that first entry, even if later ones come from elsewhere.
    const ProfileFault more{firstUnlisted->origin, 0,
                            "and " + std::to_string(unlisted) + " more faults",
                            firstUnlisted->fromOption};
    lines.push_back(more.text());
  }
  return lines;
}

// The free texts of a log's header (names, addresses, the soapbox), which
// are kept byte for byte as the log gives them, UTF-8 or Latin-1 alike.
bool isHeaderText(std::string_view tag) {
  // The prefix takes in ADDRESS and the ADDRESS-... tags alike. Other text tags, such as EMAIL or
  // LOCATION, remain bound to ASCII.
  return tag == "NAME" || tag == "CLUB" || tag == "SOAPBOX" || tag.starts_with("ADDRESS");
}

StationProfile profileFromLog(const InputLogFacts& log, std::string_view origin) {
  // The log's values are rewritten as the text of a profile file. Each line is tried alone first,
  // and the lines that pass are then parsed together, so log headers obey the same rules as a
  // file.
  std::string text;
  // The lines of the text whose value is such a free text with bytes
  // outside ASCII: the line is read with a stand-in and given its value
  // afterwards.
  std::vector<std::pair<int, std::string>> givenTexts;
  int lines = 0;
  const auto line = [&](std::string_view tag, std::string_view value) {
    // One line at a time, so that a value a profile refuses drops that
    // line only.
    const bool given = isHeaderText(tag) && !isPlainAscii(value) &&
                       std::none_of(value.begin(), value.end(), [](char c) {
                         const auto u = static_cast<unsigned char>(c);
                         return u < 0x20 || u == 0x7f;
                       });
    ProfileFaults faults;
    // A kText tag accepts the "-", whereas the real bytes would fail the ASCII test in
    // readProfileLine and cost the whole line.
    const std::string candidate = std::string(tag) + ": " + std::string(given ? "-" : value) + "\n";
    parseStationProfile(origin, candidate, faults);
    if (!faults.empty()) return;
    text += candidate;
    // Counts only the lines kept, so it equals the line number in the final parse, by which
    // givenTexts finds its tag again.
    ++lines;
    if (given) givenTexts.emplace_back(lines, std::string(value));
  };
  if (!log.ownCall.empty()) line("CALLSIGN", log.ownCall);
  // An earlier year would be refused by yearFault anyway; without the line the profile falls back
  // to the 1990s.
  if (log.year >= 1930) line("YEAR", std::to_string(log.year));
  if (!log.sentExchange.empty()) line("EXCHANGE", log.sentExchange);
  for (const InputHeader& header : log.headers) {
    // These three come from the log's own fields above, so a header of the same name is not taken
    // as a second source.
    if (header.tag == "CALLSIGN" || header.tag == "YEAR" || header.tag == "EXCHANGE") continue;
    const auto rule = std::find_if(kTagRules.begin(), kTagRules.end(),
                                   [&](const TagRule& r) { return r.tag == header.tag; });
    // Passes over headers the export writes itself, such as CONTEST or CLAIMED-SCORE, along with
    // tags the table does not know.
    if (rule == kTagRules.end() || rule->kind == TagKind::kRefused) continue;
    // A line break inside a value would add a line to the text, shift the line numbers kept in
    // givenTexts and let the rest of the value pass for a tag.
    if (header.value.find('\n') != std::string::npos) continue;
    line(header.tag, header.value);
  }
  // These faults are not handed on. Each line has passed alone, so what can still fail is a tag
  // given too often, and the lines beyond its limit are then left out.
  ProfileFaults faults;
  StationProfile profile = parseStationProfile(origin, text, faults);
  for (CabrilloTag& tag : profile.cabrilloTags) {
    for (const auto& [at, value] : givenTexts) {
      // A given text whose line was left out in the final parse matches no tag here and is dropped
      // with it.
      if (tag.line == at) tag.value = value;
    }
  }
  // With the name cleared, later checks do not advise adding a line to a profile file. The call,
  // year and exchange have already copied origin, so their own faults still name it.
  profile.fileName.clear();
  return profile;
}

}  // namespace korval
