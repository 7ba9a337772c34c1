#include "tests/support/chart_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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
  const double plotBottom = plot->number("y") + plot->number("height");
  const double unit = plot->number("height") / std::stod(yMax->text);
  const double rightUnit = plot->number("height") / std::stod(y2Max->text);
  const double slot = plot->number("width") / static_cast<double>(hours.size());

  std::vector<HourQsos> drawn(hours.size(), HourQsos{});
  std::vector<double> stackTop(hours.size(), plotBottom);
  for (const BarSegment& bar : readBarSegments(elements)) {
    SCOPED_TRACE("hour " + std::to_string(bar.hour) + " band " + std::to_string(bar.band));
    ASSERT_GE(bar.hour, 1);
    ASSERT_LE(bar.hour, static_cast<int>(hours.size()));
    ASSERT_GE(bar.band, 1);
    ASSERT_LE(bar.band, 8);
    const int qsos = hours[bar.hour - 1][bar.band];
    EXPECT_NEAR(bar.height, qsos * unit, 0.5);
    EXPECT_NEAR(bar.y + bar.height, stackTop[bar.hour - 1], 0.5) << "segments do not stack";
    const double slotLeft = plot->number("x") + (bar.hour - 1) * slot;
    EXPECT_GE(bar.x, slotLeft - 0.01);
    EXPECT_LE(bar.x + bar.width, slotLeft + slot + 0.01);
    stackTop[bar.hour - 1] = bar.y;
    drawn[bar.hour - 1][bar.band] = qsos;
  }
  int total = 0;
  for (std::size_t h = 0; h < hours.size(); ++h) {
    SCOPED_TRACE("hour " + std::to_string(h + 1));
    for (int band = 1; band <= 8; ++band) {
      EXPECT_EQ(drawn[h][band], std::max(0, hours[h][band])) << "band " << band;
    }
    total += hourTotal(hours[h]);
  }
  const auto points = polylinePoints(*line);
  ASSERT_EQ(points.size(), hours.size() + 1);
  EXPECT_NEAR(points.back().first, plot->number("x") + plot->number("width"), 0.01);
  EXPECT_NEAR((plotBottom - points.back().second) / rightUnit, total, 0.5);
}

void expectBrowserShowsBars(const std::string& svgPath, const std::string& svg,
                            const std::vector<HourQsos>& hours) {
  const Screenshot shot = screenshotFile(svgPath, kChartWidth, kChartHeight);
  if (!shot.image) {
    if (shot.failed || std::getenv("KORVAL_REQUIRE_BROWSER") != nullptr) {
      ADD_FAILURE() << shot.whyNot;
    } else {
      GTEST_SKIP() << "browser test skipped: " << shot.whyNot;
    }
    return;
  }
  const PngImage& image = *shot.image;
  ASSERT_EQ(image.width, kChartWidth);
  ASSERT_EQ(image.height, kChartHeight);

  const std::vector<SvgElement> elements = readSvgElements(svg);
  const std::optional<SvgElement> plot = findById(elements, "plot");
  ASSERT_TRUE(plot);
  const double slot = plot->number("width") / static_cast<double>(hours.size());
  const auto column = [&](std::size_t h) {
    return static_cast<int>(plot->number("x") + (static_cast<double>(h) + 0.5) * slot);
  };
  const int top = static_cast<int>(plot->number("y")) + 2;
  const int bottom = static_cast<int>(plot->number("y") + plot->number("height")) - 2;

  std::size_t busiest = 0;
  for (std::size_t h = 0; h < hours.size(); ++h) {
    if (hourTotal(hours[h]) > hourTotal(hours[busiest])) busiest = h;
  }
  ASSERT_GT(hourTotal(hours[busiest]), 0) << "no hour with QSOs to look at";
  int biggest = 1;
  for (int band = 2; band <= 8; ++band) {
    if (hours[busiest][band] > hours[busiest][biggest]) biggest = band;
  }
  const std::optional<SvgElement> segment =
      findById(elements, "bar-" + std::to_string(busiest + 1) + "-" + std::to_string(biggest));
  ASSERT_TRUE(segment);
  const Rgb colour = parseHexColour(std::string(bandColour(biggest)));
  int matching = 0;
  for (int y = top; y <= bottom; ++y) {
    if (nearColour(image.at(column(busiest), y), colour, 10)) ++matching;
  }
  // Hatching and the line crossing it cover part of the segment.
  EXPECT_GE(matching, static_cast<int>(segment->number("height") * 0.4))
      << "hour " << busiest + 1 << " shows too little of " << bandColour(biggest);

  bool sawEmptyHour = false;
  for (std::size_t h = 0; h < hours.size() && !sawEmptyHour; ++h) {
    if (hourTotal(hours[h]) != 0) continue;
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
  EXPECT_TRUE(sawEmptyHour) << "no hour without QSOs to look at";
}

}  // namespace korval::testing
