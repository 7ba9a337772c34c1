#pragma once

// The rate chart (".SVG"): one self-contained SVG 1.1 picture of 960 x 540
// user units. QSOs per contest hour stand as bars stacked by band, each band
// with its own colour and hatching so that a black-and-white print still
// tells them apart; a log of both modes has a CW and a phone bar an hour;
// the cumulative total is a line against a second axis on the right, whose
// figures stand on the left axis's grid lines; off periods are shaded behind
// the bars; no two labels overlap. The file carries no
// script, no link and no font of its own (generic font families only).
//
// Elements a reader may look for: the plot area's frame is the <rect> "plot",
// each hour a slot of equal width across it; every bar segment is a <rect> with id
// "bar-H-B" (contest hour H from 1, band B 1..8), or, for a chart by mode,
// "bar-H-B-cw" and "bar-H-B-phone"; the left axis's top figure
// is the <text> "y-max", the right axis's "y2-max"; the cumulative line is
// the <polyline> "cumulative", its first point at the start of the first hour
// and one more at the end of every hour; a log without QSOs gives the <text>
// "no-qsos" instead of bars, line and legend.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

constexpr int kChartWidth = 960;
constexpr int kChartHeight = 540;

/// Bands as the log numbers them: 1..8 are 10, 15, 20, 40, 80, 160, 6 and
/// 2 m; element 0 is unused.
using BandCounts = std::array<int, 9>;

/// The start of a contest hour in UTC.
struct UtcHour {
  int year = 0;
  int month = 1;
  int day = 1;
  int hour = 0;
};

struct RateChartHour {
  UtcHour start;
  /// False when the log gives no calendar date: the axis then counts
  /// contest hours (1, 7, 13, ...) instead of showing UTC hours and dates.
  bool dated = true;
  BandCounts qsosByBand{};
  /// Of those, the phone QSOs (used when the chart is drawn by mode).
  BandCounts phoneByBand{};
};

/// A stretch without QSOs, in hours from the start of the first contest hour
/// (0.5 is half past the first hour's start).
struct ChartOffPeriod {
  double fromHour = 0;
  double toHour = 0;
};

struct RateChartInput {
  std::string call;     ///< UTF-8; empty when not known
  std::string contest;  ///< e.g. "CQ WPX"
  std::string mode;     ///< e.g. "CW"; empty for none
  int year = 0;         ///< 0 when not known
  std::vector<RateChartHour> hours;
  std::vector<ChartOffPeriod> offPeriods;
  /// A log of both modes: each hour has two bars side by side, CW on the
  /// left and phone on the right, each stacked by band.
  bool byMode = false;
};

/// The fill colour of a band ("#RRGGBB"), 1..8; black for any other.
std::string_view bandColour(int band);
/// The band's name as the legend shows it ("10 m").
std::string_view bandLabel(int band);

/// The whole SVG file, UTF-8, LF line ends.
std::string writeRateChart(const RateChartInput& input);

/// Text made safe for XML character data and attribute values: markup
/// characters escaped, bytes that are not UTF-8 and characters XML 1.0 does
/// not allow replaced by U+FFFD.
void appendXmlText(std::string& out, std::string_view utf8);

}  // namespace korval
