/*
 * Draws the QSOs of each hour as bars stacked by band, with a cumulative line, and returns the
 * whole SVG picture as a string. writeRateChart sums the counts, picks a scale for each side and
 * then appends one group after another; SVG paints in that order, so shading and grid come before
 * the bars, and the line and frame after them. The bars, the line and the totals take their counts
 * from barQsos, which is what keeps them in agreement. The helpers append to the one string and
 * share nothing but the constants.
 */
#include "outputs/chart/rate_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "log/format/log_format.h"

namespace korval {
namespace {

// The plot area; everything else (title, axis figures, legend) sits around
// it inside the 960 x 540 picture.
constexpr double kPlotLeft = 70;
constexpr double kPlotRight = 880;
constexpr double kPlotTop = 72;
constexpr double kPlotBottom = 420;
constexpr double kPlotWidth = kPlotRight - kPlotLeft;
constexpr double kPlotHeight = kPlotBottom - kPlotTop;
// The share of an hour's slot its bar takes.
constexpr double kBarShare = 0.8;

// The look of one band. hatch is SVG path data drawn as a stroke, except for the word "dots",
// which appendPatterns turns into two circles. The views refer to string literals.
struct BandStyle {
  std::string_view colour;
  std::string_view label;
  // Hatching drawn over the colour in a 6 x 6 tile, so that a bar of 12
  // units shows it twice; empty for plain.
  std::string_view hatch;
  // The hatching's colour: black on light fills, white on dark ones.
  std::string_view ink;
};

// Each band has its own hue and its own lightness (CIE L* 90, 40, 75, 28,
// 62, 50, 83, 18: no two within 7 of each other, neighbours in a stack far
// apart), so that a greyscale print keeps them apart, and its own hatching,
// which tells them apart without colour or shade. Every colour has hue, so
// no mix of the black line, grey grid and white paper can pass for a band.
constexpr std::array<BandStyle, 9> kBands{{
    {"#000000", "", "", ""},
    {"#FDE355", "10 m", "", ""},
    {"#06658B", "15 m", "M-1,1L1,-1M0,6L6,0M5,7L7,5", "#FFFFFF"},
    {"#61D061", "20 m", "M0,3H6", "#000000"},
    {"#2A33A2", "40 m", "M-1,5L1,7M0,0L6,6M5,-1L7,1", "#FFFFFF"},
    {"#F96849", "80 m", "dots", "#000000"},
    {"#01857F", "160 m", "M0,0L6,6M6,0L0,6M-1,1L1,-1M5,7L7,5M-1,5L1,7M5,-1L7,1", "#FFFFFF"},
    {"#FFB8F5", "6 m", "M0,3H6M3,0V6", "#000000"},
    {"#5F011A", "2 m", "M1.5,0V6M4.5,0V6", "#FFFFFF"},
}};

constexpr std::string_view kOffColour = "#EBEBEB";
constexpr std::string_view kGridColour = "#DDDDDD";
constexpr std::string_view kLineColour = "#000000";

constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Coordinates with at most two decimals, no trailing zeros, never "-0".
void appendNumber(std::string& out, double value) {
  // Rounding comes before the zero test, so that -0.001 becomes -0 and is then replaced by plain
  // 0; the two compare equal.
  double rounded = std::round(value * 100.0) / 100.0;
  if (rounded == 0.0) rounded = 0.0;
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 2);
  // The fixed form has two decimals, so the trimming of zeros stops at the point: 100.00 becomes
  // "100." and then "100", never "1".
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  out += text;
}

void appendInteger(std::string& out, long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void appendAttribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendNumber(out, value);
  out += '"';
}

// A scale whose top is a round figure at or above the largest value, in at
// most five steps of 1, 2 or 5 times a power of ten.
struct Scale {
  long long step = 1;
  long long top = 1;
};

// Tries steps 1, 2, 5, 10, 20 and so on until five of them reach the largest value. For 37 the
// step 5 gives 25 and the step 10 gives 50, so the step is 10; rounding up to 4 steps makes the
// top 40.
Scale scaleFor(long long largest) {
  Scale scale;
  for (long long power = 1;; power *= 10) {
    for (const long long factor : {1, 2, 5}) {
      scale.step = factor * power;
      if (scale.step * 5 >= largest) {
        // At least one step, so that top is positive even for 0; it is divided by later.
        scale.top = std::max<long long>(1, (largest + scale.step - 1) / scale.step) * scale.step;
        return scale;
      }
    }
  }
}

// A scale for the right axis with as many steps as the left one, so that
// the two axes share the grid lines: its step the least round figure (1,
// 2, 2.5 or 5 times a power of ten) that reaches the largest value in that
// many steps.
Scale matchingScale(const Scale& left, long long largest) {
  // With a left scale of 40 in steps of 10 there are 4 steps. For 620 QSOs the step 100 reaches
  // 400 and 200 reaches 800, so the right axis ends at 800. The left top must hold at least one
  // step, as scaleFor ensures: with none the loop would not end.
  const long long steps = left.top / left.step;
  for (long long power = 1;; power *= 10) {
    for (const long long tenths : {10, 20, 25, 50}) {
      const long long step = tenths * power / 10;
      if (step == 0) continue;
      if (step * steps >= largest) return {step, step * steps};
    }
  }
}

// text is escaped; anchor and attributes go in as they are, so callers pass finished markup there.
void appendText(std::string& out, double x, double y, std::string_view anchor,
                std::string_view attributes, std::string_view text) {
  out += "<text";
  appendAttribute(out, "x", x);
  appendAttribute(out, "y", y);
  if (!anchor.empty()) {
    out += " text-anchor=\"";
    out += anchor;
    out += '"';
  }
  if (!attributes.empty()) {
    out += ' ';
    out += attributes;
  }
  out += '>';
  appendXmlText(out, text);
  out += "</text>\n";
}

// Has no stroke of its own: the colour and width come from the group around it, so it must be
// called inside one.
void appendLine(std::string& out, double x1, double y1, double x2, double y2) {
  out += "<line";
  appendAttribute(out, "x1", x1);
  appendAttribute(out, "y1", y1);
  appendAttribute(out, "x2", x2);
  appendAttribute(out, "y2", y2);
  out += "/>\n";
}

void appendRect(std::string& out, double x, double y, double width, double height,
                std::string_view rest) {
  out += "<rect";
  appendAttribute(out, "x", x);
  appendAttribute(out, "y", y);
  appendAttribute(out, "width", width);
  appendAttribute(out, "height", height);
  if (!rest.empty()) {
    out += ' ';
    out += rest;
  }
  out += "/>\n";
}

// The plain colour after the pattern's reference is the SVG fallback, used when the pattern can't
// be resolved. band must be 1 to 8, the range for which patterns are defined.
std::string bandFill(int band) {
  std::string fill = "fill=\"url(#band-";
  appendInteger(fill, band);
  fill += ") ";
  fill += kBands[band].colour;
  fill += '"';
  return fill;
}

// Joins what is present and leaves no stray blank or dash: a contest without mode or year gives
// its name alone, a call without a heading the call alone. With nothing known the title is empty.
std::string titleText(const RateChartInput& input) {
  std::string heading = input.contest;
  for (const std::string& part :
       {input.mode, input.year > 0 ? std::to_string(input.year) : std::string()}) {
    if (part.empty()) continue;
    if (!heading.empty()) heading += ' ';
    heading += part;
  }
  if (input.call.empty()) return heading;
  if (heading.empty()) return input.call;
  return input.call + " \u2014 " + heading;
}

std::string dateText(const UtcHour& start, bool withYear) {
  std::string text;
  appendInteger(text, start.day);
  if (start.month >= 1 && start.month <= 12) {
    text += ' ';
    text += kMonths[start.month - 1];
  }
  if (withYear && start.year > 0) {
    text += ' ';
    appendInteger(text, start.year);
  }
  return text;
}

// The width of a label in 11-unit sans-serif, a little more than the
// common sans-serif faces (DejaVu Sans, Liberation Sans) take, bold or not.
double estimatedWidth(std::string_view text, bool bold) {
  // Works byte by byte, so a character of several UTF-8 bytes counts more than once and the
  // estimate errs on the wide side. Two plain digits come to 2 x 0.66 x 11 = 14.52 units.
  double ems = 0;
  for (const char c : text) {
    if (c == ' ') {
      ems += 0.35;
    } else if (c >= '0' && c <= '9') {
      ems += bold ? 0.72 : 0.66;
    } else if (c >= 'A' && c <= 'Z') {
      ems += bold ? 0.86 : 0.78;
    } else {
      ems += bold ? 0.74 : 0.66;
    }
  }
  return ems * 11;
}

void appendPatterns(std::string& out) {
  out += "<defs>\n";
  // Entry 0 of kBands is a blank so that a band's number is its index; it gets no pattern.
  for (int band = 1; band <= 8; ++band) {
    const BandStyle& style = kBands[static_cast<std::size_t>(band)];
    out += "<pattern id=\"band-";
    appendInteger(out, band);
    // The tiles are laid in the picture's own coordinates, so a band's hatching lines up from bar
    // to bar and keeps its size whatever the bar's.
    out += "\" patternUnits=\"userSpaceOnUse\" width=\"6\" height=\"6\">";
    out += "<rect width=\"6\" height=\"6\" fill=\"";
    out += style.colour;
    out += "\"/>";
    if (style.hatch == "dots") {
      out += "<g fill=\"";
      out += style.ink;
      out +=
          "\"><circle cx=\"1.5\" cy=\"1.5\" r=\"1\"/><circle cx=\"4.5\" cy=\"4.5\" r=\"1\"/></g>";
    } else if (!style.hatch.empty()) {
      out += "<path d=\"";
      out += style.hatch;
      out += "\" stroke=\"";
      out += style.ink;
      out += "\" stroke-width=\"0.9\" fill=\"none\"/>";
    }
    out += "</pattern>\n";
  }
  out += "</defs>\n";
}

// The hour labels and the dates under them. Every label has room of its
// own: the first hour is always labelled, then every sixth UTC hour (or
// contest hour) unless it would touch the label before; each UTC day's date
// stands under its first hour, or, when the day before is too short for it,
// ends before the next day's date begins, so that every date keeps its year.
void appendHourAxis(std::string& out, const std::vector<RateChartHour>& hours, double slot) {
  out += "<g id=\"hour-axis\" stroke=\"#000000\" stroke-width=\"1\">\n";
  // The first hour decides for the whole axis, so the hours must be all dated or all undated.
  const bool dated = !hours.empty() && hours.front().dated;
  const auto isMajor = [&](std::size_t i) {
    return dated ? hours[i].start.hour % 6 == 0 : i % 6 == 0;
  };
  for (std::size_t i = 0; i <= hours.size(); ++i) {
    const double x = kPlotLeft + static_cast<double>(i) * slot;
    const bool major = i < hours.size() && (isMajor(i) || i == 0);
    appendLine(out, x, kPlotBottom, x, kPlotBottom + (major ? 6 : 3));
  }
  out += "</g>\n<g id=\"hour-labels\" font-size=\"11\" fill=\"#000000\">\n";
  constexpr double kGap = 6;
  double previousRight = -1e9;
  for (std::size_t i = 0; i < hours.size(); ++i) {
    if (i != 0 && !isMajor(i)) continue;
    std::string label;
    if (dated) {
      appendTwoDigits(label, hours[i].start.hour);
    } else {
      appendInteger(label, static_cast<long long>(i + 1));
    }
    const double x = kPlotLeft + static_cast<double>(i) * slot;
    const double half = estimatedWidth(label, false) / 2;
    // In a chart of 48 hours starting at 17 UTC, with slots of 810 / 48 = 16.875, label 17 ends at
    // 70 + 7.26 = 77.26. Label 18 would begin at 86.875 - 7.26 = 79.61, less than 6 units on, so
    // it is left out.
    if (x - half < previousRight + kGap) continue;
    appendText(out, x, kPlotBottom + 18, "middle", "", label);
    previousRight = x + half;
  }
  if (dated) {
    std::vector<std::size_t> dayStarts;
    for (std::size_t i = 0; i < hours.size(); ++i) {
      if (i == 0 || hours[i].start.hour == 0) dayStarts.push_back(i);
    }
    double previousEnd = 0;
    for (std::size_t d = 0; d < dayStarts.size(); ++d) {
      const std::size_t i = dayStarts[d];
      const std::string date = dateText(hours[i].start, true);
      const double width = estimatedWidth(date, true);
      // The next day's date starts 2 units after its first hour's tick.
      const double limit = d + 1 < dayStarts.size()
                               ? kPlotLeft + static_cast<double>(dayStarts[d + 1]) * slot + 2 - kGap
                               : kChartWidth - 2;
      double x = kPlotLeft + static_cast<double>(i) * slot + 2;
      // A date too long for its day is moved left until it ends at the limit. If the first day has
      // one slot of 16.875, the limit is 86.875 + 2 - 6 = 82.875 and a date 75 units wide starts
      // at 7.875. The next date starts at 88.875, just the gap of 6 after it.
      if (x + width > limit) x = limit - width;
      if (x < previousEnd + kGap || x < 2) continue;
      appendText(out, x, kPlotBottom + 33, "start", "font-weight=\"bold\"", date);
      previousEnd = x + width;
    }
  }
  out += "</g>\n";
  appendText(out, (kPlotLeft + kPlotRight) / 2, kPlotBottom + 50, "middle", "font-size=\"12\"",
             dated ? "Hour (UTC)" : "Contest hour");
}

void appendLegend(std::string& out, const std::vector<int>& bands, bool hasOffPeriods) {
  // A band's item, and the wider one of the line's "Cumulative".
  constexpr double kItemWidth = 88;
  constexpr double kLineItemWidth = 108;
  // Three bands with off time take 4 x 88 + 108 = 460 units; the fullest legend, eight bands and
  // off time, takes 900 of the picture's 960.
  const double width =
      static_cast<double>(bands.size() + (hasOffPeriods ? 1 : 0)) * kItemWidth + kLineItemWidth;
  double x = (kChartWidth - width) / 2;
  const double y = 500;
  out += "<g id=\"legend\" font-size=\"12\" fill=\"#000000\">\n";
  for (const int band : bands) {
    appendRect(out, x, y - 11, 16, 14, bandFill(band) + " stroke=\"#000000\" stroke-width=\"0.6\"");
    appendText(out, x + 21, y, "", "", kBands[band].label);
    x += kItemWidth;
  }
  out += "<line";
  appendAttribute(out, "x1", x);
  appendAttribute(out, "y1", y - 4);
  appendAttribute(out, "x2", x + 16);
  appendAttribute(out, "y2", y - 4);
  out += " stroke=\"";
  out += kLineColour;
  out += "\" stroke-width=\"2.2\"/>\n";
  appendText(out, x + 21, y, "", "", "Cumulative");
  x += kLineItemWidth;
  if (hasOffPeriods) {
    appendRect(out, x, y - 11, 16, 14,
               "fill=\"" + std::string(kOffColour) + "\" stroke=\"#000000\" stroke-width=\"0.6\"");
    appendText(out, x + 21, y, "", "", "Off time");
  }
  out += "</g>\n";
}

void appendLeftAxis(std::string& out, const Scale& scale, double unit) {
  out += "<g id=\"grid\" stroke=\"";
  out += kGridColour;
  out += "\" stroke-width=\"1\">\n";
  // Starts at the first step, as the plot's frame draws the line at 0. The right scale has the
  // same number of steps, so these lines serve both axes.
  for (long long value = scale.step; value <= scale.top; value += scale.step) {
    const double y = kPlotBottom - static_cast<double>(value) * unit;
    appendLine(out, kPlotLeft, y, kPlotRight, y);
  }
  out += "</g>\n";
}

void appendAxisFigures(std::string& out, const Scale& left, const Scale& right) {
  out += "<g id=\"axes\" stroke=\"#000000\" stroke-width=\"1\" fill=\"none\">\n";
  appendRect(out, kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight, "id=\"plot\"");
  for (long long value = 0; value <= left.top; value += left.step) {
    const double y =
        kPlotBottom - static_cast<double>(value) / static_cast<double>(left.top) * kPlotHeight;
    appendLine(out, kPlotLeft - 5, y, kPlotLeft, y);
  }
  for (long long value = 0; value <= right.top; value += right.step) {
    const double y =
        kPlotBottom - static_cast<double>(value) / static_cast<double>(right.top) * kPlotHeight;
    appendLine(out, kPlotRight, y, kPlotRight + 5, y);
  }
  out += "</g>\n<g font-size=\"11\" fill=\"#000000\">\n";
  for (long long value = 0; value <= left.top; value += left.step) {
    const double y =
        kPlotBottom - static_cast<double>(value) / static_cast<double>(left.top) * kPlotHeight;
    std::string figure;
    appendInteger(figure, value);
    // The id goes to the top figure alone, so it stays unique in the document. The 4 units down
    // centre the figure on its tick.
    appendText(out, kPlotLeft - 8, y + 4, "end", value == left.top ? "id=\"y-max\"" : "", figure);
  }
  for (long long value = 0; value <= right.top; value += right.step) {
    const double y =
        kPlotBottom - static_cast<double>(value) / static_cast<double>(right.top) * kPlotHeight;
    std::string figure;
    appendInteger(figure, value);
    appendText(out, kPlotRight + 8, y + 4, "start", value == right.top ? "id=\"y2-max\"" : "",
               figure);
  }
  out += "</g>\n";
  // (72 + 420) / 2 = 246, a whole number, so the conversion to int in the rotation loses nothing
  // and each text turns about its own anchor.
  const double middle = (kPlotTop + kPlotBottom) / 2;
  appendText(out, 22, middle, "middle",
             "font-size=\"12\" transform=\"rotate(-90 22 " + std::to_string(int(middle)) + ")\"",
             "QSOs per hour");
  appendText(out, 942, middle, "middle",
             "font-size=\"12\" transform=\"rotate(90 942 " + std::to_string(int(middle)) + ")\"",
             "Cumulative QSOs");
}

}  // namespace

