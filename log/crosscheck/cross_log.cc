#include "log/crosscheck/cross_log.h"

#include <algorithm>
#include <iterator>

#include "log/contests/contest_behaviour.h"
#include "log/export/station_profile.h"
#include "log/qso/context.h"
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

// What one side gave, as the cross-check compares it.
CrossExchange crossExchangeOf(const ContestBehaviour& behaviour, char precedence,
                              std::string_view check, std::string_view section,
                              std::string_view qth) {
  CrossExchange fields;
  behaviour.crossExchange({precedence, check, section, qth}, fields);
  return fields;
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
CrossQso extraQso(const InputQso& x, const ContestBehaviour& behaviour,
                  const CrossExchange& sentBefore) {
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
  c.sent = withFallback(
      crossExchangeOf(behaviour, x.sentPrecedence, x.sentCheck, x.sentSection, x.sentQth),
      sentBefore);
  c.rcvd = crossExchangeOf(behaviour, x.precedence, x.check, x.section, x.qth);
  return c;
}

// Fills c, as yet default, from the QSO numbered k of a loaded log; what
// its own line does not say it sent is what the profile says. The exchange
// is read the way the log's contest (behaviour) reads it.
void readQso(CrossQso& c, const Context& context, int k, const ContestBehaviour& behaviour,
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
        crossExchangeOf(behaviour, line->precedence, line->check, line->section, line->qth),
        profileSent);
  }
  behaviour.crossReceived(q, fromFile ? input.sectionOf(k) : std::string_view(),
                          context.inCalifornia, c);
  c.points = behaviour.sponsorPoints(q);
}

// A Cabrillo log's X-QSO: lines, in their places by line among the QSOs.
void addExtraQsos(CrossLog& log, const InputLogFacts& input, const ContestBehaviour& behaviour,
                  const CrossExchange& profileSent) {
  const auto claimed = static_cast<std::ptrdiff_t>(log.qsos.size());
  for (const InputQso& x : input.extraQsos) {
    // What the QSO line before it sent, when the X-QSO: line says nothing.
    const auto after = std::upper_bound(log.qsos.begin(), log.qsos.begin() + claimed, x.line,
                                        [](int line, const CrossQso& c) { return line < c.line; });
    const CrossExchange sentBefore =
        after != log.qsos.begin() ? std::prev(after)->sent : profileSent;
    log.qsos.push_back(extraQso(x, behaviour, sentBefore));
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
  // The exchange is read the way the log's contest reads it.
  const ContestBehaviour& behaviour = log.contest->behaviour();

  // What the profile says was sent; a Cabrillo or ADIF log says it on
  // each QSO line, and a line that says it wins.
  const CrossExchange profileSent =
      crossExchangeOf(behaviour, profile.sent.precedence, profile.sent.check, profile.sent.section,
                      profile.sent.qth);

  const int n = context.qsoCount();
  log.qsos.resize(static_cast<std::size_t>(n));
  std::vector<DupeFields> dupeFields(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    CrossQso& c = log.qsos[static_cast<std::size_t>(k - 1)];
    readQso(c, context, k, behaviour, rules, decade, profileSent);
    dupeFields[static_cast<std::size_t>(k - 1)] = {c.call, c.band, c.phone,
                                                   context.qso(k).exchange()};
  }
  const std::vector<int> earlier = findDupes(dupeFields, rules.dupeRule);
  for (std::size_t i = 0; i < earlier.size(); ++i) log.qsos[i].dupe = earlier[i] >= 0;

  if (context.isInputLog() && !context.input.extraQsos.empty()) {
    addExtraQsos(log, context.input, behaviour, profileSent);
  }
  return log;
}

}  // namespace korval
