#include "log/crosscheck/cross_log.h"

#include <algorithm>
#include <iterator>

#include "log/contests/contest_behaviour.h"
#include "log/export/export_codes.h"
#include "log/export/station_profile.h"
#include "log/qso/context.h"
#include "log/rules/call_prefix.h"
#include "log/rules/reference_tables.h"
#include "log/text/plain_text.h"

namespace korval {

void ShortCode::assign(std::string_view text) {
  size_ = static_cast<std::uint8_t>(std::min(text.size(), kCapacity));
  for (std::size_t i = 0; i < size_; ++i) {
    const char c = text[i];
    chars_[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

std::vector<std::string_view> crossFieldNames(const ContestRules& contest) {
  std::vector<std::string_view> names;
  for (std::string_view name : contest.crossFields) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

namespace {

// The UTC minute of a stored date and time, when both are real.
std::optional<std::int64_t> qsoMinute(const Qso& q, int decade) {
  if (!q.hasDate || q.time < 0 || q.time > 2359 || q.time % 100 > 59) return std::nullopt;
  const CivilDate date{decade + q.yearDigit, q.month, q.day};
  if (!isValidDate(date)) return std::nullopt;
  return absoluteMinute(date, q.time / 100, q.time % 100);
}

// A QSO party QTH in one spelling for both sides: a county by its 1993
// abbreviation, a state or province by its 1993 entry, anything else as
// given.
std::string_view partyQth(std::string_view code) {
  if (const int county = countyNumber(code); county > 0) {
    return kCaliforniaCounties[static_cast<std::size_t>(county)];
  }
  if (const int area = areaNumber(code); area > 0) {
    return kStatesAndProvinces[static_cast<std::size_t>(area)];
  }
  return code;
}

// The QTH a QSO party QSO received: the multiplier number of the station's
// list, or a county named in the exchange.
std::string_view receivedPartyQth(const Qso& q, bool inCalifornia) {
  if (q.partyMultiplierValid) {
    const auto n = static_cast<std::size_t>(q.partyMultiplier);
    return inCalifornia ? kStatesAndProvinces[n] : kCaliforniaCounties[n];
  }
  if (q.county > 0) return kCaliforniaCounties[static_cast<std::size_t>(q.county)];
  return trim(q.exchange());
}

// A Sweepstakes section in one spelling for both sides: a section of the
// 1-77 numbering by its table entry (Quebec's QC as PQ, as the loader
// numbers it), one of today's as given.
std::string_view crossSection(std::string_view code) {
  const int number = sectionNumberOf(code == "QC" ? "PQ" : code);
  return number > 0 ? kArrlSections[static_cast<std::size_t>(number)] : code;
}

// What a station sent, as the cross-check compares it.
CrossExchange sentExchange(ExchangeKind kind, char precedence, std::string_view check,
                           std::string_view section, std::string_view qth) {
  CrossExchange sent;
  if (kind == ExchangeKind::kSweepstakes) {
    sent[0] = std::string_view(&precedence, precedence == ' ' ? 0 : 1);
    sent[1] = check;
    sent[2] = crossSection(section);
  } else if (kind == ExchangeKind::kPartyMultiplier && !qth.empty()) {
    sent[0] = partyQth(qth);
  }
  return sent;
}

// What a QSO line sent, each field it leaves out as the fallback has it.
CrossExchange withFallback(CrossExchange sent, const CrossExchange& fallback) {
  for (std::size_t f = 0; f < sent.size(); ++f) {
    if (sent[f].empty()) sent[f] = fallback[f];
  }
  return sent;
}

// A UTC minute of a full date, when the date and time are real.
std::optional<std::int64_t> fullMinute(const CivilDate& date, int time) {
  if (time < 0 || time > 2359 || time % 100 > 59 || !isValidDate(date)) return std::nullopt;
  return absoluteMinute(date, time / 100, time % 100);
}

// An X-QSO: line of a Cabrillo log: never scored for its own log (it has no
// QSO number), but it confirms the other station's QSO.
CrossQso extraQso(const InputQso& x, ExchangeKind kind, const CrossExchange& sentBefore) {
  CrossQso c;
  c.qso = 0;
  c.line = x.line;
  c.call = upperCase(x.call);
  if (const auto minute = fullMinute(x.date, x.time)) {
    c.minute = *minute;
    c.dated = true;
  }
  c.band = static_cast<std::int8_t>(x.band);
  c.phone = x.isPhone;
  c.xQso = true;
  c.sentSerial = x.sentSerial;
  c.rcvdSerial = x.rcvdSerial;
  c.sent = withFallback(sentExchange(kind, x.sentPrecedence, x.sentCheck, x.sentSection, x.sentQth),
                        sentBefore);
  if (kind == ExchangeKind::kSweepstakes) {
    c.rcvd[0] = std::string_view(&x.precedence, x.precedence == ' ' ? 0 : 1);
    c.rcvd[1] = x.check;
    c.rcvd[2] = crossSection(x.section);
  } else if (kind == ExchangeKind::kPartyMultiplier) {
    c.rcvd[0] = partyQth(x.qth);
  }
  return c;
}

// What a QSO received, as the cross-check compares it, and the multiplier it
// counts for; k is the QSO's number in the log, kind the exchange its
// contest's row reads.
void readReceived(CrossQso& c, const Qso& q, const Context& context, int k, ExchangeKind kind) {
  if (kind == ExchangeKind::kSweepstakes) {
    c.rcvd[0] = std::string_view(&q.precedence, q.precedence == ' ' ? 0 : 1);
    c.rcvd[1] = trim(q.check());
    const std::string_view todays =
        context.isInputLog() ? context.input.sectionOf(k) : std::string_view();
    c.rcvd[2] = q.sectionValid    ? kArrlSections[static_cast<std::size_t>(q.section)]
                : !todays.empty() ? todays
                                  : trim(q.exchange().substr(3, 2));
    if (!todays.empty()) c.multiplier = todays;
    if (q.sectionValid) c.multiplier = kArrlSections[static_cast<std::size_t>(q.section)];
  } else if (kind == ExchangeKind::kPartyMultiplier) {
    c.rcvd[0] = receivedPartyQth(q, context.inCalifornia);
    if (q.partyMultiplierValid || q.county > 0) c.multiplier = c.rcvd[0];
  } else {
    c.multiplier = std::string_view(callPrefix(c.call));
  }
}

// Fills c, as yet default, from the QSO numbered k of a loaded log of
// contest; what its own line does not say it sent is what the profile says.
void readQso(CrossQso& c, const Context& context, int k, const ContestRules& contest,
             const SponsorRules& rules, int decade, const CrossExchange& profileSent) {
  const Qso& q = context.qso(k);
  const InputLogFacts& input = context.input;
  const bool fromFile = context.isInputLog();
  c.qso = k;
  c.line = fromFile && static_cast<std::size_t>(k) <= input.qsoLines.size()
               ? input.qsoLines[static_cast<std::size_t>(k - 1)]
               : k + 1;
  c.call = upperCase(q.call());
  if (const auto minute = qsoMinute(q, decade)) {
    c.minute = *minute;
    c.dated = true;
  }
  c.band = static_cast<std::int8_t>(q.band);
  c.phone = q.isPhone;
  c.xQso = !q.codeValid || !rules.bands[static_cast<std::size_t>(q.band)];
  c.sentSerial = q.sentSerial;
  c.rcvdSerial = q.rcvdSerial;
  c.sent = profileSent;
  if (const InputLogFacts::SentExchange* line = fromFile ? input.sentOf(k) : nullptr) {
    c.sent = withFallback(
        sentExchange(contest.exchange, line->precedence, line->check, line->section, line->qth),
        profileSent);
  }
  readReceived(c, q, context, k, contest.exchange);
  c.points = contest.behaviour().sponsorPoints(q);
}

// A Cabrillo log's X-QSO: lines, in their places by line among the QSOs.
void addExtraQsos(CrossLog& log, const InputLogFacts& input, const CrossExchange& profileSent) {
  const auto claimed = static_cast<std::ptrdiff_t>(log.qsos.size());
  for (const InputQso& x : input.extraQsos) {
    // What the QSO line before it sent, when the X-QSO: line says nothing.
    const auto after = std::upper_bound(log.qsos.begin(), log.qsos.begin() + claimed, x.line,
                                        [](int line, const CrossQso& c) { return line < c.line; });
    const CrossExchange sentBefore =
        after != log.qsos.begin() ? std::prev(after)->sent : profileSent;
    log.qsos.push_back(extraQso(x, log.contest->exchange, sentBefore));
  }
  std::stable_sort(log.qsos.begin(), log.qsos.end(),
                   [](const CrossQso& a, const CrossQso& b) { return a.line < b.line; });
}

}  // namespace

int crossLogYear(const Context& context, const StationProfile& profile) {
  if (profile.year) return std::stoi(profile.year->value);
  // A Cabrillo or ADIF log dates its QSOs in full.
  if (context.isInputLog() && context.input.year > 0) return context.input.year;
  const int digit = context.qsoCount() > 0 && context.qso(1).hasDate ? context.qso(1).yearDigit : 0;
  return 1990 + digit;
}

CrossLog crossLogFromContext(const Context& context, const StationProfile& profile, int year) {
  CrossLog log;
  log.logId = context.logId;
  log.call = upperCase(profile.call());
  log.contest = &context.rules();
  log.year = year;
  log.inCalifornia = context.inCalifornia;
  log.claimedScore = context.rules().behaviour().claimedScore(context.tallies);
  const SponsorRules& rules = *sponsorRulesFor(*log.contest, year).rules;
  const int decade = year - year % 10;

  // What the profile says was sent; a Cabrillo or ADIF log says it on
  // each QSO line, and a line that says it wins. The exchange is read the
  // way the log's row reads it.
  const CrossExchange profileSent =
      sentExchange(log.contest->exchange, profile.sent.precedence, profile.sent.check,
                   profile.sent.section, profile.sent.qth);

  const int n = context.qsoCount();
  log.qsos.resize(static_cast<std::size_t>(n));
  std::vector<DupeFields> dupeFields(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    CrossQso& c = log.qsos[static_cast<std::size_t>(k - 1)];
    readQso(c, context, k, *log.contest, rules, decade, profileSent);
    dupeFields[static_cast<std::size_t>(k - 1)] = {c.call, c.band, c.phone,
                                                   context.qso(k).exchange()};
  }
  const std::vector<int> earlier = findDupes(dupeFields, rules.dupeRule);
  for (std::size_t i = 0; i < earlier.size(); ++i) log.qsos[i].dupe = earlier[i] >= 0;

  if (context.isInputLog() && !context.input.extraQsos.empty()) {
    addExtraQsos(log, context.input, profileSent);
  }
  return log;
}

}  // namespace korval