// A band outside 1 to 8 gets the black of entry 0 instead of an index out of range.
std::string_view bandColour(int band) {
  return band >= 1 && band <= 8 ? kBands[band].colour : kBands[0].colour;
}

std::string_view bandLabel(int band) {
  return band >= 1 && band <= 8 ? kBands[band].label : std::string_view();
}

// Copies well-formed UTF-8, escapes the characters that are markup and puts U+FFFD for what XML
// can't hold, so that the result stays well-formed whatever bytes come in.
void appendXmlText(std::string& out, std::string_view utf8) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      switch (lead) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        default:
          // Below 0x20, XML 1.0 allows no characters but tab, LF and CR, not even as references.
          if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') {
            out += kReplacement;
          } else {
            out += static_cast<char>(lead);
          }
      }
      ++i;
      continue;
    }
    // A well-formed sequence of 2 to 4 bytes for a character XML allows.
    const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    bool good = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    char32_t code = 0;
    if (good) {
      // The lead byte gives its low 5, 4 or 3 bits and each further byte 6: E2 80 94 gives 2, 0
      // and 14 hex, which make U+2014.
      code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
      for (int k = 1; k < length && good; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
        good = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
      }
    }
    // Refuses code points written in more bytes than they need (two-byte ones are ruled out by the
    // lead starting at C2), surrogates, values past U+10FFFF and the two that XML forbids.
    good = good && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
           code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE &&
           code != 0xFFFF;
    if (good) {
      out.append(utf8.substr(i, static_cast<std::size_t>(length)));
      i += static_cast<std::size_t>(length);
    } else {
      out += kReplacement;
      // Moves on one byte, not the claimed length, so that a good character right after a broken
      // one is kept. E2 80 without its third byte gives two replacements.
      ++i;
    }
  }
}

