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

struct BandStyle {
  std::string_view colour;
  std::string_view label;
  // Hatching drawn over the colour in an 8 x 8 tile; empty for plain.
  std::string_view hatch;
};

// Colours that colour-blind readers tell apart; the hatching tells them
// apart in grey. Every colour has hue, so no mix of the black line, grey
// grid and white paper can pass for a band.
constexpr std::array<BandStyle, 9> kBands{{
    {"#000000", "", ""},
    {"#E69F00", "10 m", ""},
    {"#56B4E9", "15 m", R"(<path d="M-2,2L2,-2M0,8L8,0M6,10L10,6"/>)"},
    {"#009E73", "20 m", R"(<path d="M0,4H8"/>)"},
    {"#F0E442", "40 m", R"(<path d="M-2,6L2,10M0,0L8,8M6,-2L10,2"/>)"},
    {"#0072B2", "80 m", R"(<path d="M4,0V8"/>)"},
    {"#D55E00", "160 m", R"(<path d="M0,4H8M4,0V8"/>)"},
    {"#CC79A7", "6 m", R"(<circle cx="4" cy="4" r="1.4" stroke="none" fill="#000000"/>)"},
    {"#882255", "2 m", R"(<path d="M0,0L8,8M8,0L0,8"/>)"},
}};

constexpr std::string_view kOffColour = "#EBEBEB";
constexpr std::string_view kGridColour = "#DDDDDD";
constexpr std::string_view kLineColour = "#000000";

constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Coordinates with at most two decimals, no trailing zeros, never "-0".
void appendNumber(std::string& out, double value) {
  double rounded = std::round(value * 100.0) / 100.0;
  if (rounded == 0.0) rounded = 0.0;
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 2);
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

Scale scaleFor(long long largest) {
  Scale scale;
  for (long long power = 1;; power *= 10) {
    for (const long long factor : {1, 2, 5}) {
      scale.step = factor * power;
      if (scale.step * 5 >= largest) {
        scale.top = std::max<long long>(1, (largest + scale.step - 1) / scale.step) * scale.step;
        return scale;
      }
    }
  }
}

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

std::string bandFill(int band) {
  std::string fill = "fill=\"url(#band-";
  appendInteger(fill, band);
  fill += ") ";
  fill += kBands[band].colour;
  fill += '"';
  return fill;
}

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

// The width of a date label in bold 11-unit sans-serif, a little generous.
double estimatedWidth(std::string_view text) { return static_cast<double>(text.size()) * 7.0; }

void appendPatterns(std::string& out) {
  out += "<defs>\n";
  for (int band = 1; band <= 8; ++band) {
    out += "<pattern id=\"band-";
    appendInteger(out, band);
    out += "\" patternUnits=\"userSpaceOnUse\" width=\"8\" height=\"8\">";
    out += "<rect width=\"8\" height=\"8\" fill=\"";
    out += kBands[band].colour;
    out += "\"/>";
    if (!kBands[band].hatch.empty()) {
      out += "<g stroke=\"#000000\" stroke-opacity=\"0.55\" stroke-width=\"1.2\">";
      out += kBands[band].hatch;
      out += "</g>";
    }
    out += "</pattern>\n";
  }
  out += "</defs>\n";
}

void appendHourAxis(std::string& out, const std::vector<RateChartHour>& hours, double slot) {
  out += "<g id=\"hour-axis\" stroke=\"#000000\" stroke-width=\"1\">\n";
  const bool dated = !hours.empty() && hours.front().dated;
  const auto isMajor = [&](std::size_t i) {
    return dated ? hours[i].start.hour % 6 == 0 : i % 6 == 0;
  };
  for (std::size_t i = 0; i <= hours.size(); ++i) {
    const double x = kPlotLeft + static_cast<double>(i) * slot;
    const bool major = i < hours.size() && isMajor(i);
    appendLine(out, x, kPlotBottom, x, kPlotBottom + (major ? 6 : 3));
  }
  out += "</g>\n<g id=\"hour-labels\" font-size=\"11\" fill=\"#000000\">\n";
  for (std::size_t i = 0; i < hours.size(); ++i) {
    const UtcHour& start = hours[i].start;
    const double x = kPlotLeft + static_cast<double>(i) * slot;
    if (!dated) {
      if (isMajor(i)) {
        std::string label;
        appendInteger(label, static_cast<long long>(i + 1));
        appendText(out, x, kPlotBottom + 18, "middle", "", label);
      }
      continue;
    }
    if (isMajor(i)) {
      std::string label;
      appendTwoDigits(label, start.hour);
      appendText(out, x, kPlotBottom + 18, "middle", "", label);
    }
    // Each UTC day's date starts under its first hour. A first day that
    // begins in mid-day may be too short for its date: then it gets the
    // date without the year, or none.
    if (i == 0 || start.hour == 0) {
      std::string date = dateText(start, true);
      if (start.hour != 0) {
        const double room = static_cast<double>(24 - start.hour) * slot - 6;
        if (estimatedWidth(date) > room) date = dateText(start, false);
        if (estimatedWidth(date) > room) continue;
      }
      appendText(out, x + 2, kPlotBottom + 33, "start", "font-weight=\"bold\"", date);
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
  const double middle = (kPlotTop + kPlotBottom) / 2;
  appendText(out, 22, middle, "middle",
             "font-size=\"12\" transform=\"rotate(-90 22 " + std::to_string(int(middle)) + ")\"",
             "QSOs per hour");
  appendText(out, 942, middle, "middle",
             "font-size=\"12\" transform=\"rotate(90 942 " + std::to_string(int(middle)) + ")\"",
             "Cumulative QSOs");
}

}  // namespace

std::string_view bandColour(int band) {
  return band >= 1 && band <= 8 ? kBands[band].colour : kBands[0].colour;
}

std::string_view bandLabel(int band) {
  return band >= 1 && band <= 8 ? kBands[band].label : std::string_view();
}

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
      code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
      for (int k = 1; k < length && good; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
        good = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
      }
    }
    good = good && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
           code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE &&
           code != 0xFFFF;
    if (good) {
      out.append(utf8.substr(i, static_cast<std::size_t>(length)));
      i += static_cast<std::size_t>(length);
    } else {
      out += kReplacement;
      ++i;
    }
  }
}

