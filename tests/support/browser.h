#pragma once

// Screenshots of SVG files taken by a real browser: headless Chromium, the
// distribution's package.

#include <optional>
#include <string>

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

}  // namespace korval::testing
