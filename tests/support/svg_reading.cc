/*
 * Scans SVG text into a flat list of elements in document order, then answers questions on that
 * list: an element by its id, the bar rectangles, the points of a polyline. No tree is built; an
 * end tag is an entry of its own.
 */
#include "tests/support/svg_reading.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace korval::testing {

// Reads the leading number and ignores what follows, so "12px" gives 12. A missing attribute gives
// 0 and cannot be told from a real zero.
double SvgElement::number(const std::string& attribute) const {
  const auto found = attributes.find(attribute);
  return found == attributes.end() ? 0.0 : std::strtod(found->second.c_str(), nullptr);
}

std::vector<SvgElement> readSvgElements(const std::string& svg) {
  std::vector<SvgElement> elements;
  std::size_t at = 0;
  while ((at = svg.find('<', at)) != std::string::npos) {
    const std::size_t end = svg.find('>', at);
    if (end == std::string::npos) break;
    const char first = at + 1 < svg.size() ? svg[at + 1] : '\0';
    if (first == '?' || first == '!') {
      at = end + 1;
      continue;
    }
    if (first == '/') {
      // The substring starts at the slash, so "</g>" is recorded as "/g".
      elements.push_back({svg.substr(at + 1, end - at - 1), {}, {}});
      at = end + 1;
      continue;
    }
    SvgElement element;
    std::size_t i = at + 1;
    while (i < end && svg[i] != ' ' && svg[i] != '/' && svg[i] != '\n') element.name += svg[i++];
    while (i < end) {
      while (i < end && (svg[i] == ' ' || svg[i] == '\n' || svg[i] == '/')) ++i;
      const std::size_t equals = svg.find('=', i);
      // An equals sign beyond the closing bracket belongs to later text, so this tag has no more
      // attributes.
      if (equals == std::string::npos || equals > end) break;
      const std::string name = svg.substr(i, equals - i);
      // The value ends at the same kind of quote that opened it, so the other kind may stand
      // inside.
      const char quote = svg[equals + 1];
      const std::size_t close = svg.find(quote, equals + 2);
      element.attributes[name] = svg.substr(equals + 2, close - equals - 2);
      i = close + 1;
    }
    const std::size_t next = svg.find('<', end);
    element.text = svg.substr(end + 1, (next == std::string::npos ? svg.size() : next) - end - 1);
    elements.push_back(std::move(element));
    at = end + 1;
  }
  return elements;
}

std::optional<SvgElement> findById(const std::vector<SvgElement>& elements, const std::string& id) {
  for (const SvgElement& element : elements) {
    const auto found = element.attributes.find("id");
    if (found != element.attributes.end() && found->second == id) return element;
  }
  return std::nullopt;
}

std::vector<BarSegment> readBarSegments(const std::vector<SvgElement>& elements) {
  std::vector<BarSegment> bars;
  for (const SvgElement& element : elements) {
    const auto id = element.attributes.find("id");
    if (element.name != "rect" || id == element.attributes.end() ||
        id->second.rfind("bar-", 0) != 0) {
      continue;
    }
    BarSegment bar;
    int end = 0;
    // %n stores the characters read so far and does not count as a conversion, hence 2.
    // "bar-3-20-cw" gives hour 3, band 20 and end 8, where the dash before the mode is. Without a
    // mode, end is the string's size, and indexing there gives the null character.
    if (std::sscanf(id->second.c_str(), "bar-%d-%d%n", &bar.hour, &bar.band, &end) != 2) continue;
    if (id->second[static_cast<std::size_t>(end)] == '-') {
      bar.mode = id->second.substr(static_cast<std::size_t>(end) + 1);
    }
    bar.x = element.number("x");
    bar.y = element.number("y");
    bar.width = element.number("width");
    bar.height = element.number("height");
    bars.push_back(bar);
  }
  return bars;
}

std::vector<std::pair<double, double>> polylinePoints(const SvgElement& polyline) {
  std::vector<std::pair<double, double>> points;
  const auto found = polyline.attributes.find("points");
  if (found == polyline.attributes.end()) return points;
  std::istringstream in(found->second);
  // Pairs are split at whitespace, and a piece without a comma is passed over.
  for (std::string pair; in >> pair;) {
    const std::size_t comma = pair.find(',');
    if (comma == std::string::npos) continue;
    points.emplace_back(std::strtod(pair.substr(0, comma).c_str(), nullptr),
                        std::strtod(pair.substr(comma + 1).c_str(), nullptr));
  }
  return points;
}

}  // namespace korval::testing