namespace {

// The QSOs of a band in an hour's bar: all of them, or by mode the CW
// (mode 0) or phone (mode 1) ones.
int barQsos(const RateChartInput& input, const RateChartHour& hour, int band, int mode) {
  // Clamping keeps the two modes adding up to the band's count: with 10 QSOs and 12 marked as
  // phone, phone is 10 and CW 0. Negative counts become 0. Without byMode, mode is ignored.
  const int qsos = std::max(0, hour.qsosByBand[band]);
  if (!input.byMode) return qsos;
  const int phone = std::clamp(hour.phoneByBand[band], 0, qsos);
  return mode == 0 ? qsos - phone : phone;
}

int barsPerHour(const RateChartInput& input) { return input.byMode ? 2 : 1; }

// The bars' totals: all QSOs, the fullest bar's, the bands worked.
struct ChartTotals {
  long long total = 0;
  long long busiest = 0;
  std::vector<int> bandsWorked;
};

ChartTotals chartTotals(const RateChartInput& input) {
  ChartTotals totals;
  BandCounts bandTotals{};
  for (const RateChartHour& hour : input.hours) {
    for (int mode = 0; mode < barsPerHour(input); ++mode) {
      long long barTotal = 0;
      for (int band = 1; band <= 8; ++band) {
        const int qsos = barQsos(input, hour, band, mode);
        barTotal += qsos;
        bandTotals[band] += qsos;
      }
      totals.total += barTotal;
      // By mode the fullest bar counts, not the fullest hour: 30 CW and 20 phone QSOs in one hour
      // give 30, and the left scale is made for that.
      totals.busiest = std::max(totals.busiest, barTotal);
    }
  }
  for (int band = 1; band <= 8; ++band) {
    if (bandTotals[band] > 0) totals.bandsWorked.push_back(band);
  }
  return totals;
}

void appendChartStart(std::string& out, const RateChartInput& input, const std::string& title) {
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"960\" height=\"540\" "
      "viewBox=\"0 0 960 540\" font-family=\"sans-serif\">\n<title>";
  appendXmlText(out, title.empty() ? std::string_view("Rate chart") : std::string_view(title));
  out +=
      "</title>\n<desc>QSOs per contest hour stacked by band (left axis), the cumulative "
      "total as a line (right axis), off periods shaded.</desc>\n";
  appendPatterns(out);
  out += "<rect x=\"0\" y=\"0\" width=\"960\" height=\"540\" fill=\"#FFFFFF\"/>\n";
  appendText(out, kChartWidth / 2.0, 34, "middle",
             "id=\"title\" font-size=\"20\" font-weight=\"bold\"", title);
  if (input.byMode) {
    appendText(out, kChartWidth / 2.0, 56, "middle", "id=\"mode-key\" font-size=\"12\"",
               "Each hour: CW (left bar) and phone (right bar)");
  }
}

void appendOffPeriods(std::string& out, const RateChartInput& input, double slot) {
  if (input.offPeriods.empty()) return;
  const double hourCount = static_cast<double>(input.hours.size());
  out += "<g id=\"off-periods\" fill=\"";
  out += kOffColour;
  out += "\">\n";
  for (const ChartOffPeriod& off : input.offPeriods) {
    // Clamped to the hours charted; a period wholly outside, or ending before it starts, shrinks
    // to nothing and is skipped, as a negative width is an error in SVG.
    const double from = std::clamp(off.fromHour, 0.0, hourCount);
    const double to = std::clamp(off.toHour, 0.0, hourCount);
    if (to <= from) continue;
    appendRect(out, kPlotLeft + from * slot, kPlotTop, (to - from) * slot, kPlotHeight, "");
  }
  out += "</g>\n";
}

void appendBars(std::string& out, const RateChartInput& input, double slot, double unit) {
  const std::vector<RateChartHour>& hours = input.hours;
  out += "<g id=\"bars\">\n";
  // With 48 hours a bar is 0.8 x 16.875 = 13.5 wide; by mode each takes 6.25 and the phone bar
  // starts 7.25 in, which leaves 1 unit between them.
  const double barWidth = slot * kBarShare;
  // By mode, the CW bar takes the left half of the hour's bar, the phone
  // bar the right half, a hair apart.
  const double modeWidth = input.byMode ? barWidth / 2 - 0.5 : barWidth;
  for (std::size_t i = 0; i < hours.size(); ++i) {
    for (int mode = 0; mode < barsPerHour(input); ++mode) {
      const double x = kPlotLeft + static_cast<double>(i) * slot + (slot - barWidth) / 2 +
                       (mode == 1 ? barWidth / 2 + 0.5 : 0);
      long long below = 0;
      for (int band = 1; band <= 8; ++band) {
        const int qsos = barQsos(input, hours[i], band, mode);
        if (qsos == 0) continue;
        // Each edge from the running count, so the stack never drifts from
        // the bar's total.
        const double bottom = kPlotBottom - static_cast<double>(below) * unit;
        const double top = kPlotBottom - static_cast<double>(below + qsos) * unit;
        // The id names contest hour, band and, by mode, the mode, as in bar-3-5-cw; it is unique,
        // since each combination comes up once.
        std::string rest = "id=\"bar-";
        appendInteger(rest, static_cast<long long>(i + 1));
        rest += '-';
        appendInteger(rest, band);
        if (input.byMode) rest += mode == 0 ? "-cw" : "-phone";
        rest += "\" ";
        rest += bandFill(band);
        appendRect(out, x, top, modeWidth, bottom - top, rest);
        below += qsos;
      }
    }
  }
  out += "</g>\n";
}

void appendCumulativeLine(std::string& out, const RateChartInput& input, double slot,
                          double rightUnit) {
  out += "<polyline id=\"cumulative\" fill=\"none\" stroke=\"";
  out += kLineColour;
  out += "\" stroke-width=\"2.2\" stroke-linejoin=\"round\" points=\"";
  long long cumulative = 0;
  // The line starts at 0 at the left edge and takes a point at the end of each slot, when the
  // hour's QSOs are all made. The last point is the total, which the right scale was made to hold.
  appendNumber(out, kPlotLeft);
  out += ',';
  appendNumber(out, kPlotBottom);
  for (std::size_t i = 0; i < input.hours.size(); ++i) {
    for (int mode = 0; mode < barsPerHour(input); ++mode) {
      for (int band = 1; band <= 8; ++band)
        cumulative += barQsos(input, input.hours[i], band, mode);
    }
    out += ' ';
    appendNumber(out, kPlotLeft + static_cast<double>(i + 1) * slot);
    out += ',';
    appendNumber(out, kPlotBottom - static_cast<double>(cumulative) * rightUnit);
  }
  out += "\"/>\n";
}

}  // namespace

