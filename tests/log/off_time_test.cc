#include "log/rules/off_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace korval {
namespace {

std::int64_t hhmm(int value) { return value / 100 * 60 + value % 100; }

// Operating minutes and off periods of small sets of QSO minutes under each
// model, with the gaps whose verdict turns on one minute.
TEST(SponsorOperatingTime, ModelsOnTheSharpEdges) {
  struct Row {
    const char* name;
    std::vector<std::int64_t> minutes;
    OffTimeModel model;
    int minimumOff;
    std::int64_t operating;
    std::vector<std::int64_t> offMinutes;
    std::size_t nearThreshold;
  };
  const auto clock = OffTimeModel::kClockMinutes;
  const auto gap = OffTimeModel::kGap;
  const Row rows[] = {
      {"ss 2100 2130: 29 empty minutes, on", {hhmm(2100), hhmm(2130)}, clock, 30, 31, {}, 1},
      {"ss 2100 2131: 30 empty minutes, off", {hhmm(2100), hhmm(2131)}, clock, 30, 2, {30}, 1},
      {"ss 2100 2133", {hhmm(2100), hhmm(2133)}, clock, 30, 2, {32}, 0},
      {"ss 1000 1030", {hhmm(1000), hhmm(1030)}, clock, 30, 31, {}, 1},
      {"clock 0 1 2 100 101", {0, 1, 2, 100, 101}, clock, 30, 5, {97}, 0},
      {"clock same minute", {0, 0, 0}, clock, 30, 1, {}, 0},
      {"clock one QSO", {500}, clock, 30, 1, {}, 0},
      {"clock no QSO", {}, clock, 30, 0, {}, 0},
      {"wpx 0927 1027: off", {hhmm(927), hhmm(1027)}, gap, 60, 0, {60}, 1},
      {"wpx 0927 1026: on", {hhmm(927), hhmm(1026)}, gap, 60, 59, {}, 1},
      {"wpx 0927 1028", {hhmm(927), hhmm(1028)}, gap, 60, 0, {61}, 0},
      {"wpx 0927 1030", {hhmm(927), hhmm(1030)}, gap, 60, 0, {63}, 0},
      {"gap 0 1 2 100 101", {0, 1, 2, 100, 101}, gap, 60, 3, {98}, 0},
      {"gap same minute", {0, 0, 0}, gap, 60, 0, {}, 0},
      {"party gap of 15 is off", {0, 15}, gap, 15, 0, {15}, 1},
      {"party gap of 14 is on", {0, 14, 30}, gap, 15, 14, {16}, 1},
      // No charge for the time before the first QSO: a log starting at 0030
      // with no breaks counts from 0030.
      {"edges not charged", {30, 31, 40}, gap, 60, 10, {}, 0},
      // A dupe inside a 40-minute break splits it into two of 20.
      {"dupe splits a break", {0, 20, 40}, clock, 30, 41, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OperatingTime time = operatingTime(row.minutes, row.model, row.minimumOff);
    EXPECT_EQ(time.minutes, row.operating);
    std::vector<std::int64_t> off;
    for (const OffPeriod& period : time.offPeriods) off.push_back(period.minutes);
    EXPECT_EQ(off, row.offMinutes);
    EXPECT_EQ(time.nearThreshold.size(), row.nearThreshold);
    EXPECT_EQ(time.usedAt.size(), row.minutes.size());
  }
}

TEST(SponsorOperatingTime, HourLimitCut) {
  // 1440 minutes with a QSO each, then the next minute: the QSO in operating
  // minute 1440 counts, the one in 1441 does not.
  std::vector<std::int64_t> minutes;
  for (std::int64_t m = 0; m < 1441; ++m) minutes.push_back(1000 + m);
  OperatingTime time = operatingTime(minutes, OffTimeModel::kClockMinutes, 30);
  EXPECT_EQ(time.usedAt[1439], 1440);
  EXPECT_EQ(firstPastLimit(time, OffTimeModel::kClockMinutes, 1440),
            std::optional<std::size_t>(1440));

  // Several QSOs in the last minute all count; a break does not use up time.
  minutes = {0, 1000, 1000, 1000};  // a 999-minute break: off
  for (std::int64_t m = 1001; m < 1001 + 1437; ++m) minutes.push_back(m);
  minutes.push_back(1001 + 1437);
  minutes.push_back(1001 + 1437);
  minutes.push_back(1001 + 1438);
  time = operatingTime(minutes, OffTimeModel::kClockMinutes, 30);
  EXPECT_EQ(time.usedAt[minutes.size() - 2], 1440);
  EXPECT_EQ(firstPastLimit(time, OffTimeModel::kClockMinutes, 1440),
            std::optional<std::size_t>(minutes.size() - 1));
  EXPECT_EQ(firstPastLimit(time, OffTimeModel::kClockMinutes, 1441), std::nullopt);

  // Gap model, 36 hours: a QSO made when 2160 minutes have elapsed is past.
  minutes = {0, 1000, 2159, 2160};
  time = operatingTime(minutes, OffTimeModel::kGap, 2000);
  EXPECT_EQ(firstPastLimit(time, OffTimeModel::kGap, 2160), std::optional<std::size_t>(3));
  minutes = {0, 2159};
  time = operatingTime(minutes, OffTimeModel::kGap, 2400);
  EXPECT_EQ(firstPastLimit(time, OffTimeModel::kGap, 2160), std::nullopt);
}

}  // namespace
}  // namespace korval
