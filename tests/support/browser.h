#pragma once

// Screenshots of SVG files taken by a real browser: headless Chromium, the
// distribution's package.

#include <optional>
#include <string>
#include <vector>

#include "tests/support/png_image.h"

namespace korval::testing {

struct Screenshot {
  /// Empty when the browser could not start: then why, for the skip message.
  std::optional<PngImage> image;
  std::string whyNot;
  /// True when the browser ran but its picture is wrong or missing: a fault,
  /// not a reason to skip.
  bool failed = false;
};

/// Opens the file in headless Chromium in a window of width x height CSS
/// pixels at scale 1 and returns the screenshot. The browser is taken from
/// KORVAL_CHROMIUM, else chromium or chromium-browser in PATH.
Screenshot screenshotFile(const std::string& path, int width, int height);

/// The box of a text element as the browser lays it out, in CSS pixels.
struct TextBox {
  std::string text;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

struct TextLayout {
  /// Empty when the browser could not start or run the page: then why.
  std::optional<std::vector<TextBox>> boxes;
  std::string whyNot;
  bool failed = false;
};

/// Lays out the SVG file inline in a page in headless Chromium and returns
/// the box of every <text> element (rotated ones by their rotated extent).
TextLayout layOutSvgText(const std::string& svgPath);

}  // namespace korval::testing