namespace {

// The hours' totals: all QSOs, the busiest hour's, the bands worked.
struct ChartTotals {
  long long total = 0;
  long long busiest = 0;
  std::vector<int> bandsWorked;
};

ChartTotals chartTotals(const std::vector<RateChartHour>& hours) {
  ChartTotals totals;
  BandCounts bandTotals{};
  for (const RateChartHour& hour : hours) {
    long long hourTotal = 0;
    for (int band = 1; band <= 8; ++band) {
      const int qsos = std::max(0, hour.qsosByBand[band]);
      hourTotal += qsos;
      bandTotals[band] += qsos;
    }
    totals.total += hourTotal;
    totals.busiest = std::max(totals.busiest, hourTotal);
  }
  for (int band = 1; band <= 8; ++band) {
    if (bandTotals[band] > 0) totals.bandsWorked.push_back(band);
  }
  return totals;
}

void appendChartStart(std::string& out, const std::string& title) {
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
}

void appendOffPeriods(std::string& out, const std::vector<ChartOffPeriod>& offPeriods,
                      double hourCount, double slot) {
  if (offPeriods.empty()) return;
  out += "<g id=\"off-periods\" fill=\"";
  out += kOffColour;
  out += "\">\n";
  for (const ChartOffPeriod& off : offPeriods) {
    const double from = std::clamp(off.fromHour, 0.0, hourCount);
    const double to = std::clamp(off.toHour, 0.0, hourCount);
    if (to <= from) continue;
    appendRect(out, kPlotLeft + from * slot, kPlotTop, (to - from) * slot, kPlotHeight, "");
  }
  out += "</g>\n";
}

void appendBars(std::string& out, const std::vector<RateChartHour>& hours, double slot,
                double unit) {
  out += "<g id=\"bars\">\n";
  const double barWidth = slot * kBarShare;
  for (std::size_t i = 0; i < hours.size(); ++i) {
    const double x = kPlotLeft + static_cast<double>(i) * slot + (slot - barWidth) / 2;
    long long below = 0;
    for (int band = 1; band <= 8; ++band) {
      const int qsos = std::max(0, hours[i].qsosByBand[band]);
      if (qsos == 0) continue;
      // Each edge from the running count, so the stack never drifts from
      // the hour's total.
      const double bottom = kPlotBottom - static_cast<double>(below) * unit;
      const double top = kPlotBottom - static_cast<double>(below + qsos) * unit;
      std::string rest = "id=\"bar-";
      appendInteger(rest, static_cast<long long>(i + 1));
      rest += '-';
      appendInteger(rest, band);
      rest += "\" ";
      rest += bandFill(band);
      appendRect(out, x, top, barWidth, bottom - top, rest);
      below += qsos;
    }
  }
  out += "</g>\n";
}

void appendCumulativeLine(std::string& out, const std::vector<RateChartHour>& hours, double slot,
                          double rightUnit) {
  out += "<polyline id=\"cumulative\" fill=\"none\" stroke=\"";
  out += kLineColour;
  out += "\" stroke-width=\"2.2\" stroke-linejoin=\"round\" points=\"";
  long long cumulative = 0;
  appendNumber(out, kPlotLeft);
  out += ',';
  appendNumber(out, kPlotBottom);
  for (std::size_t i = 0; i < hours.size(); ++i) {
    for (int band = 1; band <= 8; ++band) cumulative += std::max(0, hours[i].qsosByBand[band]);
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
  const ChartTotals totals = chartTotals(hours);

  std::string out;
  out.reserve(24000 + hours.size() * 400);
  appendChartStart(out, title);
  const double slot = hours.empty() ? kPlotWidth : kPlotWidth / static_cast<double>(hours.size());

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
  const Scale right = scaleFor(totals.total);
  const double unit = kPlotHeight / static_cast<double>(left.top);
  const double rightUnit = kPlotHeight / static_cast<double>(right.top);
  appendOffPeriods(out, input.offPeriods, static_cast<double>(hours.size()), slot);
  appendLeftAxis(out, left, unit);
  appendBars(out, hours, slot, unit);
  appendCumulativeLine(out, hours, slot, rightUnit);
  appendAxisFigures(out, left, right);
  appendHourAxis(out, hours, slot);
  appendLegend(out, totals.bandsWorked, !input.offPeriods.empty());
  out += "</svg>\n";
  return out;
}

}  // namespace korval
