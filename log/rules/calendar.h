#pragma once

// The one calendar of the program: proleptic Gregorian dates, days and
// minutes since 1970-01-01 00:00 UTC, weekdays. The sponsors' periods, the
// check, the data files and the exports all count dates with it.

#include <cstdint>

namespace korval {

constexpr int kMinutesPerDay = 24 * 60;

/// Days of the week, Sunday first.
enum class Weekday { kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday };

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

/// Days since 1970-01-01 (negative before it), for any proleptic Gregorian
/// date.
std::int64_t daysFromCivil(const CivilDate& date);
CivilDate civilFromDays(std::int64_t days);
Weekday weekdayOf(const CivilDate& date);
int daysInMonth(int year, int month);
/// True when month and day name a day of that year.
bool isValidDate(const CivilDate& date);

/// Minutes since 1970-01-01 00:00 UTC of a date and a time of day.
std::int64_t absoluteMinute(const CivilDate& date, int hour, int minute);

/// The date of a count of minutes since 1970-01-01 00:00 UTC, and the
/// minutes into that day (0..1439), for any count, negative ones included.
struct CivilMinute {
  CivilDate date;
  int minuteOfDay = 0;
};
CivilMinute civilFromMinutes(std::int64_t minutes);

}  // namespace korval
