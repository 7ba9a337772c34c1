/*
 * Turns civil dates into a signed count of days from 1970-01-01 and back, and derives weekdays and
 * minute counts from that count. daysFromCivil and civilFromDays are inverses for valid dates
 * because they share the March-based year and the 719468 offset, so they must change together.
 * Neither checks its input; isValidDate does that separately.
 */
#include "log/rules/calendar.h"

namespace korval {

std::int64_t daysFromCivil(const CivilDate& date) {
  // Counts whole 400-year eras of the proleptic Gregorian calendar from
  // 0000-03-01, the year taken to start in March so that the leap day ends it.
  const std::int64_t y = static_cast<std::int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t monthFromMarch = (date.month + 9) % 12;
  // With March as month 0 the months start at days 0, 31, 61, 92 and so on: for 1 April, (153 * 1
  // + 2) / 5 = 31.
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing, so the era's last day stays in year 399: (146096 -
  // 100 + 4 - 1) / 365 = 399.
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
  // The remainder is negative before 1970, hence the added 7: day -1 gives (-1 + 7 + 4) % 7 = 3,
  // Wednesday.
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

std::int64_t absoluteMinute(const CivilDate& date, int hour, int minute) {
  return daysFromCivil(date) * kMinutesPerDay + hour * 60 + minute;
}

CivilMinute civilFromMinutes(std::int64_t minutes) {
  // Floor division: a minute before 1970 belongs to the day before.
  const std::int64_t days =
      (minutes >= 0 ? minutes : minutes - kMinutesPerDay + 1) / kMinutesPerDay;
  // Minute -1 falls on day -1, at minute -1 + 1440 = 1439.
  return {civilFromDays(days), static_cast<int>(minutes - days * kMinutesPerDay)};
}

}  // namespace korval
