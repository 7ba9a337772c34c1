#pragma once

// Reads the PNG files a browser's screenshot gives: 8 bits per sample, grey,
// grey with alpha, RGB or RGBA, not interlaced.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korval::testing {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

struct PngImage {
  int width = 0;
  int height = 0;
  /// Row by row, three samples a pixel; alpha is laid over white.
  std::vector<std::uint8_t> rgb;

  Rgb at(int x, int y) const;
};

/// The image of a PNG file's bytes; nullopt with the reason in error when the
/// bytes are not a PNG this reader knows.
std::optional<PngImage> decodePng(const std::string& bytes, std::string& error);

/// "#RRGGBB" as a colour.
Rgb parseHexColour(const std::string& hex);

/// True when every channel is within tolerance.
bool nearColour(Rgb a, Rgb b, int tolerance);

}  // namespace korval::testing
