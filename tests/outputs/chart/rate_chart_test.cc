/*
 * Draws rate charts from made-up hourly counts and reads the SVG back to compare bars, labels,
 * legend, shading and axes with the input. The helpers at the top supply the hours; chartOf turns
 * them into a full chart input, which tests then adjust before drawing. Some rules hold for the
 * text itself, such as well-formed XML and no outside references. The last two tests need a real
 * browser, because only its layout shows label overlap and painted colours.
 */
#include "outputs/chart/rate_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/browser.h"
#include "tests/support/chart_checks.h"
#include "tests/support/external_tool.h"
#include "tests/support/svg_reading.h"

namespace korval {
namespace {

using testing::HourQsos;

// Hours of a chart starting at the given UTC hour of 23 Oct 1993.
RateChartInput chartOf(const std::vector<HourQsos>& hours, int firstHour = 0) {
  RateChartInput input;
  input.call = "K6AAA";
  input.contest = "CQ WPX";
  input.mode = "CW";
  input.year = 1993;
  for (std::size_t i = 0; i < hours.size(); ++i) {
    // Hours past midnight roll over into the next day: from 21, index 5 gives 26, so the 24th at
    // 02. The day is not carried into the next month, which 48 hours from the 23rd never reach.
    const int sinceMidnight = firstHour + static_cast<int>(i);
    RateChartHour hour;
    hour.start = {1993, 10, 23 + sinceMidnight / 24, sinceMidnight % 24};
    hour.qsosByBand = hours[i];
    input.hours.push_back(hour);
  }
  return input;
}

// A WPX weekend: 48 hours, busy on 20 m, a sleep from hour 10 to 14, a few
// QSOs on every other band.
std::vector<HourQsos> weekend() {
  std::vector<HourQsos> hours(48, HourQsos{});
  for (int h = 0; h < 48; ++h) {
    // Indexes count from 0, so 9 to 13 are the tenth to fourteenth hour.
    if (h >= 9 && h < 14) continue;
    // Gives 20 to 50 QSOs, so the 97 set below stays the clear peak.
    hours[h][3] = 20 + (h * 7) % 31;
    hours[h][1] = h % 3;
    hours[h][2] = (h * 5) % 9;
    hours[h][4] = h % 2 == 0 ? 6 : 0;
    hours[h][5] = h > 30 ? 4 : 0;
    hours[h][6] = h == 40 ? 1 : 0;
  }
  hours[20][3] = 97;  // the busiest hour
  return hours;
}

// The sparsest chart that still has a bar: 30 hours with a single QSO in band 7 of the fifth hour.
std::vector<HourQsos> oneQso() {
  std::vector<HourQsos> hours(30, HourQsos{});
  hours[4][7] = 1;
  return hours;
}

// Every second hour has QSOs on all eight bands, band + h of each: 1 to 8 in hour 0, and 29 to 36
// in hour 28. The hours between stay empty.
std::vector<HourQsos> everyBand() {
  std::vector<HourQsos> hours(30, HourQsos{});
  for (int h = 0; h < 30; h += 2) {
    for (int band = 1; band <= 8; ++band) hours[h][band] = band + h;
  }
  return hours;
}

// Makes a directory when constructed and removes it with its contents at the end of the test. An
// empty path means that it could not be made, which tests assert before writing.
struct TempDirectory {
  std::string path = testing::makeTempDirectory("korval-chart");
  ~TempDirectory() {
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// A named set of hours and the UTC hour at which the chart starts.
struct ChartCase {
  const char* name;
  std::vector<HourQsos> hours;
  int firstHour;
};

// The browser test picks entries 0 and 2 by index, so the order matters. In HourQsos the index is
// the band, counted from 1, so {0, 2400} puts all QSOs in band 1.
std::vector<ChartCase> chartCases() {
  return {{"weekend", weekend(), 0},
          {"one QSO on 6 m", oneQso(), 16},
          {"every band", everyBand(), 21},
          {"2400 QSOs in one hour", {HourQsos{0, 2400}, HourQsos{}}, 0}};
}

TEST(RateChart, BarsReadBackAsTheirQsosAndTheLineEndsAtTheTotal) {
  for (const ChartCase& row : chartCases()) {
    SCOPED_TRACE(row.name);
    testing::expectBarsMatch(writeRateChart(chartOf(row.hours, row.firstHour)), row.hours);
  }
}

TEST(RateChart, IsWellFormedXmlWhateverTheTitleHolds) {
  TempDirectory directory;
  ASSERT_FALSE(directory.path.empty());
  struct Row {
    const char* name;
    std::string call;
    std::vector<HourQsos> hours;
  };
  // The broken UTF-8 row joins a byte that never occurs, cut-off sequences, an encoded surrogate
  // and a value above U+10FFFF. The controls 01 and 1F have no place in XML 1.0, not even escaped.
  const Row rows[] = {
      {"ordinary", "K6AAA", weekend()},
      {"markup and controls", "<A&B>\"'\x01\x1F", oneQso()},
      {"broken UTF-8", "\xFF\xC3(\xE2\x82\xED\xA0\x80\xF4\x90\x80\x80", oneQso()},
      {"CP437 decoded", "\u2302\u00C7\u263A", everyBand()},
      {"no QSOs", "K6AAA", std::vector<HourQsos>(48, HourQsos{})},
      {"no hours", "", {}},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RateChartInput input = chartOf(row.hours);
    input.call = row.call;
    // Each row writes a file of its own, numbered by the running index.
    const std::string path = directory.path + "/chart" + std::to_string(index++) + ".svg";
    testing::writeFile(path, writeRateChart(input));
    testing::expectWellFormedXml(path);
  }
}

TEST(RateChart, IsSelfContainedSvg11OfTheChartsSize) {
  for (const ChartCase& row : chartCases()) {
    SCOPED_TRACE(row.name);
    const std::string svg = writeRateChart(chartOf(row.hours, row.firstHour));
    const auto elements = testing::readSvgElements(svg);
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().name, "svg");
    EXPECT_EQ(elements.front().attributes.at("version"), "1.1");
    EXPECT_EQ(elements.front().attributes.at("width"), "960");
    EXPECT_EQ(elements.front().attributes.at("height"), "540");
    EXPECT_EQ(elements.front().attributes.at("viewBox"), "0 0 960 540");
    // The one address is the namespace's name, which nothing fetches.
    std::string rest = svg;
    // The attribute is 34 characters long, quotes included. Without taking it out, the search for
    // "http:" below would always hit. If it were missing, erase would throw and fail the test.
    rest.erase(rest.find("xmlns=\"http://www.w3.org/2000/svg\""), 34);
    for (const char* outside :
         {"<script", "href", "http:", "https:", "@import", "@font-face", "<image", "<style"}) {
      EXPECT_EQ(rest.find(outside), std::string::npos) << outside;
    }
    for (std::size_t at = svg.find("url("); at != std::string::npos;
         at = svg.find("url(", at + 1)) {
      // Five characters take in the one after the bracket, which must be "#" for a reference to an
      // id in the same file.
      EXPECT_EQ(svg.substr(at, 5), "url(#") << "only references inside the file";
    }
  }
}

TEST(RateChart, LabelsEverySixHoursAndTheDateAtEachDaysStart) {
  struct Row {
    const char* name;
    std::vector<HourQsos> hours;
    int firstHour;
    bool dated;
    std::vector<std::string> labels;
    std::vector<std::string> dates;
    const char* axis;
  };
  // 30 hours from 16:00 UTC: the first hour, then 18, 00, 06, 12, 18, and
  // dates under the first hour and under midnight. Every date keeps its
  // year, a first day too short for it (three hours of 30, two of 48)
  // included. Undated hours count contest hours.
  const Row rows[] = {
      {"from 16:00",
       everyBand(),
       16,
       true,
       {"16", "18", "00", "06", "12", "18"},
       {"23 Oct 1993", "24 Oct 1993"},
       "Hour (UTC)"},
      {"from 21:00",
       everyBand(),
       21,
       true,
       {"21", "00", "06", "12", "18", "00"},
       {"23 Oct 1993", "24 Oct 1993", "25 Oct 1993"},
       "Hour (UTC)"},
      {"48 from 22:00",
       weekend(),
       22,
       true,
       {"22", "00", "06", "12", "18", "00", "06", "12", "18"},
       {"23 Oct 1993", "24 Oct 1993", "25 Oct 1993"},
       "Hour (UTC)"},
      {"undated", everyBand(), 0, false, {"1", "7", "13", "19", "25"}, {}, "Contest hour"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RateChartInput input = chartOf(row.hours, row.firstHour);
    // The start times stay filled in for the undated row too, so the flag alone has to turn the
    // dates off.
    for (RateChartHour& hour : input.hours) hour.dated = row.dated;
    const std::string svg = writeRateChart(input);
    std::vector<std::string> labels;
    std::vector<std::string> dates;
    bool inLabels = false;
    // Elements come as a flat list with "/g" for a closing tag. Any opening or closing group sets
    // the flag anew, so it is true just from the hour-labels group to the next group tag.
    for (const testing::SvgElement& element : testing::readSvgElements(svg)) {
      if (element.name == "g" || element.name == "/g") {
        const auto id = element.attributes.find("id");
        inLabels = id != element.attributes.end() && id->second == "hour-labels";
      }
      if (!inLabels || element.name != "text") continue;
      (element.attributes.count("font-weight") ? dates : labels).push_back(element.text);
    }
    EXPECT_EQ(labels, row.labels);
    EXPECT_EQ(dates, row.dates);
    EXPECT_NE(svg.find(std::string(">") + row.axis + "</text>"), std::string::npos);
  }
}

TEST(RateChart, TitleNamesCallContestModeAndYearWhenKnown) {
  RateChartInput input = chartOf(oneQso());
  struct Row {
    std::string call, contest, mode;
    int year;
    const char* expected;
  };
  // An empty call takes the dash with it, and an empty mode or a year of 0 leaves no gap or
  // figure.
  const Row rows[] = {
      {"K6AAA", "CQ WPX", "CW", 1993, "K6AAA \u2014 CQ WPX CW 1993"},
      {"", "CQ WPX", "Phone", 2023, "CQ WPX Phone 2023"},
      {"W1AW", "California QSO Party", "", 0, "W1AW \u2014 California QSO Party"},
      {"A&B", "ARRL Sweepstakes", "CW", 1993, "A&amp;B \u2014 ARRL Sweepstakes CW 1993"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    input.call = row.call;
    input.contest = row.contest;
    input.mode = row.mode;
    input.year = row.year;
    const std::string svg = writeRateChart(input);
    const auto title = testing::findById(testing::readSvgElements(svg), "title");
    ASSERT_TRUE(title);
    // The reader leaves entities as written, so one expected text with "&amp;" serves both the
    // visible title and the title element below.
    EXPECT_EQ(title->text, row.expected);
    EXPECT_NE(svg.find(std::string("<title>") + row.expected + "</title>"), std::string::npos);
  }
}

TEST(RateChart, LogWithoutQsosSaysSoInsteadOfDrawingBars) {
  // Hours without QSOs and no hours at all are different inputs, the second leaving nothing to
  // divide the plot by, and both must give the same message.
  for (const auto& hours : {std::vector<HourQsos>(48, HourQsos{}), std::vector<HourQsos>{}}) {
    SCOPED_TRACE(hours.size());
    const std::string svg = writeRateChart(chartOf(hours));
    const auto elements = testing::readSvgElements(svg);
    const auto message = testing::findById(elements, "no-qsos");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, "no QSOs");
    EXPECT_TRUE(testing::readBarSegments(elements).empty());
    EXPECT_FALSE(testing::findById(elements, "cumulative"));
    EXPECT_TRUE(testing::findById(elements, "plot"));
    // The closing tag and its newline are seven characters, so the document is complete even
    // without data.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  }
}

TEST(RateChart, OffPeriodsAreShadedInsideThePlotOnly) {
  RateChartInput input = chartOf(weekend());
  // Periods are in hours from the chart's start. The second begins before it and is cut to 0, the
  // third runs past the end and is cut to 48, and the last has no length.
  input.offPeriods = {{8.75, 14.0}, {-3, 0.5}, {47.5, 60}, {5, 5}};
  const auto elements = testing::readSvgElements(writeRateChart(input));
  const auto plot = testing::findById(elements, "plot");
  ASSERT_TRUE(plot);
  const double slot = plot->number("width") / 48;
  std::vector<std::pair<double, double>> shaded;
  bool inOff = false;
  for (const testing::SvgElement& element : elements) {
    if (element.name == "g" || element.name == "/g")
      inOff = element.attributes.count("id") && element.attributes.at("id") == "off-periods";
    if (inOff && element.name == "rect") {
      // Turns pixels back into hours: distance from the plot's left edge divided by the width of
      // one of the 48 slots.
      shaded.emplace_back(
          (element.number("x") - plot->number("x")) / slot,
          (element.number("x") + element.number("width") - plot->number("x")) / slot);
      EXPECT_EQ(element.number("y"), plot->number("y"));
      EXPECT_EQ(element.number("height"), plot->number("height"));
    }
  }
  ASSERT_EQ(shaded.size(), 3U) << "the empty period draws nothing";
  EXPECT_NEAR(shaded[0].first, 8.75, 0.01);
  EXPECT_NEAR(shaded[0].second, 14.0, 0.01);
  EXPECT_NEAR(shaded[1].first, 0, 0.01);
  EXPECT_NEAR(shaded[1].second, 0.5, 0.01);
  EXPECT_NEAR(shaded[2].first, 47.5, 0.01);
  EXPECT_NEAR(shaded[2].second, 48, 0.01);
}

TEST(RateChart, LegendNamesTheBandsWorkedWithTheirFills) {
  std::vector<HourQsos> hours = oneQso();
  // Adds a lower band in an earlier hour, so the legend has two bands to list.
  hours[2][3] = 4;
  const auto elements = testing::readSvgElements(writeRateChart(chartOf(hours)));
  std::vector<std::string> texts;
  std::vector<std::string> fills;
  bool inLegend = false;
  for (const testing::SvgElement& element : elements) {
    if (element.name == "g" || element.name == "/g")
      inLegend = element.attributes.count("id") && element.attributes.at("id") == "legend";
    if (!inLegend) continue;
    if (element.name == "text") texts.push_back(element.text);
    if (element.name == "rect") fills.push_back(element.attributes.at("fill"));
  }
  // Only bands with QSOs appear, in band order. The cumulative line has a text but no rectangle,
  // hence three texts and two fills. Each fill names the pattern first and the plain colour as
  // fallback.
  EXPECT_EQ(texts, (std::vector<std::string>{"20 m", "6 m", "Cumulative"}));
  EXPECT_EQ(fills, (std::vector<std::string>{"url(#band-3) " + std::string(bandColour(3)),
                                             "url(#band-7) " + std::string(bandColour(7))}));
}

// CIE L* of an sRGB colour "#RRGGBB": the lightness a greyscale print keeps.
double lightness(std::string_view hex) {
  // Undoes the sRGB curve for each channel, weighs the channels into luminance and converts that
  // to L*, from 0 for black to 100 for white. For "#808080" each channel is 0.502, which is about
  // 0.216 linear and gives an L* near 54.
  double linear[3];
  for (int i = 0; i < 3; ++i) {
    const double c = std::stoi(std::string(hex.substr(1 + 2 * i, 2)), nullptr, 16) / 255.0;
    linear[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  const double y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
  return y > 0.008856 ? 116 * std::cbrt(y) - 16 : 903.3 * y;
}

// Without colour every band still tells apart: by its lightness (no two
// bands within 7 of CIE L*, as a greyscale print shows them) and by its
// hatching (no two alike, in a tile small enough that a narrow bar of a
// 48-hour chart shows it at least twice across).
TEST(RateChart, EveryBandTellsApartWithoutColour) {
  const std::string svg = writeRateChart(chartOf(everyBand()));
  const auto elements = testing::readSvgElements(svg);
  // Index 0 stays unused so that bands index directly.
  std::vector<std::string> hatches(9);
  for (int band = 1; band <= 8; ++band) {
    // The closing quote belongs to the search text, so only the exact id matches.
    const std::string id = "id=\"band-" + std::to_string(band) + "\"";
    const std::size_t at = svg.find(id);
    ASSERT_NE(at, std::string::npos) << "no pattern for band " << band;
    const std::size_t end = svg.find("</pattern>", at);
    std::string pattern = svg.substr(at, end - at);
    const auto tile = testing::findById(elements, "band-" + std::to_string(band));
    ASSERT_TRUE(tile);
    EXPECT_LE(tile->number("width"), 6.0) << "band " << band;
    // The hatching without the fill colour under it.
    const std::string fill = std::string("fill=\"") + std::string(bandColour(band)) + "\"";
    // Two bands with the same hatching would otherwise still differ by the colour beneath it.
    pattern.erase(pattern.find(fill), fill.size());
    // Starting at the first ">" drops the pattern's own tag. Its id differs for every band and
    // would make any two patterns look unlike.
    hatches[static_cast<std::size_t>(band)] = pattern.substr(pattern.find('>'));
  }
  for (int a = 1; a <= 8; ++a) {
    // Starting b after a compares each pair once, 28 in all.
    for (int b = a + 1; b <= 8; ++b) {
      SCOPED_TRACE(std::string(bandLabel(a)) + " and " + std::string(bandLabel(b)));
      EXPECT_GE(std::abs(lightness(bandColour(a)) - lightness(bandColour(b))), 7.0);
      EXPECT_NE(hatches[static_cast<std::size_t>(a)], hatches[static_cast<std::size_t>(b)]);
    }
  }
}

// The right axis's figures stand on the left axis's grid lines, whatever
// the busiest hour and the total.
TEST(RateChart, BothAxesShareTheGridLines) {
  struct Case {
    const char* name;
    std::vector<HourQsos> hours;
  };
  // The flat case has a low peak and a high total, 37 an hour but 1110 overall, so the two axes
  // need very different steps on the same lines.
  const Case cases[] = {
      {"weekend", weekend()},
      {"one QSO", oneQso()},
      {"every band", everyBand()},
      {"2400 in one hour", {HourQsos{0, 2400}, HourQsos{}}},
      {"37 an hour for 30 hours", std::vector<HourQsos>(30, HourQsos{0, 0, 0, 37})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto elements = testing::readSvgElements(writeRateChart(chartOf(c.hours)));
    std::vector<double> left;
    std::vector<double> right;
    for (const testing::SvgElement& element : elements) {
      if (element.name != "text" || !element.attributes.count("text-anchor")) continue;
      const std::string& anchor = element.attributes.at("text-anchor");
      const double x = element.number("x");
      // The axes are told apart by place: left figures end before x 70, right ones start between
      // 880 and 900. Moving the plot's margins means changing these limits.
      if (anchor == "end" && x < 70) left.push_back(element.number("y"));
      if (anchor == "start" && x > 880 && x < 900) right.push_back(element.number("y"));
    }
    EXPECT_GE(left.size(), 2u);
    // Compares the heights exactly and in document order, so both axes need the same number of
    // figures as well.
    EXPECT_EQ(left, right);
    long long total = 0;
    for (const HourQsos& hour : c.hours) {
      for (int band = 1; band <= 8; ++band) total += hour[band];
    }
    const auto y2Max = testing::findById(elements, "y2-max");
    ASSERT_TRUE(y2Max);
    // The top figure must reach the total, or the cumulative line would leave the plot.
    EXPECT_GE(std::stoll(y2Max->text), total);
  }
}

// A log of both modes: a CW bar and a phone bar in each hour, side by side
// in the hour's slot, each stacked by band; a line above the plot says
// which is which.
TEST(RateChart, ByModeEachHourHasACwAndAPhoneBar) {
  RateChartInput input = chartOf(everyBand(), 16);
  input.byMode = true;
  for (RateChartHour& hour : input.hours) {
    // Whole-number division leaves some bands without phone: in hour 0, band 1 has 0 of 1 and band
    // 8 has 2 of 8, so 6 remain for CW.
    for (int band = 1; band <= 8; ++band) hour.phoneByBand[band] = hour.qsosByBand[band] / 3;
  }
  const std::string svg = writeRateChart(input);
  std::vector<HourQsos> hours;
  for (const RateChartHour& hour : input.hours) hours.push_back(hour.qsosByBand);
  testing::expectBarsMatch(svg, hours);
  const auto elements = testing::readSvgElements(svg);
  const auto cw = testing::findById(elements, "bar-1-8-cw");
  const auto phone = testing::findById(elements, "bar-1-8-phone");
  ASSERT_TRUE(cw && phone);
  // The bars may touch but not overlap.
  EXPECT_LE(cw->number("x") + cw->number("width"), phone->number("x"));
  EXPECT_FALSE(testing::findById(elements, "bar-1-8"));
  EXPECT_TRUE(testing::findById(elements, "mode-key"));
}

TEST(XmlText, EscapesMarkupAndReplacesWhatXmlCannotHold) {
  // Each byte that cannot be kept becomes one U+FFFD, so an encoded surrogate gives three and a
  // value above U+10FFFF four. The bytes EF BF BE are well-formed UTF-8 for U+FFFE, which XML
  // forbids. Tab, newline and the apostrophe pass unchanged.
  const std::pair<std::string, std::string> rows[] = {
      {"K6AAA/7", "K6AAA/7"},
      {"<&>\"'", "&lt;&amp;&gt;&quot;'"},
      {"a\x01z", "a\uFFFDz"},
      {"tab\tnew\nline", "tab\tnew\nline"},
      {"\u00C7\u2302\U0001F600", "\u00C7\u2302\U0001F600"},
      {"\xC3", "\uFFFD"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xEF\xBF\xBE", "\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& [in, expected] : rows) {
    SCOPED_TRACE(in);
    std::string out;
    appendXmlText(out, in);
    EXPECT_EQ(out, expected);
  }
}

// No two labels of the chart overlap as the browser lays them out: axis
// figures, hour labels, dates, axis titles, legend and title, for charts
// of 30 and 48 hours from every awkward start, by mode or not.
TEST(RateChartInBrowser, NoTwoLabelsOverlap) {
  TempDirectory directory;
  ASSERT_FALSE(directory.path.empty());
  struct Case {
    const char* name;
    RateChartInput input;
  };
  // A Sweepstakes weekend of 2022: from 21 UTC on Saturday 5 November.
  RateChartInput sweepstakes = chartOf(everyBand(), 21);
  for (std::size_t i = 0; i < sweepstakes.hours.size(); ++i) {
    const int hour = 21 + static_cast<int>(i);
    // Replaces the October dates of chartOf: index 3 gives hour 24, so 6 November at 00.
    sweepstakes.hours[i].start = {2022, 11, 5 + hour / 24, hour % 24};
  }
  sweepstakes.year = 2022;
  RateChartInput byMode = chartOf(everyBand(), 16);
  byMode.byMode = true;
  // Every QSO counts as phone here, so the CW side has none.
  for (RateChartHour& hour : byMode.hours) hour.phoneByBand = hour.qsosByBand;
  byMode.offPeriods.push_back({3, 5});
  RateChartInput undated = chartOf(weekend());
  for (RateChartHour& hour : undated.hours) hour.dated = false;
  // Eight bands of 900 make 7200 an hour and 345600 in all, which gives both axes wide figures.
  std::vector<HourQsos> busy(48, HourQsos{0, 900, 900, 900, 900, 900, 900, 900, 900});
  const Case cases[] = {
      {"Sweepstakes from 21 UTC", sweepstakes},
      {"48 hours from 22 UTC", chartOf(weekend(), 22)},
      {"48 hours from 23 UTC", chartOf(weekend(), 23)},
      {"WPX from 00 UTC", chartOf(weekend(), 0)},
      {"30 hours from 16 UTC by mode, with an off time", byMode},
      {"undated", undated},
      {"every band, large figures", chartOf(busy, 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One path serves all cases, as each chart is laid out before the next overwrites it.
    const std::string path = directory.path + "/chart.svg";
    testing::writeFile(path, writeRateChart(c.input));
    const testing::TextLayout layout = testing::layOutSvgText(path);
    if (!layout.boxes) {
      // Without a browser the test is skipped, unless the layout itself failed or the environment
      // variable demands a browser. Then it fails.
      if (layout.failed || std::getenv("KORVAL_REQUIRE_BROWSER") != nullptr) {
        ADD_FAILURE() << layout.whyNot;
      } else {
        GTEST_SKIP() << "browser test skipped: " << layout.whyNot;
      }
      // Needed after ADD_FAILURE, which does not leave the function, because the boxes are read
      // next.
      return;
    }
    const std::vector<testing::TextBox>& boxes = *layout.boxes;
    EXPECT_GT(boxes.size(), 10u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const testing::TextBox& a = boxes[i];
      EXPECT_GE(a.left, 0) << a.text;
      EXPECT_LE(a.right, kChartWidth) << a.text;
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const testing::TextBox& b = boxes[j];
        // Two boxes are apart if they are separated in either direction. Half a unit of overlap is
        // allowed on each side.
        const bool apart = a.right <= b.left + 0.5 || b.right <= a.left + 0.5 ||
                           a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5;
        EXPECT_TRUE(apart) << "'" << a.text << "' [" << a.left << "," << a.top << " " << a.right
                           << "," << a.bottom << "] overlaps '" << b.text << "' [" << b.left << ","
                           << b.top << " " << b.right << "," << b.bottom << "]";
      }
    }
  }
}

TEST(RateChartInBrowser, BusiestColumnShowsItsBandAndAnEmptyHourShowsNone) {
  TempDirectory directory;
  ASSERT_FALSE(directory.path.empty());
  // The weekend and the every-band chart, picked by position, both have a busiest hour as well as
  // empty ones.
  for (const ChartCase& row : {chartCases()[0], chartCases()[2]}) {
    SCOPED_TRACE(row.name);
    const std::string svg = writeRateChart(chartOf(row.hours, row.firstHour));
    const std::string path = directory.path + "/chart.svg";
    testing::writeFile(path, svg);
    // The browser's picture is compared with the same SVG text and hours that the chart was drawn
    // from.
    testing::expectBrowserShowsBars(path, svg, row.hours);
  }
}

}  // namespace
}  // namespace korval
