#pragma once

// Reads back what the rate chart drew: its elements with their attributes,
// by a small tag scanner (well-formedness is xmllint's job).

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korval::testing {

struct SvgElement {
  /// The element's name; an end tag gives one more with "/" before it.
  std::string name;
  std::map<std::string, std::string> attributes;
  /// The character data up to the next tag (the text of a <text>).
  std::string text;

  double number(const std::string& attribute) const;
};

std::vector<SvgElement> readSvgElements(const std::string& svg);

/// The element with this id, if any.
std::optional<SvgElement> findById(const std::vector<SvgElement>& elements, const std::string& id);

/// A bar segment as drawn: the hour (from 1), the band and its box.
struct BarSegment {
  int hour = 0;
  int band = 0;
  /// "cw" or "phone" in a chart by mode, else empty.
  std::string mode;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

std::vector<BarSegment> readBarSegments(const std::vector<SvgElement>& elements);

/// The points of a polyline's "points" attribute.
std::vector<std::pair<double, double>> polylinePoints(const SvgElement& polyline);

}  // namespace korval::testing
