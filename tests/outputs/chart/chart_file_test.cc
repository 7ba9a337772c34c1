/*
 * Takes logs through figureReport and rateChartInput to the finished SVG and checks both the
 * chart's input and the drawing. The logs are chosen for what the conversion must decide: one bar
 * or two an hour, whose call the title names, which periods are shaded, and whether hours carry
 * dates. Elements are looked up by id in the SVG.
 */
#include "outputs/chart/chart_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/chart_checks.h"
#include "tests/support/fixture.h"
#include "tests/support/svg_reading.h"

namespace korval {
namespace {

TEST(ChartFile, QsoPartyBarsHoldPhoneAndCwOfEachBand) {
  const Context context = testing::loadFixture(
      "header|KMRIN\n"
      "10023|1600|3|K6AAA|1|1|5|3\n"
      "10023|1610|11|K6AAB|2|2|6|2\n"
      "10023|1620|11|K6AAC|3|3|7|2\n"
      "10023|1801|7|K6AAD|4|4|8|3\n",
      true);
  const RateChartInput input = rateChartInput(figureReport(context, nullptr));
  ASSERT_EQ(input.hours.size(), 30U);
  // Codes 3 and 11 are both band 3, CW and phone, so the three QSOs from 1600 to 1620 add up in
  // hour 0. The one at 1801 falls in hour 2.
  EXPECT_EQ(input.hours[0].qsosByBand[3], 3);
  EXPECT_EQ(input.hours[2].qsosByBand[7], 1);
  EXPECT_EQ(input.contest, "California QSO Party");
  EXPECT_EQ(input.mode, "");
  EXPECT_EQ(input.year, 1993);
  std::vector<testing::HourQsos> hours;
  // The bar check gets the QSOs of both modes together, since each hour's two bars share that
  // count.
  for (const RateChartHour& hour : input.hours) hours.push_back(hour.qsosByBand);
  const std::string svg = writeRateChart(input);
  testing::expectBarsMatch(svg, hours);

  // A log of both modes shows them: a CW and a phone bar in each hour.
  EXPECT_TRUE(input.byMode);
  EXPECT_EQ(input.hours[0].phoneByBand[3], 2);
  const auto elements = testing::readSvgElements(svg);
  const auto cw = testing::findById(elements, "bar-1-3-cw");
  const auto phone = testing::findById(elements, "bar-1-3-phone");
  ASSERT_TRUE(cw && phone);
  // Two phone QSOs against one on CW on the same scale: the phone segment is twice as high. Ids
  // count hours from 1, so bar-1 is hour 0.
  EXPECT_NEAR(phone->number("height"), 2 * cw->number("height"), 0.01);
  EXPECT_LT(cw->number("x"), phone->number("x"));
  EXPECT_TRUE(testing::findById(elements, "mode-key"));
}

TEST(ChartFile, AQsoPartyLogOfOneModeHasOneBarAnHour) {
  const Context context = testing::loadFixture(
      "header|KMRIN\n10023|1600|11|K6AAA|1|1|5|2\n10023|1610|11|K6AAB|2|2|6|2\n", true);
  const RateChartInput input = rateChartInput(figureReport(context, nullptr));
  EXPECT_FALSE(input.byMode);
  const std::string svg = writeRateChart(input);
  const auto elements = testing::readSvgElements(svg);
  // With a single mode the id has no mode ending and the key to the modes is left out.
  EXPECT_TRUE(testing::findById(elements, "bar-1-3"));
  EXPECT_FALSE(testing::findById(elements, "mode-key"));
}

TEST(ChartFile, TitleTakesTheProfilesCallAndOffTimesAreShaded) {
  const Context context = testing::loadFixture(
      "header|SS PH\n"
      "11063|2100|11|K6AAA|1|1|A7401|2\n"
      "11063|2200|11|K6AAB|2|2|A7402|2\n");
  StationProfile profile;
  // The log itself names no call, so the one in the title can only come from the profile.
  profile.callSign = ProfileValue{"N6TR", "test", 1, false};
  const std::string svg = buildChartFile(figureReport(context, &profile)).at(0).bytes;
  const auto elements = testing::readSvgElements(svg);
  const auto title = testing::findById(elements, "title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, "N6TR \u2014 ARRL November Sweepstakes Phone 1993");
  EXPECT_TRUE(testing::findById(elements, "off-periods"));
}

TEST(ChartFile, FirstDateThatIsNoCalendarDateCountsContestHours) {
  const Context context = testing::loadFixture("header|WPXCW\n13013|0100|3|K6AAA|1|1|K6|3\n");
  const RateChartInput input = rateChartInput(figureReport(context, nullptr));
  ASSERT_FALSE(input.hours.empty());
  // 13013 reads as month 13, which no calendar has, so the hour is undated and the axis counts
  // contest hours.
  EXPECT_FALSE(input.hours[0].dated);
  const std::string svg = writeRateChart(input);
  EXPECT_NE(svg.find(">Contest hour</text>"), std::string::npos);
  EXPECT_EQ(svg.find("Oct"), std::string::npos);
}

}  // namespace
}  // namespace korval
