#include "outputs/check/log_check.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string_view>

#include "log/contests/contest_behaviour.h"
#include "log/qso/log_loader.h"
#include "log/rules/off_time.h"
#include "log/stations/wpx_points.h"
#include "log/text/plain_text.h"

namespace korval {
namespace {

constexpr int kDayMinutes = kMinutesPerDay;

std::string twoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

/// "1993-11-06 2100".
std::string minuteText(std::int64_t minute) {
  const CivilMinute at = civilFromMinutes(minute);
  const CivilDate& date = at.date;
  const int ofDay = at.minuteOfDay;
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

/// Whether two records are the same contact entered twice: the same call,
/// band and mode.
bool isSameContact(const Qso& a, const Qso& b) {
  if (!a.codeValid || !b.codeValid || a.rawBandModeCode != b.rawBandModeCode) return false;
  return !a.call().empty() && upperCase(a.call()) == upperCase(b.call());
}

/// What one QSO record says once its fields are read. Kept small: the
/// checker holds one per QSO.
struct QsoFacts {
  std::int64_t minute = 0;  // when dated
  // The multiplier the sponsor credits, as the contest's exchange check
  // numbers it (-1: none).
  std::int32_t multiplier = -1;
  std::int8_t band = 0;
  bool dated = false;  // a valid date and time
  bool inPeriod = false;
  bool codeValid = false;
  bool isPhone = false;
  bool hasError = false;
};

class Checker final : public FindingSink {
 public:
  Checker(const Context& context, const CheckSettings& settings, CheckReport& report)
      : context_(context), settings_(settings), report_(report) {}

  void run();

 private:
  void checkInputLines();
  void checkWpxPoints();
  void checkCalls();
  Finding& add(Severity severity, int qso, std::string_view rule, std::string text) override {
    Finding finding{severity, qso, rule, std::move(text), {}};
    finding.values.reserve(2);
    report_.findings.push_back(std::move(finding));
    if (severity == Severity::kError && qso > 0)
      facts_[static_cast<std::size_t>(qso)].hasError = true;
    return report_.findings.back();
  }
  static std::string shown(std::string_view text) { return shownText(text); }

  void chooseYearAndRules();
  void checkRecord(int k);
  void checkDateTime(int k, const Qso& r, QsoFacts& f);
  void checkBandMode(int k, const Qso& r, QsoFacts& f);
  void checkCall(int k);
  void checkSerials(int k, const Qso& r);
  void checkDupes();
  /// A QSO in the period, by its minute.
  struct TimedQso {
    std::int64_t minute;
    int qso;
  };
  void checkTime();
  void checkHourLimit(const OperatingTime& time, const std::vector<TimedQso>& timed);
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
  /// Where a county-line contact scores once: the QSO whose further
  /// county-line entry each QSO is, or 0.
  std::vector<int> countyLineOf_;
  std::vector<bool> pastLimit_;
  std::optional<std::int64_t> previousMinute_;
  int cachedDate_ = -1;
  bool cachedDateValid_ = false;
  std::int64_t cachedDays_ = 0;
  int previousMinuteQso_ = 0;
  int previousSent_ = 0;
  /// The next X-QSO: line of a Cabrillo log not yet passed.
  std::size_t nextExtra_ = 0;
  const ContestBehaviour* behaviour_ = nullptr;
  std::unique_ptr<ExchangeCheck> exchangeCheck_;
};

void Checker::chooseYearAndRules() {
  report_.contest = &context_.rules();
  behaviour_ = &report_.contest->behaviour();
  report_.inCalifornia = context_.inCalifornia;
  report_.qsoCount = context_.qsoCount();
  if (context_.isInputLog()) report_.qsoLines = context_.input.qsoLines;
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
  const RulesChoice choice = sponsorRulesFor(*report_.contest, report_.year);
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
                           band + " is no band of " + std::string(report_.contest->title));
    value(finding, "band", band);
  }
  const bool cwLog = !report_.contest->takesPhone();
  const bool phoneLog = !report_.contest->takesCw();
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

void Checker::checkSerials(int k, const Qso& r) {
  if (r.rcvdSerial <= 0) {
    Finding& finding =
        add(Severity::kError, k, "rcvd-serial",
            r.rcvdSerial == 0 ? std::string("no received serial")
                              : "received serial " + std::to_string(r.rcvdSerial) + " is below 1");
    number(finding, "rcvd_serial", r.rcvdSerial);
  }
  // The X-QSO: lines before this QSO's line used their serials.
  if (context_.isInputLog() && static_cast<std::size_t>(k) <= context_.input.qsoLines.size()) {
    const auto& extras = context_.input.extraQsos;
    const int line = context_.input.qsoLines[static_cast<std::size_t>(k - 1)];
    for (; nextExtra_ < extras.size() && extras[nextExtra_].line < line; ++nextExtra_) {
      if (extras[nextExtra_].sentSerial == previousSent_ + 1) ++previousSent_;
    }
  }
  const int sent = r.sentSerial;
  const int expected = previousSent_ + 1;
  // Where a QTH makes a new QSO, a county-line contact is entered once per
  // county with the one serial sent: the same call, band and mode as the
  // record before.
  const bool countyLineEntry = report_.rules->dupeRule == DupeRule::kCallBandModeQth && k > 1 &&
                               sent == previousSent_ && isSameContact(context_.qso(k - 1), r);
  if (sent != expected && !countyLineEntry) {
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

void Checker::checkRecord(int k) {
  const Qso& r = context_.qso(k);
  QsoFacts& f = facts_[static_cast<std::size_t>(k)];
  checkDateTime(k, r, f);
  checkBandMode(k, r, f);
  checkCall(k);
  checkSerials(k, r);
  f.multiplier = exchangeCheck_->check(k, r, calls_[static_cast<std::size_t>(k)], *this);
}

void Checker::checkDupes() {
  const int n = context_.qsoCount();
  std::vector<DupeFields> fields(static_cast<std::size_t>(n));
  // A QSO the sponsor removes for an error is no one's first: the next QSO
  // with its call is then the one that counts.
  for (int k = 1; k <= n; ++k) {
    const QsoFacts& f = facts_[static_cast<std::size_t>(k)];
    if (f.hasError) continue;
    // Field by field into the element: a whole DupeFields put together on
    // the stack and copied in is read back before its stores have landed.
    DupeFields& d = fields[static_cast<std::size_t>(k - 1)];
    d.call = calls_[static_cast<std::size_t>(k)];
    d.band = f.band;
    d.isPhone = f.isPhone;
    d.qth = context_.qso(k).exchange();
  }
  const std::vector<int> earlier = findDupes(fields, report_.rules->dupeRule);
  std::vector<int> sameContact;
  const bool countyLines = report_.rules->countyLineEntriesScoreOnce;
  if (countyLines) {
    for (int k = 1; k <= n; ++k) {
      fields[static_cast<std::size_t>(k - 1)].rcvdSerial = context_.qso(k).rcvdSerial;
    }
    sameContact = findDupes(fields, DupeRule::kCallBandModeSerial);
  }
  const std::string_view same = report_.rules->dupeRule == DupeRule::kCall ? "same call"
                                : report_.rules->dupeRule == DupeRule::kCallBand
                                    ? "same call and band"
                                    : "same call, band, mode and QTH";
  for (int k = 1; k <= n; ++k) {
    const int first = earlier[static_cast<std::size_t>(k - 1)] + 1;
    const Qso& r = context_.qso(k);
    const int points = r.points;
    dupeOf_[static_cast<std::size_t>(k)] = first;
    const int entryOf =
        countyLines && first == 0 ? sameContact[static_cast<std::size_t>(k - 1)] + 1 : 0;
    countyLineOf_[static_cast<std::size_t>(k)] = entryOf;
    if (entryOf > 0) {
      // Another county of a county-line contact: its QTH is a multiplier,
      // its points were earned by the first entry.
      if (points != 0) {
        Finding& finding =
            add(Severity::kWarning, k, "dupe-unmarked",
                "county-line entry of QSO " + std::to_string(entryOf) +
                    " (same call, band, mode and received serial, another QTH) scored " +
                    std::to_string(points) +
                    " points; the sponsor counts the contact once, its QTH as a multiplier only");
        number(finding, "dupe_of", entryOf);
        number(finding, "points", points);
      }
    } else if (first > 0 && points != 0) {
      Finding& finding =
          add(Severity::kWarning, k, "dupe-unmarked",
              "dupe of QSO " + std::to_string(first) + " (" + std::string(same) + ") scored " +
                  std::to_string(points) + " points; the sponsor removes it");
      number(finding, "dupe_of", first);
      number(finding, "points", points);
    } else if (first == 0 && points == 0 && !facts_[static_cast<std::size_t>(k)].hasError) {
      behaviour_->zeroPointsFinding(k, *report_.rules, *this);
    }
  }
}

void Checker::checkTime() {
  const SponsorRules& rules = *report_.rules;
  std::vector<TimedQso> timed;
  timed.reserve(static_cast<std::size_t>(context_.qsoCount()));
  for (int k = 1; k <= context_.qsoCount(); ++k) {
    const QsoFacts& f = facts_[static_cast<std::size_t>(k)];
    if (f.dated && f.inPeriod) timed.push_back({f.minute, k});
  }
  // Logs are nearly always in time order already.
  const auto earlier = [](const TimedQso& a, const TimedQso& b) { return a.minute < b.minute; };
  if (!std::is_sorted(timed.begin(), timed.end(), earlier)) {
    std::stable_sort(timed.begin(), timed.end(), earlier);
  }
  std::vector<std::int64_t> minutes;
  minutes.reserve(timed.size());
  for (const TimedQso& t : timed) minutes.push_back(t.minute);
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
  checkHourLimit(time, timed);
}

void Checker::checkHourLimit(const OperatingTime& time, const std::vector<TimedQso>& timed) {
  const SponsorRules& rules = *report_.rules;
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
  std::vector<bool> worked(exchangeCheck_->multiplierKeys(), false);
  for (int k = 1; k <= context_.qsoCount(); ++k) {
    const auto index = static_cast<std::size_t>(k);
    const QsoFacts& f = facts_[index];
    if (f.hasError || dupeOf_[index] != 0 || pastLimit_[index]) continue;
    if (f.multiplier >= 0) worked[static_cast<std::size_t>(f.multiplier)] = true;
    if (countyLineOf_[index] != 0) continue;
    ++s.qsos;
    s.points += behaviour_->sponsorPoints(context_.qso(k));
  }
  s.multipliers = std::count(worked.begin(), worked.end(), true);
  s.score = s.points * s.multipliers;

  report_.claimedScore = context_.tallies.claimedScore;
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
  const SponsorRules& rules = *sponsorRulesFor(*report_.contest, year).rules;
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

void Checker::checkInputLines() {
  if (!context_.isInputLog()) return;
  for (const LineFault& fault : context_.input.faults) {
    Finding& f = add(Severity::kError, 0, "input-line",
                     (fault.line > 0 ? "line " + std::to_string(fault.line) + ": " : "") +
                         fault.reason + "; the line is left out");
    number(f, "line", fault.line);
  }
  for (const int line : context_.input.extraLines) {
    Finding& f = add(
        Severity::kNote, 0, "x-qso",
        "line " + std::to_string(line) + ": an X-QSO: line, left out of every figure and score");
    number(f, "line", line);
  }
}

void Checker::checkWpxPoints() {
  if (!report_.contest->pointsByCountry) return;
  // The points of a Cabrillo or ADIF log were worked out from the country
  // file at load: only a KMR log's digits are the logger's own.
  if (context_.isInputLog()) return;
  if (settings_.countries == nullptr) {
    report_.pointsCheckSkipped = "no country file";
    return;
  }
  const CountryFile& countries = *settings_.countries;
  const std::optional<CallCountry> own = countries.countryOf(settings_.ownCall);
  if (settings_.ownCall.empty()) {
    report_.pointsCheckSkipped = "the own call is not known: give CALLSIGN in the station profile";
    return;
  }
  if (!own) {
    report_.pointsCheckSkipped = "the own call " + settings_.ownCall + " has no country";
    return;
  }
  report_.pointsChecked = true;
  const bool zero = report_.rules->sameCountryScoresZero;
  for (int k = 1; k <= context_.qsoCount(); ++k) {
    const Qso& q = context_.qso(k);
    if (q.isDupe || !q.codeValid) continue;
    const std::optional<CallCountry> worked = countries.countryOf(q.call());
    if (!worked) continue;
    const int want = wpxQsoPoints(*own, *worked, q.band, zero);
    if (want != q.points) {
      Finding& f = add(Severity::kWarning, k, "wpx-points",
                       "points " + std::to_string(q.points) + " for " + std::string(q.call()) +
                           " (" + countries.country(*worked).name + ", " +
                           std::string(continentCode(worked->continent)) + "); the rules of " +
                           std::to_string(report_.year) + " give " + std::to_string(want));
      number(f, "logged", q.points);
      number(f, "expected", want);
    }
  }
}

void Checker::checkCalls() {
  if (settings_.checkPartial == nullptr) return;
  report_.checkPartialRead = true;
  for (int k = 1; k <= context_.qsoCount(); ++k) {
    const std::string_view call = context_.qso(k).call();
    if (call.empty() || settings_.checkPartial->contains(call)) continue;
    Finding& f =
        add(Severity::kNote, k, "call-not-in-scp", std::string(call) + " is not in MASTER.SCP");
    value(f, "call", std::string(call));
    ++report_.callsNotInCheckPartial;
  }
}

void Checker::run() {
  report_.logName = context_.logId + (context_.openedExtension.empty()
                                          ? (context_.logExtension.empty() ? std::string(".KMR")
                                                                           : context_.logExtension)
                                          : context_.openedExtension);
  chooseYearAndRules();
  const auto size = static_cast<std::size_t>(context_.qsoCount()) + 1;
  facts_.assign(size, {});
  calls_.assign(size, {});
  exchangeCheck_ = behaviour_->exchangeCheck(
      {report_.rules, report_.year, context_.inCalifornia, context_.qsoCount(),
       context_.isInputLog() ? &context_.input.todaysSections : nullptr});
  dupeOf_.assign(size, 0);
  countyLineOf_.assign(size, 0);
  if (const std::string partial = partialRecordText(context_); !partial.empty()) {
    const PartialRecord cut = partialRecordOf(context_);
    Finding& finding =
        add(Severity::kError, 0, "partial-record",
            cut.readAsRecord ? partial + "; " + partialRecordFate(context_) : partial);
    number(finding, "bytes", cut.bytes);
    value(finding, "fate", partialRecordFate(context_));
  }
  for (const ProfileMisfit& misfit : settings_.profileMisfits) {
    Finding& finding = add(Severity::kWarning, 0, misfit.rule,
                           "station profile " + misfit.where() + ": " + misfit.reason);
    value(finding, "profile", misfit.origin);
    number(finding, "line", misfit.line);
  }
  if (context_.qsoCount() == 0) {
    add(Severity::kNote, 0, "empty-log",
        "the log holds no QSO records: the header alone, nothing to judge");
  }
  checkInputLines();
  for (int k = 1; k <= context_.qsoCount(); ++k) checkRecord(k);
  checkWpxPoints();
  checkCalls();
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

CheckReport checkLog(const Context& context, const CheckSettings& settings) {
  CheckReport report;
  Checker(context, settings, report).run();
  return report;
}

std::string checkMinuteText(std::int64_t minute) { return minuteText(minute); }

}  // namespace korval
