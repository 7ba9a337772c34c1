/*
 * Checks that minutes counted from the start of 1970 split into a date and a minute of the day on
 * both sides of that moment, and that impossible dates are refused.
 */
#include "log/rules/calendar.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

TEST(Calendar, MinutesSplitIntoDateAndMinuteOfDayEitherSideOf1970) {
  struct Row {
    std::int64_t minutes;
    CivilDate date;
    int minuteOfDay;
  };
  // Minute -1 is 1439 of the day before, so the split rounds down, not towards zero.
  const Row rows[] = {
      {0, {1970, 1, 1}, 0},
      {-1, {1969, 12, 31}, 1439},
      {-1440, {1969, 12, 31}, 0},
      {-1441, {1969, 12, 30}, 1439},
      {absoluteMinute({1993, 11, 6}, 21, 0), {1993, 11, 6}, 21 * 60},
      {absoluteMinute({2000, 2, 29}, 23, 59), {2000, 2, 29}, 1439},
      {absoluteMinute({2000, 2, 29}, 23, 59) + 1, {2000, 3, 1}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.minutes);
    const CivilMinute at = civilFromMinutes(row.minutes);
    EXPECT_EQ(at.date, row.date);
    EXPECT_EQ(at.minuteOfDay, row.minuteOfDay);
  }
  // 1900 divides by 100 but not by 400, so it has no 29 February; 2000 has.
  EXPECT_FALSE(isValidDate({1900, 2, 29}));
  EXPECT_TRUE(isValidDate({2000, 2, 29}));
  EXPECT_FALSE(isValidDate({1993, 13, 1}));
}

}  // namespace
}  // namespace korval
