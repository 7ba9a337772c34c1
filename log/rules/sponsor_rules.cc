#include "log/rules/sponsor_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace korval {

namespace {

constexpr int kDay = 24 * 60;

constexpr std::array<bool, 9> kAllBands{false, true, true, true, true, true, true, true, true};
constexpr std::array<bool, 9> kHfBands{false, true, true, true, true, true, true, false, false};

constexpr std::string_view kPartyWindow =
    "1600 UTC Saturday to 2200 UTC Sunday, both minutes included (the sponsor's robot takes "
    "2200)";
constexpr std::string_view kPartyOffTime =
    "the sponsor publishes no rule; a gap of 15 minutes or more between QSOs is off time, as in "
    "the summary sheet";
constexpr std::string_view kWpxOffTime =
    "a gap of 60 minutes or more between QSO times is off time";
constexpr std::string_view kWpxLimit = "36 of the 48 hours for single operators";
constexpr std::string_view kSsOffTime = "a run of 30 or more empty clock minutes is off time";
constexpr std::string_view kSsLimit =
    "24 hours (1440 minutes) of operating time; later QSOs are not scored";

// Columns: contest, years, era, weekend, window start and last minute after
// 00:00 UTC Saturday, window wording, limit, limit for single operators only,
// limit a warning, limit wording, off-time model, minimum off, rule
// published, off-time wording, dupe rule, bands, precedences, same country 0.
constexpr SponsorRules kRules[] = {
    {
        .contest = SponsorContest::kQsoParty,
        .firstYear = 1990,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {10, 1},
        .startMinute = 16 * 60,
        .endMinute = kDay + 22 * 60,
        .windowText = kPartyWindow,
        .hourLimitMinutes = 0,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = false,
        .limitText = "none in the rules of the 1990s",
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 15,
        .offTimeRulePublished = false,
        .offTimeText = kPartyOffTime,
        .dupeRule = DupeRule::kCallBandModeQth,
        .bands = kAllBands,
        .precedences = "",
        .sameCountryScoresZero = false,
    },
    {
        .contest = SponsorContest::kQsoParty,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {10, 1},
        .startMinute = 16 * 60,
        .endMinute = kDay + 22 * 60,
        .windowText = kPartyWindow,
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = false,
        .limitText = "24 hours for single operators (second-hand; the sponsor's page says no more)",
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 15,
        .offTimeRulePublished = false,
        .offTimeText = kPartyOffTime,
        .dupeRule = DupeRule::kCallBandModeQth,
        .bands = kAllBands,
        .precedences = "",
        .sameCountryScoresZero = false,
    },
    {
        .contest = SponsorContest::kWpxPhone,
        .firstYear = 1990,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {3, -1},
        .startMinute = 0,
        .endMinute = 2 * kDay,
        .windowText = "0000 UTC Saturday to 2400 UTC Sunday (0000 Monday taken as inside)",
        .hourLimitMinutes = 36 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = true,
        .limitText = kWpxLimit,
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 60,
        .offTimeRulePublished = true,
        .offTimeText = kWpxOffTime,
        .dupeRule = DupeRule::kCallBand,
        .bands = kHfBands,
        .precedences = "",
        .sameCountryScoresZero = true,
    },
    {
        .contest = SponsorContest::kWpxPhone,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {3, -1},
        .startMinute = 0,
        .endMinute = 2 * kDay - 1,
        .windowText = "0000 UTC Saturday to 2359 UTC Sunday",
        .hourLimitMinutes = 36 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = true,
        .limitText = kWpxLimit,
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 60,
        .offTimeRulePublished = true,
        .offTimeText = kWpxOffTime,
        .dupeRule = DupeRule::kCallBand,
        .bands = kHfBands,
        .precedences = "",
        .sameCountryScoresZero = false,
    },
    {
        .contest = SponsorContest::kWpxCw,
        .firstYear = 1990,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {5, -1},
        .startMinute = 0,
        .endMinute = 2 * kDay,
        .windowText = "0000 UTC Saturday to 2400 UTC Sunday (0000 Monday taken as inside)",
        .hourLimitMinutes = 36 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = true,
        .limitText = kWpxLimit,
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 60,
        .offTimeRulePublished = true,
        .offTimeText = kWpxOffTime,
        .dupeRule = DupeRule::kCallBand,
        .bands = kHfBands,
        .precedences = "",
        .sameCountryScoresZero = true,
    },
    {
        .contest = SponsorContest::kWpxCw,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {5, -1},
        .startMinute = 0,
        .endMinute = 2 * kDay - 1,
        .windowText = "0000 UTC Saturday to 2359 UTC Sunday",
        .hourLimitMinutes = 36 * 60,
        .limitForSingleOperatorOnly = true,
        .limitIsWarning = true,
        .limitText = kWpxLimit,
        .offTimeModel = OffTimeModel::kGap,
        .minimumOffMinutes = 60,
        .offTimeRulePublished = true,
        .offTimeText = kWpxOffTime,
        .dupeRule = DupeRule::kCallBand,
        .bands = kHfBands,
        .precedences = "",
        .sameCountryScoresZero = false,
    },
    {
        .contest = SponsorContest::kSweepstakesCw,
        .firstYear = 1990,
        .lastYear = 1998,
        .era = "1990s",
        .weekend = {11, 1},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60,
        .windowText = "2100 UTC Saturday to 0300 UTC Monday (0300 taken as inside)",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .bands = kHfBands,
        .precedences = "ABQ",
        .sameCountryScoresZero = false,
    },
    {
        .contest = SponsorContest::kSweepstakesCw,
        .firstYear = 1999,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {11, 1},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60,
        .windowText = "2100 UTC Saturday to 0300 UTC Monday (0300 taken as inside)",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .bands = kHfBands,
        .precedences = "ABQUMS",
        .sameCountryScoresZero = false,
    },
    {
        .contest = SponsorContest::kSweepstakesCw,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {11, 1},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60 - 1,
        .windowText = "2100 UTC Saturday through 0259 UTC Monday",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .bands = kHfBands,
        .precedences = "ABQUMS",
        .sameCountryScoresZero = false,
    },
    {
        .contest = SponsorContest::kSweepstakesPhone,
        .firstYear = 1990,
        .lastYear = 1998,
        .era = "1990s",
        .weekend = {11, 3},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60,
        .windowText = "2100 UTC Saturday to 0300 UTC Monday (0300 taken as inside)",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .bands = kHfBands,
        .precedences = "ABQ",
        .sameCountryScoresZero = false,
    },
    {
        .contest = SponsorContest::kSweepstakesPhone,
        .firstYear = 1999,
        .lastYear = 1999,
        .era = "1990s",
        .weekend = {11, 3},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60,
        .windowText = "2100 UTC Saturday to 0300 UTC Monday (0300 taken as inside)",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .bands = kHfBands,
        .precedences = "ABQUMS",
        .sameCountryScoresZero = false,
    },
    {
        .contest = SponsorContest::kSweepstakesPhone,
        .firstYear = 2014,
        .lastYear = 2026,
        .era = "today",
        .weekend = {11, 3},
        .startMinute = 21 * 60,
        .endMinute = 2 * kDay + 3 * 60 - 1,
        .windowText = "2100 UTC Saturday through 0259 UTC Monday",
        .hourLimitMinutes = 24 * 60,
        .limitForSingleOperatorOnly = false,
        .limitIsWarning = true,
        .limitText = kSsLimit,
        .offTimeModel = OffTimeModel::kClockMinutes,
        .minimumOffMinutes = 30,
        .offTimeRulePublished = true,
        .offTimeText = kSsOffTime,
        .dupeRule = DupeRule::kCall,
        .bands = kHfBands,
        .precedences = "ABQUMS",
        .sameCountryScoresZero = false,
    },
};

int distanceToRows(const SponsorRules& row, int year) {
  if (year < row.firstYear) return row.firstYear - year;
  if (year > row.lastYear) return year - row.lastYear;
  return 0;
}

// The location as compared for dupes: "5", " 5" and "05" are one multiplier
// number; anything else is compared as written, blanks around it removed.
// Gives add each character of the location as compared for dupes.
template <typename Add>
void forNormalQth(std::string_view qth, Add add) {
  const auto first = qth.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  qth = qth.substr(first, qth.find_last_not_of(' ') - first + 1);
  bool digits = true;
  for (char c : qth) digits = digits && c >= '0' && c <= '9';
  if (digits) {
    const auto nonZero = qth.find_first_not_of('0');
    qth = nonZero == std::string_view::npos ? std::string_view("0") : qth.substr(nonZero);
  }
  for (char c : qth) add(c);
}

// Gives add each character of a QSO's dupe key: the call in upper case
// without blanks, an end mark (so that no call is a leading part of another's
// key), then band, mode and location as the rule asks. Nothing for a QSO
// without a call, which is never a dupe.
template <typename Add>
void forDupeKey(const DupeFields& q, DupeRule rule, Add add) {
  bool any = false;
  for (char c : q.call) {
    if (c == ' ') continue;
    add(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    any = true;
  }
  if (!any) return;
  add('\0');
  if (rule != DupeRule::kCall) add(static_cast<char>('0' + q.band % 64));
  if (rule == DupeRule::kCallBandModeQth) {
    add(q.isPhone ? 'P' : 'C');
    forNormalQth(q.qth, add);
  }
}

}  // namespace

std::int64_t daysFromCivil(const CivilDate& date) {
  // Counts whole 400-year eras of the proleptic Gregorian calendar from
  // 0000-03-01, the year taken to start in March so that the leap day ends it.
  const std::int64_t y = static_cast<std::int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t monthFromMarch = (date.month + 9) % 12;
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

Weekday weekdayOf(const CivilDate& date) {
  // 1970-01-01 was a Thursday.
  const std::int64_t days = daysFromCivil(date);
  const std::int64_t index = ((days % 7) + 7 + 4) % 7;
  return static_cast<Weekday>(index);
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isValidDate(const CivilDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= daysInMonth(date.year, date.month);
}

CivilDate contestSaturday(const WeekendRule& rule, int year) {
  const int saturday = static_cast<int>(Weekday::kSaturday);
  if (rule.ordinal < 0) {
    // The last Saturday whose Sunday is still in the month: on or before the
    // second-to-last day.
    const int lastSaturdayDay = daysInMonth(year, rule.month) - 1;
    const int weekday = static_cast<int>(weekdayOf({year, rule.month, lastSaturdayDay}));
    return {year, rule.month, lastSaturdayDay - (weekday - saturday + 7) % 7};
  }
  // The first Saturday of a month is at most the 7th, so its Sunday is in
  // the month too: the n-th full weekend starts on the n-th Saturday.
  const int weekdayOfFirst = static_cast<int>(weekdayOf({year, rule.month, 1}));
  const int firstSaturday = 1 + (saturday - weekdayOfFirst + 7) % 7;
  return {year, rule.month, firstSaturday + 7 * (rule.ordinal - 1)};
}

RulesChoice sponsorRulesFor(SponsorContest contest, int year) {
  RulesChoice choice;
  int best = 0;
  for (const SponsorRules& row : kRules) {
    if (row.contest != contest) continue;
    const int distance = distanceToRows(row, year);
    if (choice.rules == nullptr || distance <= best) {
      choice.rules = &row;
      best = distance;
    }
    if (distance == 0) break;
  }
  choice.nearest = best != 0;
  return choice;
}

std::span<const SponsorRules> allSponsorRules() { return kRules; }

std::int64_t absoluteMinute(const CivilDate& date, int hour, int minute) {
  return daysFromCivil(date) * kDay + hour * 60 + minute;
}

ContestPeriod contestPeriod(const SponsorRules& rules, int year) {
  ContestPeriod period;
  period.saturday = contestSaturday(rules.weekend, year);
  const std::int64_t midnight = absoluteMinute(period.saturday, 0, 0);
  period.firstMinute = midnight + rules.startMinute;
  period.lastMinute = midnight + rules.endMinute;
  return period;
}

std::vector<int> findDupes(std::span<const DupeFields> qsos, DupeRule rule) {
  std::size_t size = 16;
  while (size < qsos.size() * 2) size *= 2;
  std::vector<int> table(size, -1);
  std::vector<int> earlier(qsos.size(), -1);
  // An open-addressing table of the first QSO of each key.
  const auto place = [&](std::size_t i, std::size_t hash, auto same) {
    for (std::size_t slot = hash & (size - 1);; slot = (slot + 1) & (size - 1)) {
      const int first = table[slot];
      if (first < 0) {
        table[slot] = static_cast<int>(i);
        return;
      }
      if (same(static_cast<std::size_t>(first))) {
        earlier[i] = first;
        return;
      }
    }
  };

  // Keys of up to 31 bytes (every key a 26-byte record gives) are built
  // straight into four words, the last byte holding the length, and hashed
  // and compared as such; one longer key turns the search to keys as text.
  constexpr std::size_t kPackedBytes = 32;
  using PackedKey = std::array<std::uint64_t, kPackedBytes / 8>;
  std::vector<PackedKey> packed(qsos.size());
  std::vector<std::string> text;  // the keys as text, once one does not fit
  const auto textKey = [rule](const DupeFields& q, std::string& key) {
    key.clear();
    forDupeKey(q, rule, [&key](char c) { key += c; });
  };
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    if (text.empty()) {
      PackedKey& words = packed[i];
      // Bytes gather in one word, stored when it is full.
      std::size_t length = 0;
      std::uint64_t word = 0;
      forDupeKey(qsos[i], rule, [&](char c) {
        if (length < kPackedBytes - 1) {
          word |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * (length % 8));
          if (length % 8 == 7) {
            words[length / 8] = word;
            word = 0;
          }
        }
        ++length;
      });
      if (length == 0) continue;
      if (length < kPackedBytes) {
        words[length / 8] |= word;
        words[3] |= std::uint64_t{length} << 56;
        // The words are multiplied side by side, then the high half is
        // brought down twice, so that every byte of the key reaches the low
        // bits the table indexes by.
        std::uint64_t hash = words[0] * 0x9E3779B97F4A7C15ull ^ words[1] * 0xC2B2AE3D27D4EB4Full ^
                             words[2] * 0x165667B19E3779F9ull ^ words[3] * 0xD6E8FEB86659FD93ull;
        hash ^= hash >> 32;
        hash *= 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 29;
        place(i, static_cast<std::size_t>(hash), [&](std::size_t j) { return packed[j] == words; });
        continue;
      }
      // A key too long for four words: start again with every key as text.
      text.resize(qsos.size());
      std::fill(table.begin(), table.end(), -1);
      std::fill(earlier.begin(), earlier.end(), -1);
      for (std::size_t j = 0; j < i; ++j) {
        std::string& t = text[j];
        textKey(qsos[j], t);
        if (!t.empty()) {
          place(j, std::hash<std::string>{}(t), [&](std::size_t m) { return text[m] == t; });
        }
      }
    }
    std::string& key = text[i];
    textKey(qsos[i], key);
    if (key.empty()) continue;
    place(i, std::hash<std::string>{}(key), [&](std::size_t m) { return text[m] == key; });
  }
  return earlier;
}

}  // namespace korval
