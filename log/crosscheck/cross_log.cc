#include "log/crosscheck/cross_log.h"

#include <algorithm>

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

}  // namespace

int crossLogYear(const Context& context, const StationProfile& profile) {
  if (profile.year) return std::stoi(profile.year->value);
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
  // The exchange is read the way the log's row reads it.
  const bool sweepstakes = log.contest->exchange == ExchangeKind::kSweepstakes;
  const bool party = log.contest->exchange == ExchangeKind::kPartyMultiplier;

  CrossExchange sent;
  if (sweepstakes) {
    sent[0] = std::string_view(&profile.sent.precedence, profile.sent.precedence == ' ' ? 0 : 1);
    sent[1] = std::string_view(profile.sent.check);
    const int number = sectionNumberOf(profile.sent.section);
    sent[2] = number > 0 ? kArrlSections[static_cast<std::size_t>(number)]
                         : std::string_view(profile.sent.section);
  } else if (party && !profile.sent.qth.empty()) {
    sent[0] = partyQth(profile.sent.qth);
  }

  const int n = context.qsoCount();
  log.qsos.resize(static_cast<std::size_t>(n));
  std::vector<DupeFields> dupeFields(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    const Qso& q = context.qso(k);
    CrossQso& c = log.qsos[static_cast<std::size_t>(k - 1)];
    c.qso = k;
    c.line = k + 1;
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
    c.sent = sent;
    if (sweepstakes) {
      c.rcvd[0] = std::string_view(&q.precedence, q.precedence == ' ' ? 0 : 1);
      c.rcvd[1] = trim(q.check());
      c.rcvd[2] = q.sectionValid ? kArrlSections[static_cast<std::size_t>(q.section)]
                                 : trim(q.exchange().substr(3, 2));
      if (q.sectionValid) c.multiplier = kArrlSections[static_cast<std::size_t>(q.section)];
    } else if (party) {
      c.rcvd[0] = receivedPartyQth(q, context.inCalifornia);
      if (q.partyMultiplierValid || q.county > 0) c.multiplier = c.rcvd[0];
    } else {
      c.multiplier = std::string_view(callPrefix(c.call));
    }
    c.points = context.rules().behaviour().sponsorPoints(q);
    dupeFields[static_cast<std::size_t>(k - 1)] = {c.call, c.band, c.phone, q.exchange()};
  }
  const std::vector<int> earlier = findDupes(dupeFields, rules.dupeRule);
  for (std::size_t i = 0; i < earlier.size(); ++i) log.qsos[i].dupe = earlier[i] >= 0;
  return log;
}

}  // namespace korval