std::string writeRateChart(const RateChartInput& input) {
  const std::string title = titleText(input);
  const std::vector<RateChartHour>& hours = input.hours;
  const ChartTotals totals = chartTotals(input);

  std::string out;
  out.reserve(24000 + hours.size() * 400);
  appendChartStart(out, input, title);
  const double slot = hours.empty() ? kPlotWidth : kPlotWidth / static_cast<double>(hours.size());

  // Without QSOs there is nothing to scale: the frame, the hour axis if there are hours, and a
  // notice are all that is drawn under the title.
  if (totals.total == 0) {
    out += "<g id=\"axes\" stroke=\"#000000\" stroke-width=\"1\" fill=\"none\">\n";
    appendRect(out, kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight, "id=\"plot\"");
    out += "</g>\n";
    if (!hours.empty()) appendHourAxis(out, hours, slot);
    appendText(out, kChartWidth / 2.0, (kPlotTop + kPlotBottom) / 2 + 10, "middle",
               "id=\"no-qsos\" font-size=\"28\" fill=\"#555555\"", "no QSOs");
    out += "</svg>\n";
    return out;
  }

  const Scale left = scaleFor(totals.busiest);
  const Scale right = matchingScale(left, totals.total);
  // Units of height for one QSO: a top of 40 gives 348 / 40 = 8.7, so a bar of 37 is 321.9 high.
  const double unit = kPlotHeight / static_cast<double>(left.top);
  const double rightUnit = kPlotHeight / static_cast<double>(right.top);
  appendOffPeriods(out, input, slot);
  appendLeftAxis(out, left, unit);
  appendBars(out, input, slot, unit);
  appendCumulativeLine(out, input, slot, rightUnit);
  appendAxisFigures(out, left, right);
  appendHourAxis(out, hours, slot);
  appendLegend(out, totals.bandsWorked, !input.offPeriods.empty());
  out += "</svg>\n";
  return out;
}

}  // namespace korval
