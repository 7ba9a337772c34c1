/*
 * Holds a rate chart against the hourly band counts it was drawn from, at three levels: XML
 * syntax, SVG geometry and painted pixels. The geometry check converts heights back into QSOs with
 * the plot box and axis maxima found in the chart itself; the pixel check looks for a band's
 * colour in the busiest hour and for no band colour in an empty one. Hours have index 0 onwards in
 * the vector but numbers from 1 in the chart, and bands run from 1 to 8. Skips and fatal
 * assertions leave only the function they are in, so a calling test continues after them.
 */
#include "tests/support/chart_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "outputs/chart/rate_chart.h"
#include "tests/support/browser.h"
#include "tests/support/external_tool.h"
#include "tests/support/svg_reading.h"

namespace korval::testing {
namespace {

int hourTotal(const HourQsos& hour) {
  int total = 0;
  for (int band = 1; band <= 8; ++band) total += hour[band];
  return total;
}

}  // namespace

void expectWellFormedXml(const std::string& path) {
  if (!findProgram({"xmllint"})) {
    GTEST_SKIP() << "xmllint not installed (Debian package libxml2-utils)";
  }
  // --noout keeps the document itself out of the output, leaving the messages for the failure
  // text, and --nonet stops xmllint from fetching anything over the network.
  const ToolRun run = runTool({"xmllint", "--noout", "--nonet", path});
  EXPECT_EQ(run.status, 0) << "xmllint rejects " << path << ":\n" << run.output;
}

void expectBarsMatch(const std::string& svg, const std::vector<HourQsos>& hours) {
  const std::vector<SvgElement> elements = readSvgElements(svg);
  const std::optional<SvgElement> plot = findById(elements, "plot");
  const std::optional<SvgElement> yMax = findById(elements, "y-max");
  const std::optional<SvgElement> y2Max = findById(elements, "y2-max");
  const std::optional<SvgElement> line = findById(elements, "cumulative");
  ASSERT_TRUE(plot && yMax && y2Max && line) << "chart without plot, axes or line";
  // y grows downwards in SVG, so the bottom edge has the larger value and a stack rises towards
  // smaller ones.
  const double plotBottom = plot->number("y") + plot->number("height");
  // Pixels per QSO on the left axis. With a plot 400 high and a maximum of 100 this is 4, and a
  // segment 40 high stands for 10 QSOs. The cumulative line has its own scale on the right axis.
  const double unit = plot->number("height") / std::stod(yMax->text);
  const double rightUnit = plot->number("height") / std::stod(y2Max->text);
  const double slot = plot->number("width") / static_cast<double>(hours.size());

  // In a chart by mode each hour has a CW and a phone bar, each its own
  // stack: a band's QSOs are the heights of its two segments.
  std::vector<std::array<double, 9>> drawn(hours.size(), std::array<double, 9>{});
  // The top edge reached so far in each hour, by mode; a chart not split by mode uses the empty
  // string as its one key.
  std::vector<std::map<std::string, double>> stackTop(hours.size());
  for (const BarSegment& bar : readBarSegments(elements)) {
    SCOPED_TRACE("hour " + std::to_string(bar.hour) + " band " + std::to_string(bar.band) + " " +
                 bar.mode);
    // These range checks must come before the hour and band are used as indexes below.
    ASSERT_GE(bar.hour, 1);
    ASSERT_LE(bar.hour, static_cast<int>(hours.size()));
    ASSERT_GE(bar.band, 1);
    ASSERT_LE(bar.band, 8);
    ASSERT_TRUE(bar.mode.empty() || bar.mode == "cw" || bar.mode == "phone") << bar.mode;
    // The first segment of a stack starts from the bottom of the plot; for later ones the existing
    // entry is kept. The iterator refers to the map's entry, so storing bar.y through it sets the
    // base expected of the next segment.
    const auto [top, fresh] = stackTop[bar.hour - 1].try_emplace(bar.mode, plotBottom);
    EXPECT_NEAR(bar.y + bar.height, top->second, 0.5) << "segments do not stack";
    const double slotLeft = plot->number("x") + (bar.hour - 1) * slot;
    EXPECT_GE(bar.x, slotLeft - 0.01);
    EXPECT_LE(bar.x + bar.width, slotLeft + slot + 0.01);
    top->second = bar.y;
    // Adds up, because in a chart by mode the CW and phone segments together make the band's
    // count.
    drawn[bar.hour - 1][bar.band] += bar.height / unit;
  }
  int total = 0;
  for (std::size_t h = 0; h < hours.size(); ++h) {
    SCOPED_TRACE("hour " + std::to_string(h + 1));
    for (int band = 1; band <= 8; ++band) {
      // Half a QSO leaves room for rounded coordinates but not for a count that is off by one. A
      // negative count is expected to draw nothing.
      EXPECT_NEAR(drawn[h][band], std::max(0, hours[h][band]), 0.5) << "band " << band;
    }
    total += hourTotal(hours[h]);
  }
  const auto points = polylinePoints(*line);
  // The line has one point more than there are hours. Its last point must lie on the right edge of
  // the plot, at the height of the total of the hours.
  ASSERT_EQ(points.size(), hours.size() + 1);
  EXPECT_NEAR(points.back().first, plot->number("x") + plot->number("width"), 0.01);
  EXPECT_NEAR((plotBottom - points.back().second) / rightUnit, total, 0.5);
}

void expectBrowserShowsBars(const std::string& svgPath, const std::string& svg,
                            const std::vector<HourQsos>& hours) {
  const Screenshot shot = screenshotFile(svgPath, kChartWidth, kChartHeight);
  if (!shot.image) {
    // Setting the variable, even to an empty value, turns a missing browser from a skip into a
    // failure. A browser that ran but gave a bad picture fails regardless.
    if (shot.failed || std::getenv("KORVAL_REQUIRE_BROWSER") != nullptr) {
      ADD_FAILURE() << shot.whyNot;
    } else {
      GTEST_SKIP() << "browser test skipped: " << shot.whyNot;
    }
    // ADD_FAILURE does not leave the function, and there is no image to go on with.
    return;
  }
  const PngImage& image = *shot.image;
  ASSERT_EQ(image.width, kChartWidth);
  ASSERT_EQ(image.height, kChartHeight);

  const std::vector<SvgElement> elements = readSvgElements(svg);
  const std::optional<SvgElement> plot = findById(elements, "plot");
  ASSERT_TRUE(plot);
  const double slot = plot->number("width") / static_cast<double>(hours.size());
  // The pixel column in the middle of an hour's slot: with the plot at x 60 and slots 10 wide,
  // index 0 gives 65.
  const auto column = [&](std::size_t h) {
    return static_cast<int>(plot->number("x") + (static_cast<double>(h) + 0.5) * slot);
  };
  const int top = static_cast<int>(plot->number("y")) + 2;
  const int bottom = static_cast<int>(plot->number("y") + plot->number("height")) - 2;

  std::size_t busiest = 0;
  for (std::size_t h = 0; h < hours.size(); ++h) {
    // The strict comparison keeps the earliest of several equally busy hours.
    if (hourTotal(hours[h]) > hourTotal(hours[busiest])) busiest = h;
  }
  ASSERT_GT(hourTotal(hours[busiest]), 0) << "no hour with QSOs to look at";
  int biggest = 1;
  for (int band = 2; band <= 8; ++band) {
    if (hours[busiest][band] > hours[busiest][biggest]) biggest = band;
  }
  // The band's segment, or in a chart by mode the taller of its CW and
  // phone segments; the picture is read down its middle.
  const std::string id = "bar-" + std::to_string(busiest + 1) + "-" + std::to_string(biggest);
  // In a chart by mode no element has the plain id, so the search starts empty and the taller of
  // the two parts wins.
  std::optional<SvgElement> segment = findById(elements, id);
  for (const char* mode : {"-cw", "-phone"}) {
    const std::optional<SvgElement> part = findById(elements, id + mode);
    if (part && (!segment || part->number("height") > segment->number("height"))) segment = part;
  }
  ASSERT_TRUE(segment);
  // Uses the segment's own middle, not the slot's, since CW and phone bars each take only part of
  // the slot.
  const int middle = static_cast<int>(segment->number("x") + segment->number("width") / 2);
  const Rgb colour = parseHexColour(std::string(bandColour(biggest)));
  // Counts matching pixels over the whole plot height; a segment 50 pixels high needs at least 20.
  int matching = 0;
  for (int y = top; y <= bottom; ++y) {
    if (nearColour(image.at(middle, y), colour, 10)) ++matching;
  }
  // Hatching and the line crossing it cover part of the segment.
  EXPECT_GE(matching, static_cast<int>(segment->number("height") * 0.4))
      << "hour " << busiest + 1 << " shows too little of " << bandColour(biggest);

  bool sawEmptyHour = false;
  for (std::size_t h = 0; h < hours.size() && !sawEmptyHour; ++h) {
    if (hourTotal(hours[h]) != 0) continue;
    // Ends the loop after this hour, so only the first empty one is examined.
    sawEmptyHour = true;
    SCOPED_TRACE("empty hour " + std::to_string(h + 1));
    int coloured = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int band = 1; band <= 8; ++band) {
        if (nearColour(image.at(column(h), y), parseHexColour(std::string(bandColour(band))), 10)) {
          ++coloured;
        }
      }
    }
    EXPECT_EQ(coloured, 0);
  }
  // The hours passed in must include one with QSOs and one without, otherwise the check fails
  // instead of passing with nothing looked at.
  EXPECT_TRUE(sawEmptyHour) << "no hour without QSOs to look at";
}

}  // namespace korval::testing
