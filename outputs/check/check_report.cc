/*
 * Renders one finished CheckReport in two independent forms: plain text for people and JSON for
 * programs. Both writers only read the report and take its findings, counts and scores as they
 * stand, so a change to a check does not belong here. Small helpers in the unnamed namespaces turn
 * enum values, minutes and counts into wording or fixed ids, and the two public functions put the
 * pieces together in output order. The report's rules and contest pointers are followed without a
 * test, so both must be set before either writer is called.
 */
#include "outputs/check/check_report.h"

#include <nlohmann/json.hpp>

namespace korval {
namespace {

// Cuts by position, so it relies on checkMinuteText giving a date, one blank and a four-digit
// time.
std::string isoMinute(std::int64_t minute) {
  // "1993-11-06 2100" becomes "1993-11-06T21:00:00Z" (RFC 3339).
  const std::string text = checkMinuteText(minute);
  // In the example the blank is at index 10: the two characters from 11 are the hour "21", and the
  // rest from 13 is the minute "00".
  const std::size_t blank = text.find(' ');
  return text.substr(0, blank) + "T" + text.substr(blank + 1, 2) + ":" + text.substr(blank + 3) +
         ":00Z";
}

// Only exactly 1 takes the singular, so zero reads "0 QSOs".
std::string plural(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// A YearSource value without a case of its own gets the year-digit wording here and "log-digit" in
// yearSourceId, so a new value needs a case in both.
std::string_view yearSourceText(YearSource source) {
  switch (source) {
    case YearSource::kProfile:
      return "from YEAR in the station profile";
    case YearSource::kOption:
      return "from --year";
    case YearSource::kAssumed:
      return "assumed: no QSO carries a date to take the year digit from; give --year";
    case YearSource::kLogDate:
      return "from the log's QSO dates";
    default:
      return "from the log's year digit, read as the 1990s; give --year for another decade";
  }
}

// Short ids for the JSON, kept apart from the sentences of yearSourceText so that rewording the
// text report does not change what a program compares against.
std::string_view yearSourceId(YearSource source) {
  switch (source) {
    case YearSource::kProfile:
      return "profile";
    case YearSource::kOption:
      return "option";
    case YearSource::kAssumed:
      return "assumed";
    case YearSource::kLogDate:
      return "log-date";
    default:
      return "log-digit";
  }
}

// LimitStatus::kNone has no case and comes out through the default as "none".
std::string_view limitStatusId(LimitStatus status) {
  switch (status) {
    case LimitStatus::kNotChecked:
      return "not-checked";
    case LimitStatus::kDoesNotApply:
      return "does-not-apply";
    case LimitStatus::kChecked:
      return "checked";
    default:
      return "none";
  }
}

// The default serves kCallBandModeQth, the rule for which rulesJson adds a further key.
std::string_view dupeRuleId(DupeRule rule) {
  switch (rule) {
    case DupeRule::kCall:
      return "call";
    case DupeRule::kCallBand:
      return "call-band";
    case DupeRule::kCallBandModeSerial:
      return "call-band-mode-serial";
    default:
      return "call-band-mode-qth";
  }
}

// The nouns come from the contest, since what counts as a multiplier is named differently from one
// to another.
std::string multipliersText(const ContestRules& contest, std::int64_t n) {
  return plural(n, contest.multiplierNoun, contest.multipliersNoun);
}

// "1990-1998", or "1999" for a range of one year.
std::string yearsText(int first, int last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// The minutes are what is left after whole hours and are not padded: 125 gives "2 h 5 min".
std::string hoursAndMinutes(std::int64_t minutes) {
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// The off-time model decides what the stored count is called: empty clock minutes under one, the
// length of a gap under the other. The count is printed as stored, not worked out from the two
// times beside it, so the two need not agree by plain subtraction.
std::string offPeriodText(const CheckReport& report, const CheckOffPeriod& off) {
  const bool clock = report.rules->offTimeModel == OffTimeModel::kClockMinutes;
  return checkMinuteText(off.fromMinute) + " to " + checkMinuteText(off.toMinute) + ": " +
         (clock ? plural(off.minutes, "empty minute", "empty minutes")
                : "a gap of " + plural(off.minutes, "minute", "minutes")) +
         " (QSO " + std::to_string(off.qsoBefore) + " to QSO " + std::to_string(off.qsoAfter) + ")";
}

// Every status but kChecked returns from inside the switch with its reason. Only a checked limit
// reaches the code below, which tells whether the time ran out and where.
std::string limitText(const CheckReport& report) {
  const SponsorRules& rules = *report.rules;
  std::string text = "hour limit: ";
  switch (report.limitStatus) {
    case LimitStatus::kNone:
      return text + "none (" + std::string(rules.limitText) + ")";
    case LimitStatus::kNotChecked:
      return text + std::string(rules.limitText) +
             ": not checked (no CATEGORY-OPERATOR in a station profile)";
    case LimitStatus::kDoesNotApply:
      return text + std::string(rules.limitText) +
             ": does not apply (CATEGORY-OPERATOR is not SINGLE-OP)";
    case LimitStatus::kChecked:
      break;
  }
  text += std::string(rules.limitText) + ": ";
  // This return must stay ahead of the text below, which calls front() on the list; that is
  // undefined for an empty vector.
  if (report.qsosPastLimit.empty()) return text + "not reached";
  text += "runs out after QSO " + std::to_string(report.lastQsoWithinLimit) + " (" +
          checkMinuteText(report.lastMinuteWithinLimit) + "); " +
          plural(static_cast<std::int64_t>(report.qsosPastLimit.size()), "QSO", "QSOs") +
          " past it (from QSO " + std::to_string(report.qsosPastLimit.front()) +
          ") are listed, not scored";
  return text;
}

}  // namespace

// Writes one line per finding first, then a blank line and the summary. A finding on QSO 12 of
// "my.log" starts "my.log:QSO 12: "; one with QSO number 0 belongs to the log as a whole and
// starts "my.log: ".
std::string writeCheckText(const CheckReport& report) {
  std::string out;
  for (const Finding& f : report.findings) {
    out += report.logName;
    out += f.qso > 0 ? ":QSO " + std::to_string(f.qso) + ": " : std::string(": ");
    out += severityName(f.severity);
    out += ": " + f.text + " [" + std::string(f.rule) + "]\n";
  }
  const SponsorRules& rules = *report.rules;
  // The blank line separates findings from summary, so a log without findings starts straight with
  // the contest line.
  if (!report.findings.empty()) out += "\n";
  out += "contest: " + std::string(report.contest->title) + " " + std::to_string(report.year) +
         " (" + std::string(yearSourceText(report.yearSource)) + ")\n";
  // Any era other than "today" is printed as the 1990s, so a further era would need its own
  // wording here.
  out += "rules: " + std::string(rules.era == "today" ? "today's" : "the 1990s") + " rules (" +
         yearsText(rules.firstYear, rules.lastYear) + ")";
  if (report.nearestRules) {
    out += ", the nearest to " + std::to_string(report.year) + ": no rules are on record for it";
  }
  out += "\n";
  out += "period: " + checkMinuteText(report.period.firstMinute) + " to " +
         checkMinuteText(report.period.lastMinute) + " UTC, " + std::string(rules.windowText) +
         "\n";
  out += "off time: " + std::string(rules.offTimeText) + "; " +
         plural(static_cast<std::int64_t>(report.offPeriods.size()), "off period", "off periods") +
         " in this log\n";
  for (const CheckOffPeriod& off : report.offPeriods)
    out += "  " + offPeriodText(report, off) + "\n";
  // Two countings of the same log stand side by side because they can differ: the sponsor's and
  // the one used on the summary sheet.
  out += "operating time: " + plural(report.sponsorMinutes, "minute", "minutes") + " (" +
         hoursAndMinutes(report.sponsorMinutes) + ") by the sponsor's counting, " +
         plural(report.designMinutes, "minute", "minutes") + " on the summary sheet\n";
  out += limitText(report) + "\n";
  const CheckScore& s = report.sponsorScore;
  out += "score: " + std::to_string(s.score) + " by the sponsor's rules (" +
         plural(s.qsos, "QSO", "QSOs") + ", " + plural(s.points, "point", "points") + ", " +
         multipliersText(*report.contest, s.multipliers) + "); claimed " +
         std::to_string(report.claimedScore) + "\n";
  if (!report.pointsCheckSkipped.empty()) {
    out += "points check: skipped (" + report.pointsCheckSkipped + ")\n";
  }
  // The line appears even for a count of zero, so its absence means that the list was not read.
  if (report.checkPartialRead) {
    out += "MASTER.SCP: " + plural(report.callsNotInCheckPartial, "call", "calls") +
           " not in the list\n";
  }
  out += "result: " + plural(report.errors, "error", "errors") + ", " +
         plural(report.warnings, "warning", "warnings") + ", " +
         plural(report.notes, "note", "notes") + "\n";
  return out;
}

namespace {

using nlohmann::ordered_json;

// An ordered_json keeps its keys in the order they are first assigned, so the order of these
// statements is the order in the output.
ordered_json rulesJson(const CheckReport& report) {
  const SponsorRules& rules = *report.rules;
  ordered_json r;
  r["era"] = rules.era;
  r["first_year"] = rules.firstYear;
  r["last_year"] = rules.lastYear;
  r["nearest"] = report.nearestRules;
  r["window"] = rules.windowText;
  r["off_time_model"] = rules.offTimeModel == OffTimeModel::kGap ? "gap" : "clock-minutes";
  r["minimum_off_minutes"] = rules.minimumOffMinutes;
  r["off_time_rule_published"] = rules.offTimeRulePublished;
  r["off_time"] = rules.offTimeText;
  // A limit of zero means none and is written as null, so the key is present either way.
  if (rules.hourLimitMinutes > 0) {
    r["hour_limit_minutes"] = rules.hourLimitMinutes;
  } else {
    r["hour_limit_minutes"] = nullptr;
  }
  r["hour_limit"] = rules.limitText;
  r["dupe_rule"] = dupeRuleId(rules.dupeRule);
  // Unlike the limit, this key is left out altogether under the other dupe rules.
  if (rules.dupeRule == DupeRule::kCallBandModeQth) {
    r["county_line_entries"] = rules.countyLineEntriesScoreOnce ? "score-once" : "each-scores";
  }
  return r;
}

// A non-empty qsoLines marks a log whose QSOs are found by line; otherwise they are found by
// record, QSO 1 being record 2. Findings without a QSO get null for both "qso" and "record".
ordered_json findingsJson(const std::vector<Finding>& findings, const std::vector<int>& qsoLines) {
  ordered_json list = ordered_json::array();
  for (const Finding& f : findings) {
    ordered_json item;
    item["severity"] = severityName(f.severity);
    if (f.qso > 0 && !qsoLines.empty()) {
      // A Cabrillo or ADIF log has no records: the QSO's line instead.
      item["qso"] = f.qso;
      item["record"] = nullptr;
      // QSO numbers start at 1 and the vector at 0, so QSO 1 reads qsoLines[0]. A number beyond
      // the end leaves out the "line" key instead of reading past the vector.
      const auto index = static_cast<std::size_t>(f.qso - 1);
      if (index < qsoLines.size()) item["line"] = qsoLines[index];
    } else if (f.qso > 0) {
      item["qso"] = f.qso;
      item["record"] = f.qso + 1;
    } else {
      item["qso"] = nullptr;
      item["record"] = nullptr;
    }
    item["rule"] = f.rule;
    item["text"] = f.text;
    ordered_json values = ordered_json::object();
    for (const FindingValue& v : f.values) {
      // Numeric values go out as JSON numbers, so a program need not parse them out of the text.
      if (v.number) {
        values[std::string(v.name)] = *v.number;
      } else {
        values[std::string(v.name)] = v.text;
      }
    }
    item["values"] = std::move(values);
    list.push_back(std::move(item));
  }
  return list;
}

ordered_json offPeriodsJson(const std::vector<CheckOffPeriod>& offPeriods) {
  ordered_json list = ordered_json::array();
  for (const CheckOffPeriod& off : offPeriods) {
    // Every inner pair starts with a string, which makes nlohmann build an object from the braces
    // rather than an array of arrays.
    list.push_back({{"after_qso", off.qsoBefore},
                    {"before_qso", off.qsoAfter},
                    {"from", isoMinute(off.fromMinute)},
                    {"to", isoMinute(off.toMinute)},
                    {"minutes", off.minutes}});
  }
  return list;
}

ordered_json hourLimitJson(const CheckReport& report) {
  ordered_json limit;
  limit["status"] = limitStatusId(report.limitStatus);
  if (report.rules->hourLimitMinutes > 0) {
    limit["minutes"] = report.rules->hourLimitMinutes;
  } else {
    limit["minutes"] = nullptr;
  }
  // The last QSO and its time are meaningful only if the limit was checked and at least one QSO
  // fell within it; otherwise both are null.
  if (report.limitStatus == LimitStatus::kChecked && report.lastQsoWithinLimit > 0) {
    limit["last_qso_within"] = report.lastQsoWithinLimit;
    limit["last_time_within"] = isoMinute(report.lastMinuteWithinLimit);
  } else {
    limit["last_qso_within"] = nullptr;
    limit["last_time_within"] = nullptr;
  }
  // Written for every status, as an empty array when no QSO is past the limit.
  limit["qsos_past"] = report.qsosPastLimit;
  return limit;
}

}  // namespace

std::string writeCheckJson(const CheckReport& report) {
  ordered_json j;
  j["log"] = report.logName;
  j["contest"] = report.contest->id;
  j["title"] = report.contest->title;
  j["mode"] = report.contest->modeId;
  // Null says that the contest has no such question, which false would hide.
  if (report.contest->hasLocation) {
    j["in_california"] = report.inCalifornia;
  } else {
    j["in_california"] = nullptr;
  }
  j["year"] = report.year;
  j["year_source"] = yearSourceId(report.yearSource);
  j["rules"] = rulesJson(report);
  j["period"] = {{"start", isoMinute(report.period.firstMinute)},
                 {"end", isoMinute(report.period.lastMinute)}};
  j["qsos"] = report.qsoCount;
  j["findings"] = findingsJson(report.findings, report.qsoLines);
  j["counts"] = {{"errors", report.errors}, {"warnings", report.warnings}, {"notes", report.notes}};
  j["off_periods"] = offPeriodsJson(report.offPeriods);
  j["operating_minutes"] = {{"sponsor", report.sponsorMinutes}, {"design", report.designMinutes}};
  j["hour_limit"] = hourLimitJson(report);
  const CheckScore& s = report.sponsorScore;
  j["score"] = {{"sponsor",
                 {{"qsos", s.qsos},
                  {"points", s.points},
                  {"multipliers", s.multipliers},
                  {"score", s.score}}},
                {"claimed", report.claimedScore}};
  // The checks that need a file of station data: what they did, so that a
  // program tells a clean log from one that was not looked at.
  ordered_json points;
  // The order of the tests matters: a check that was done is reported as such even if a reason for
  // skipping is set, and "does-not-apply" is left for when neither holds.
  if (report.pointsChecked) {
    points["status"] = "checked";
    points["reason"] = nullptr;
  } else if (!report.pointsCheckSkipped.empty()) {
    points["status"] = "skipped";
    points["reason"] = report.pointsCheckSkipped;
  } else {
    points["status"] = "does-not-apply";
    points["reason"] = nullptr;
  }
  j["points_check"] = std::move(points);
  ordered_json scp;
  scp["read"] = report.checkPartialRead;
  // Null keeps a list that was not read apart from one that was read and held every call, which
  // gives 0.
  if (report.checkPartialRead) {
    scp["calls_not_in_list"] = report.callsNotInCheckPartial;
  } else {
    scp["calls_not_in_list"] = nullptr;
  }
  j["master_scp"] = std::move(scp);
  // Messages show odd bytes of the log as \xNN; the log's name comes from
  // the command line and may hold bytes that are not UTF-8, which are
  // replaced rather than thrown on.
  return j.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace korval
