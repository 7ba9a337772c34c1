#include "outputs/check/log_check.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string_view>

#include "log/qso/log_loader.h"
#include "log/rules/call_prefix.h"
#include "log/rules/off_time.h"

namespace korval {
namespace {

constexpr int kDayMinutes = 24 * 60;

SponsorContest sponsorContestOf(const Context& context) {
  if (context.isWpx()) return context.isCw() ? SponsorContest::kWpxCw : SponsorContest::kWpxPhone;
  if (context.isSweepstakes()) {
    return context.isCw() ? SponsorContest::kSweepstakesCw : SponsorContest::kSweepstakesPhone;
  }
  return SponsorContest::kQsoParty;
}

bool isWpxContest(SponsorContest c) {
  return c == SponsorContest::kWpxCw || c == SponsorContest::kWpxPhone;
}
bool isSweepstakesContest(SponsorContest c) {
  return c == SponsorContest::kSweepstakesCw || c == SponsorContest::kSweepstakesPhone;
}

std::string twoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

/// "1993-11-06 2100".
std::string minuteText(std::int64_t minute) {
  const std::int64_t days = (minute >= 0 ? minute : minute - kDayMinutes + 1) / kDayMinutes;
  const int ofDay = static_cast<int>(minute - days * kDayMinutes);
  const CivilDate date = civilFromDays(days);
  return std::to_string(date.year) + "-" + twoDigits(date.month) + "-" + twoDigits(date.day) + " " +
         twoDigits(ofDay / 60) + twoDigits(ofDay % 60);
}

/// "HHMM" of a stored time as it stands (any number).
std::string storedTimeText(int time) {
  if (time >= 0 && time <= 9999) {
    std::string text = std::to_string(time);
    return std::string(4 - text.size(), '0') + text;
  }
  return std::to_string(time);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

/// Text shown in a message: printable ASCII as it is, other bytes as \xNN.
std::string shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

/// The text without blanks before and after it.
std::string_view trimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

int countyIndex(std::string_view text) {
  for (int i = 1; i <= kMultiplierCount; ++i) {
    if (kCaliforniaCounties[static_cast<std::size_t>(i)] == text) return i;
  }
  return 0;
}

/// What one QSO record says once its fields are read. Kept small: the
/// checker holds one per QSO.
struct QsoFacts {
  std::int64_t minute = 0;  // when dated
  // QSO party: the multiplier the sponsor credits (0: none; in California a
  // county credits the "CA" multiplier, 5).
  std::int16_t partyMultiplier = 0;
  // Sweepstakes: the section credited (0: none).
  std::int16_t section = 0;
  // WPX: the prefix of the call, numbered from 0 in the order first worked
  // (-1: no call).
  std::int32_t prefixId = -1;
  std::int8_t band = 0;
  bool dated = false;  // a valid date and time
  bool inPeriod = false;
  bool codeValid = false;
  bool isPhone = false;
  bool hasError = false;
};

class Checker {
 public:
  Checker(const Context& context, const CheckSettings& settings, CheckReport& report)
      : context_(context), settings_(settings), report_(report) {}

  void run();

 private:
  Finding& add(Severity severity, int qso, std::string_view rule, std::string text) {
    Finding finding{severity, qso, rule, std::move(text), {}};
    finding.values.reserve(2);
    report_.findings.push_back(std::move(finding));
    if (severity == Severity::kError && qso > 0)
      facts_[static_cast<std::size_t>(qso)].hasError = true;
    return report_.findings.back();
  }
  static void value(Finding& finding, std::string_view name, std::string text) {
    finding.values.push_back({name, std::move(text), std::nullopt});
  }
  static void number(Finding& finding, std::string_view name, std::int64_t n) {
    finding.values.push_back({name, std::to_string(n), n});
  }

  void chooseYearAndRules();
  void checkRecord(int k);
  void checkDateTime(int k, const Qso& r, QsoFacts& f);
  void checkBandMode(int k, const Qso& r, QsoFacts& f);
  void checkCall(int k);
  void checkPartyExchange(int k, const Qso& r, QsoFacts& f);
  void checkSweepstakesExchange(int k, const Qso& r, QsoFacts& f);
  void checkWpxPrefix(int k, const Qso& r, QsoFacts& f);
  void checkSerials(int k, const Qso& r);
  void checkDupes();
  void checkTime();
  void score();
  void finish();
  int qsosInPeriodOf(int year) const;

  const Context& context_;
  const CheckSettings& settings_;
  CheckReport& report_;
  std::vector<QsoFacts> facts_;  // element 0 unused
  /// Each QSO's call without the blanks around it, read once.
  std::vector<std::string_view> calls_;
  std::vector<int> dupeOf_;  // element 0 unused; QSO number or 0
  std::vector<bool> pastLimit_;
  std::optional<std::int64_t> previousMinute_;
  std::array<std::string, 256> precedenceTexts_;
  int cachedDate_ = -1;
  bool cachedDateValid_ = false;
  std::int64_t cachedDays_ = 0;
  int previousMinuteQso_ = 0;
  int previousSent_ = 0;
  // WPX: the prefixes worked, numbered in the order first worked, with the
  // QSO that first worked each; an open-addressing table finds them.
  std::vector<std::string> prefixes_;
  std::vector<int> prefixFirstQso_;
  std::vector<int> prefixSlots_;
  /// The number of a prefix, or -1 when not worked yet.
  int findPrefix(std::string_view prefix, std::size_t& slot) const;
};

void Checker::chooseYearAndRules() {
  report_.contest = sponsorContestOf(context_);
  report_.inCalifornia = context_.inCalifornia;
  report_.qsoCount = context_.qsoCount();
  report_.year = settings_.year;
  report_.yearSource = settings_.yearSource;
  if (report_.year == 0) {
    // The log stores only the last digit of the year; read as the 1990s.
    report_.yearSource = YearSource::kAssumed;
    report_.year = 1990;
    for (int k = 1; k <= context_.qsoCount(); ++k) {
      const int date = context_.qso(k).rawDate;
      if (date >= 1000) {
        report_.year = 1990 + date % 10;
        report_.yearSource = YearSource::kLogDigit;
        break;
      }
    }
  }
  const RulesChoice choice = sponsorRulesFor(report_.contest, report_.year);
  report_.rules = choice.rules;
  report_.nearestRules = choice.nearest;
  report_.period = contestPeriod(*report_.rules, report_.year);
}

void Checker::checkDateTime(int k, const Qso& r, QsoFacts& f) {
  const int date = r.rawDate;
  const int time = r.time;
  const int decade = report_.year - (report_.year % 10 + 10) % 10;
  const CivilDate civil{decade + (date >= 0 ? date % 10 : 0), date / 1000, date / 10 % 100};
  // A log holds a few dates: each is checked and counted in days once.
  if (date != cachedDate_) {
    cachedDate_ = date;
    cachedDateValid_ = date >= 1000 && isValidDate(civil);
    cachedDays_ = cachedDateValid_ ? daysFromCivil(civil) : 0;
  }
  const bool dateValid = cachedDateValid_;
  const bool timeValid = time >= 0 && time <= 2359 && time % 100 < 60;
  if (!dateValid || !timeValid) {
    Finding& finding = add(Severity::kError, k, "date-time",
                           !dateValid ? "date " + std::to_string(date) + " is no date (MMDDY)"
                                      : "time " + storedTimeText(time) + " is no time of day");
    number(finding, "date", date);
    number(finding, "time", time);
    return;
  }
  const std::int64_t minute = cachedDays_ * kDayMinutes + time / 100 * 60 + time % 100;
  f.minute = minute;
  f.dated = true;
  f.inPeriod = report_.period.contains(minute);
  if (!f.inPeriod) {
    Finding& finding = add(Severity::kError, k, "outside-period",
                           "QSO at " + minuteText(minute) + " is outside the contest period (" +
                               minuteText(report_.period.firstMinute) + " to " +
                               minuteText(report_.period.lastMinute) + " UTC)");
    value(finding, "time", minuteText(minute));
  } else if (minute == report_.period.lastMinute) {
    Finding& finding = add(Severity::kWarning, k, "last-minute",
                           "QSO in the last minute of the period (" + minuteText(minute) +
                               "); a clock a minute fast puts it outside");
    value(finding, "time", minuteText(minute));
  }
  if (previousMinute_ && minute < *previousMinute_) {
    Finding& finding =
        add(Severity::kWarning, k, "time-order",
            "QSO at " + minuteText(minute) + " is logged after QSO " +
                std::to_string(previousMinuteQso_) + " at " + minuteText(*previousMinute_));
    value(finding, "time", minuteText(minute));
    number(finding, "previous_qso", previousMinuteQso_);
  }
  previousMinute_ = minute;
  previousMinuteQso_ = k;
}

void Checker::checkBandMode(int k, const Qso& r, QsoFacts& f) {
  const int code = r.rawBandModeCode;
  if (code < 1 || code > 16) {
    Finding& finding = add(Severity::kError, k, "band-mode-code",
                           "band-mode code " + std::to_string(code) + " is outside 1-16");
    number(finding, "code", code);
    f.band = 0;
    return;
  }
  f.codeValid = true;
  f.band = static_cast<std::int8_t>(bandIndex(code));
  f.isPhone = isPhoneCode(code);
  if (!report_.rules->bands[static_cast<std::size_t>(f.band)]) {
    const std::string band = f.band == 7 ? "6 m" : "2 m";
    Finding& finding = add(Severity::kError, k, "band-not-in-contest",
                           band + " is no band of " + std::string(contestTitle(report_.contest)));
    value(finding, "band", band);
  }
  const bool cwLog = report_.contest == SponsorContest::kWpxCw ||
                     report_.contest == SponsorContest::kSweepstakesCw;
  const bool phoneLog = report_.contest == SponsorContest::kWpxPhone ||
                        report_.contest == SponsorContest::kSweepstakesPhone;
  if ((cwLog && f.isPhone) || (phoneLog && !f.isPhone)) {
    Finding& finding =
        add(Severity::kError, k, "mode-mismatch",
            std::string(f.isPhone ? "phone" : "CW") + " QSO (code " + std::to_string(code) +
                ") in a " + (cwLog ? "CW" : "phone") + " log");
    number(finding, "code", code);
  }
}

void Checker::checkCall(int k) {
  const Qso& r = context_.qso(k);
  const std::string_view call = r.call();
  calls_[static_cast<std::size_t>(k)] = call;
  if (call.empty()) {
    add(Severity::kError, k, "call", "empty call");
    return;
  }
  bool sound = true;
  for (char c : call) sound = sound && (isDigit(c) || isLetter(c) || c == '/');
  if (!sound) {
    Finding& finding = add(Severity::kError, k, "call",
                           "call '" + shown(call) +
                               "' holds characters other than letters, "
                               "digits and /");
    value(finding, "call", shown(call));
  }
}

void Checker::checkPartyExchange(int k, const Qso& r, QsoFacts& f) {
  const std::string_view x = trimBlanks(r.exchange());
  bool digits = !x.empty();
  int m = 0;
  for (char c : x) {
    digits = digits && isDigit(c);
    if (digits && m < 1000) m = m * 10 + (c - '0');
  }
  if (digits) {
    if (m >= 1 && m <= kMultiplierCount) {
      if (context_.inCalifornia && m == kCaliforniaMultiplier) {
        Finding& finding = add(Severity::kError, k, "cqp-ca-no-county",
                               "California QSO credited as CA (number 5) with no county; the "
                               "sponsor needs the county");
        value(finding, "exchange", std::string(x));
        return;
      }
      f.partyMultiplier = static_cast<std::int16_t>(m);
      return;
    }
  } else if (const int county = countyIndex(x); county != 0) {
    if (context_.inCalifornia) {
      f.partyMultiplier = kCaliforniaMultiplier;
    } else {
      Finding& finding =
          add(Severity::kWarning, k, "cqp-county-outside",
              "county " + std::string(x) +
                  " logged by a station outside California: the summary sheet counts "
                  "it for no county, the ASCII log shows it as written");
      value(finding, "exchange", std::string(x));
      f.partyMultiplier = static_cast<std::int16_t>(county);
    }
    return;
  }
  Finding& finding =
      add(Severity::kError, k, "cqp-multiplier",
          x.empty() ? std::string("no multiplier logged")
                    : "'" + shown(x) + "' is no " +
                          (context_.inCalifornia ? "state, province or county" : "county") +
                          " (a number 1-58 or a county abbreviation)");
  value(finding, "exchange", shown(x));
}

void Checker::checkSweepstakesExchange(int k, const Qso& r, QsoFacts& f) {
  const std::string_view x = r.exchange();
  const char precedence = x[0];
  const std::string_view valid = report_.rules->precedences;
  if (precedence == ' ' || valid.find(precedence) == std::string_view::npos) {
    // The text depends on the letter alone: made once per letter.
    std::string& text = precedenceTexts_[static_cast<unsigned char>(precedence)];
    if (text.empty()) {
      text = "precedence '" + shown(x.substr(0, 1)) + "' is not valid in " +
             std::to_string(report_.year) + " (";
      for (std::size_t i = 0; i < valid.size(); ++i) {
        if (i > 0) text += ", ";
        text += valid[i];
      }
      text += ")";
    }
    Finding& finding = add(Severity::kError, k, "ss-precedence", text);
    value(finding, "precedence", shown(x.substr(0, 1)));
  }
  if (!isDigit(x[1]) || !isDigit(x[2])) {
    Finding& finding = add(Severity::kError, k, "ss-check",
                           "check '" + shown(x.substr(1, 2)) + "' is not two digits");
    value(finding, "check", shown(x.substr(1, 2)));
  }
  // Characters 4-5 read as the summary sheet reads them.
  const int section = r.section;
  if (section < 1 || section > kSectionCount) {
    Finding& finding = add(Severity::kError, k, "ss-section",
                           "section " + shown(trim(x.substr(3, 2))) + " is no ARRL section (1-77)");
    value(finding, "section", shown(x.substr(3, 2)));
  } else {
    f.section = static_cast<std::int16_t>(section);
  }
}

void Checker::checkWpxPrefix(int k, const Qso& r, QsoFacts& f) {
  const std::string_view call = calls_[static_cast<std::size_t>(k)];
  if (call.empty()) return;
  const std::string_view field = trimRight(r.exchange());
  const bool hasLowerCase =
      std::any_of(call.begin(), call.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  const std::string prefix = hasLowerCase ? callPrefix(upper(call)) : callPrefix(call);
  std::size_t slot = 0;
  const int seenId = findPrefix(prefix, slot);
  const int seenQso = seenId >= 0 ? prefixFirstQso_[static_cast<std::size_t>(seenId)] : 0;
  if (!field.empty()) {
    if (field != prefix) {
      Finding& finding = add(Severity::kWarning, k, "wpx-prefix",
                             "prefix field " + shown(field) + " is not the prefix of " +
                                 shown(call) + " (" + shown(prefix) + ")");
      value(finding, "prefix_field", shown(field));
      value(finding, "call_prefix", shown(prefix));
    } else if (seenId >= 0) {
      Finding& finding = add(Severity::kWarning, k, "wpx-prefix",
                             "prefix " + shown(prefix) + " was first worked at QSO " +
                                 std::to_string(seenQso) + "; the summary sheet counts it twice");
      value(finding, "call_prefix", shown(prefix));
      number(finding, "first_qso", seenQso);
    }
  } else if (seenId < 0) {
    Finding& finding = add(Severity::kWarning, k, "wpx-prefix",
                           "first QSO with prefix " + shown(prefix) +
                               " carries no prefix; the summary sheet does not count it");
    value(finding, "call_prefix", shown(prefix));
  }
  if (seenId >= 0) {
    f.prefixId = seenId;
    return;
  }
  f.prefixId = static_cast<int>(prefixes_.size());
  prefixSlots_[slot] = f.prefixId;
  prefixes_.push_back(prefix);
  prefixFirstQso_.push_back(k);
}

void Checker::checkSerials(int k, const Qso& r) {
  if (r.rcvdSerial <= 0) {
    Finding& finding =
        add(Severity::kError, k, "rcvd-serial",
            r.rcvdSerial == 0 ? std::string("no received serial")
                              : "received serial " + std::to_string(r.rcvdSerial) + " is below 1");
    number(finding, "rcvd_serial", r.rcvdSerial);
  }
  const int sent = r.sentSerial;
  const int expected = previousSent_ + 1;
  if (sent != expected) {
    const std::string text = k > 1 && sent == previousSent_
                                 ? "sent serial " + std::to_string(sent) + " repeats the one before"
                             : k == 1 ? "first sent serial is " + std::to_string(sent) + ", not 1"
                                      : "sent serial " + std::to_string(sent) + " follows " +
                                            std::to_string(previousSent_) + " (expected " +
                                            std::to_string(expected) + ")";
    Finding& finding = add(Severity::kWarning, k, "sent-serial", text);
    number(finding, "sent_serial", sent);
    number(finding, "expected", expected);
  }
  previousSent_ = sent;
}

int Checker::findPrefix(std::string_view prefix, std::size_t& slot) const {
  const std::size_t mask = prefixSlots_.size() - 1;
  for (slot = std::hash<std::string_view>{}(prefix)&mask;; slot = (slot + 1) & mask) {
    const int id = prefixSlots_[slot];
    if (id < 0 || prefixes_[static_cast<std::size_t>(id)] == prefix) return id;
  }
}

void Checker::checkRecord(int k) {
  const Qso& r = context_.qso(k);
  QsoFacts& f = facts_[static_cast<std::size_t>(k)];
  checkDateTime(k, r, f);
  checkBandMode(k, r, f);
  checkCall(k);
  checkSerials(k, r);
  if (report_.contest == SponsorContest::kQsoParty) {
    checkPartyExchange(k, r, f);
  } else if (isSweepstakesContest(report_.contest)) {
    checkSweepstakesExchange(k, r, f);
  } else {
    checkWpxPrefix(k, r, f);
  }
}

void Checker::checkDupes() {
  const int n = context_.qsoCount();
  std::vector<DupeFields> fields(static_cast<std::size_t>(n));
  // A QSO the sponsor removes for an error is no one's first: the next QSO
  // with its call is then the one that counts.
  for (int k = 1; k <= n; ++k) {
    const QsoFacts& f = facts_[static_cast<std::size_t>(k)];
    if (f.hasError) continue;
    fields[static_cast<std::size_t>(k - 1)] = {calls_[static_cast<std::size_t>(k)], f.band,
                                               f.isPhone, context_.qso(k).exchange()};
  }
  const std::vector<int> earlier = findDupes(fields, report_.rules->dupeRule);
  const std::string_view same = report_.rules->dupeRule == DupeRule::kCall ? "same call"
                                : report_.rules->dupeRule == DupeRule::kCallBand
                                    ? "same call and band"
                                    : "same call, band, mode and QTH";
  for (int k = 1; k <= n; ++k) {
    const int first = earlier[static_cast<std::size_t>(k - 1)] + 1;
    const Qso& r = context_.qso(k);
    const int points = r.points;
    dupeOf_[static_cast<std::size_t>(k)] = first;
    if (first > 0 && points != 0) {
      Finding& finding =
          add(Severity::kWarning, k, "dupe-unmarked",
              "dupe of QSO " + std::to_string(first) + " (" + std::string(same) + ") scored " +
                  std::to_string(points) + " points; the sponsor removes it");
      number(finding, "dupe_of", first);
      number(finding, "points", points);
    } else if (first == 0 && points == 0 && !facts_[static_cast<std::size_t>(k)].hasError) {
      if (isSweepstakesContest(report_.contest)) {
        add(Severity::kWarning, k, "ss-zero-not-dupe",
            "marked as a dupe (points 0) but not worked before: it loses two points");
      } else if (isWpxContest(report_.contest)) {
        add(Severity::kNote, k, "zero-points",
            report_.rules->sameCountryScoresZero
                ? "0 points and no dupe: a same-country QSO under these rules; its prefix counts"
                : "0 points and no dupe: today's rules give a same-country QSO 1 point");
      } else {
        add(Severity::kNote, k, "zero-points",
            "0 points and no dupe: a county-line second entry credits its multiplier only");
      }
    }
  }
}

void Checker::checkTime() {
  const SponsorRules& rules = *report_.rules;
  struct Timed {
    std::int64_t minute;
    int qso;
  };
  std::vector<Timed> timed;
  timed.reserve(static_cast<std::size_t>(context_.qsoCount()));
  for (int k = 1; k <= context_.qsoCount(); ++k) {
    const QsoFacts& f = facts_[static_cast<std::size_t>(k)];
    if (f.dated && f.inPeriod) timed.push_back({f.minute, k});
  }
  // Logs are nearly always in time order already.
  const auto earlier = [](const Timed& a, const Timed& b) { return a.minute < b.minute; };
  if (!std::is_sorted(timed.begin(), timed.end(), earlier)) {
    std::stable_sort(timed.begin(), timed.end(), earlier);
  }
  std::vector<std::int64_t> minutes;
  minutes.reserve(timed.size());
  for (const Timed& t : timed) minutes.push_back(t.minute);
  const OperatingTime time = operatingTime(minutes, rules.offTimeModel, rules.minimumOffMinutes);
  report_.sponsorMinutes = time.minutes;
  report_.designMinutes = context_.tallies.operatingMinutes;
  for (const OffPeriod& off : time.offPeriods) {
    report_.offPeriods.push_back({timed[off.before].qso, timed[off.after].qso, minutes[off.before],
                                  minutes[off.after], off.minutes});
  }
  const bool clock = rules.offTimeModel == OffTimeModel::kClockMinutes;
  for (const NearThreshold& near : time.nearThreshold) {
    const std::string measure = clock ? std::to_string(near.minutes) + " empty minutes"
                                      : "a gap of " + std::to_string(near.minutes) + " minutes";
    Finding& finding = add(
        Severity::kWarning, timed[near.after].qso, "off-time-edge",
        measure + " since QSO " + std::to_string(timed[near.before].qso) + " (" +
            minuteText(minutes[near.before]) + "): " + (near.isOff ? "off time" : "no off time") +
            " by " + std::to_string(rules.minimumOffMinutes) + " minutes" +
            (rules.offTimeRulePublished ? "" : " (the sponsor publishes no rule)") +
            ", one minute " + (near.isOff ? "less" : "more") + " would change it");
    number(finding, "minutes", near.minutes);
    number(finding, "minimum_off", rules.minimumOffMinutes);
  }

  pastLimit_.assign(static_cast<std::size_t>(context_.qsoCount()) + 1, false);
  if (rules.hourLimitMinutes == 0) {
    report_.limitStatus = LimitStatus::kNone;
    return;
  }
  if (rules.limitForSingleOperatorOnly && !settings_.singleOperator) {
    report_.limitStatus = LimitStatus::kNotChecked;
    return;
  }
  if (rules.limitForSingleOperatorOnly && !*settings_.singleOperator) {
    report_.limitStatus = LimitStatus::kDoesNotApply;
    return;
  }
  report_.limitStatus = LimitStatus::kChecked;
  const auto first = firstPastLimit(time, rules.offTimeModel, rules.hourLimitMinutes);
  if (const std::size_t last = first ? *first : timed.size(); last > 0) {
    report_.lastQsoWithinLimit = timed[last - 1].qso;
    report_.lastMinuteWithinLimit = timed[last - 1].minute;
  }
  if (!first) return;
  const std::string text = "past the operating-time limit of " +
                           std::to_string(rules.hourLimitMinutes / 60) + " hours: not scored";
  for (std::size_t i = *first; i < timed.size(); ++i) {
    const int k = timed[i].qso;
    report_.qsosPastLimit.push_back(k);
    pastLimit_[static_cast<std::size_t>(k)] = true;
    Finding& finding =
        add(rules.limitIsWarning ? Severity::kWarning : Severity::kNote, k, "hour-limit", text);
    number(finding, "operating_minutes", time.usedAt[i]);
  }
}

void Checker::score() {
  CheckScore& s = report_.sponsorScore;
  // Multiplier numbers are 1..77 at most; prefixes go by their numbers.
  std::array<bool, kSectionCount + 1> worked{};
  std::vector<bool> prefixes(prefixes_.size(), false);
  for (int k = 1; k <= context_.qsoCount(); ++k) {
    const auto index = static_cast<std::size_t>(k);
    const QsoFacts& f = facts_[index];
    if (f.hasError || dupeOf_[index] != 0 || pastLimit_[index]) continue;
    const Qso& r = context_.qso(k);
    ++s.qsos;
    if (isSweepstakesContest(report_.contest)) {
      s.points += 2;
      worked[static_cast<std::size_t>(f.section)] = true;
    } else if (isWpxContest(report_.contest)) {
      s.points += r.points;
      if (f.prefixId >= 0) prefixes[static_cast<std::size_t>(f.prefixId)] = true;
    } else {
      s.points += f.isPhone ? 2 : 3;
      worked[static_cast<std::size_t>(f.partyMultiplier)] = true;
    }
  }
  s.multipliers = std::count(worked.begin() + 1, worked.end(), true) +
                  std::count(prefixes.begin(), prefixes.end(), true);
  s.score = s.points * s.multipliers;

  const LoadTallies& t = context_.tallies;
  report_.claimedScore = report_.contest == SponsorContest::kQsoParty
                             ? static_cast<std::int64_t>(t.totalQsoPoints) * t.multiplierCount
                             : t.claimedScore;
  if (s.score != report_.claimedScore) {
    Finding& finding =
        add(Severity::kNote, 0, "score-differs",
            "the score by the sponsor's rules is " + std::to_string(s.score) +
                ", the summary sheet claims " + std::to_string(report_.claimedScore));
    number(finding, "sponsor_score", s.score);
    number(finding, "claimed_score", report_.claimedScore);
  }
}

int Checker::qsosInPeriodOf(int year) const {
  const SponsorRules& rules = *sponsorRulesFor(report_.contest, year).rules;
  const ContestPeriod period = contestPeriod(rules, year);
  const int decade = year - year % 10;
  int inside = 0;
  for (int k = 1; k <= context_.qsoCount(); ++k) {
    const QsoFacts& f = facts_[static_cast<std::size_t>(k)];
    const Qso& q = context_.qso(k);
    const CivilDate date{decade + q.yearDigit, q.month, q.day};
    if (f.dated && isValidDate(date) &&
        period.contains(absoluteMinute(date, q.time / 100, q.time % 100))) {
      ++inside;
    }
  }
  return inside;
}

void Checker::finish() {
  // The log stores only the last digit of the year. When the year was not
  // given and another decade's contest weekend holds more of the QSOs than
  // the 1990s one, say which.
  if (report_.yearSource == YearSource::kLogDigit) {
    int dated = 0;
    int inside = 0;
    for (int k = 1; k <= context_.qsoCount(); ++k) {
      const QsoFacts& f = facts_[static_cast<std::size_t>(k)];
      dated += f.dated ? 1 : 0;
      inside += f.inPeriod ? 1 : 0;
    }
    int bestYear = report_.year;
    int bestInside = inside;
    for (int decade = 2000; decade <= 2020 && inside < dated; decade += 10) {
      const int year = decade + report_.year % 10;
      if (const int n = qsosInPeriodOf(year); n > bestInside) {
        bestYear = year;
        bestInside = n;
      }
    }
    if (bestYear != report_.year) {
      Finding& finding =
          add(Severity::kNote, 0, "year-assumed",
              std::to_string(dated - inside) + " of " + std::to_string(dated) +
                  " dated QSOs fall outside the " + std::to_string(report_.year) + " period; the " +
                  std::to_string(bestYear) + " period holds " + std::to_string(bestInside) +
                  ": give --year=" + std::to_string(bestYear) + " or YEAR in the station profile");
      number(finding, "outside", dated - inside);
      number(finding, "dated", dated);
      number(finding, "likely_year", bestYear);
    }
  }
  // By QSO, whole-log findings last, each QSO's in the order found: the
  // order is worked out on indexes, then each finding moved once.
  std::vector<Finding>& findings = report_.findings;
  const auto sortKey = [&findings](std::size_t i) {
    return findings[i].qso == 0 ? std::numeric_limits<int>::max() : findings[i].qso;
  };
  std::vector<std::size_t> order(findings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return sortKey(a) < sortKey(b); });
  std::vector<Finding> sorted;
  sorted.reserve(findings.size());
  for (std::size_t i : order) sorted.push_back(std::move(findings[i]));
  findings = std::move(sorted);
  for (const Finding& f : report_.findings) {
    if (f.severity == Severity::kError) ++report_.errors;
    if (f.severity == Severity::kWarning) ++report_.warnings;
    if (f.severity == Severity::kNote) ++report_.notes;
  }
}

void Checker::run() {
  report_.logName = context_.logId + ".KMR";
  chooseYearAndRules();
  const auto size = static_cast<std::size_t>(context_.qsoCount()) + 1;
  facts_.assign(size, {});
  calls_.assign(size, {});
  if (isWpxContest(report_.contest)) {
    // At most one prefix a QSO: a table of at least twice that never fills.
    std::size_t slots = 16;
    while (slots < size * 2) slots *= 2;
    prefixSlots_.assign(slots, -1);
    prefixes_.reserve(size);
    prefixFirstQso_.reserve(size);
  }
  dupeOf_.assign(size, 0);
  if (const std::string partial = partialRecordText(context_); !partial.empty()) {
    const PartialRecord cut = partialRecordOf(context_);
    Finding& finding =
        add(Severity::kError, 0, "partial-record",
            cut.readAsRecord ? partial + "; " + partialRecordFate(context_) : partial);
    number(finding, "bytes", cut.bytes);
    value(finding, "fate", partialRecordFate(context_));
  }
  if (context_.qsoCount() == 0) {
    add(Severity::kNote, 0, "empty-log",
        "the log holds no QSO records: the header alone, nothing to judge");
  }
  for (int k = 1; k <= context_.qsoCount(); ++k) checkRecord(k);
  checkDupes();
  checkTime();
  score();
  finish();
}

}  // namespace

std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    default:
      return "note";
  }
}

std::string_view contestTitle(SponsorContest contest) {
  switch (contest) {
    case SponsorContest::kQsoParty:
      return "California QSO Party";
    case SponsorContest::kWpxPhone:
      return "CQ WPX SSB";
    case SponsorContest::kWpxCw:
      return "CQ WPX CW";
    case SponsorContest::kSweepstakesCw:
      return "ARRL Sweepstakes CW";
    default:
      return "ARRL Sweepstakes Phone";
  }
}

CheckReport checkLog(const Context& context, const CheckSettings& settings) {
  CheckReport report;
  Checker(context, settings, report).run();
  return report;
}

std::string checkMinuteText(std::int64_t minute) { return minuteText(minute); }

}  // namespace korval
