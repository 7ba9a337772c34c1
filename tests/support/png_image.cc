/*
 * Decodes a PNG held in memory into opaque RGB bytes, so that tests can compare single pixels with
 * expected colours. Decoding walks the chunks for the header and the compressed data, inflates
 * that data in one go, undoes the row filters and finally blends any transparency onto white. The
 * colour helpers parse a chart's hex notation and compare two colours within a tolerance.
 */
#include "tests/support/png_image.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace korval::testing {
namespace {

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
  // Going through unsigned char prevents sign extension of bytes from 0x80 up. Bytes 00 00 03 C0
  // give 3 * 256 + 192 = 960. The caller makes sure that four bytes are there.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c =
// 12 the estimate is 18, the distances are 8, 2 and 6, and b is returned.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

Rgb PngImage::at(int x, int y) const {
  // Pixels lie row by row, three bytes each: in an image 960 wide, (2, 1) starts at (960 + 2) * 3
  // = 2886. The caller keeps x and y inside the image.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::optional<PngImage> decodePng(const std::string& bytes, std::string& error) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1A\n", 8);
  if (bytes.size() < 8 || std::string_view(bytes).substr(0, 8) != kSignature) {
    error = "not a PNG file";
    return std::nullopt;
  }
  PngImage image;
  int colourType = -1;
  std::string compressed;
  std::size_t at = 8;
  // Each chunk has 12 bytes around its data: length, type and checksum. One that claims more bytes
  // than remain ends the walk.
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = bigEndian32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) break;
    const std::size_t data = at + 8;
    if (type == "IHDR") {
      image.width = static_cast<int>(bigEndian32(bytes, data));
      image.height = static_cast<int>(bigEndian32(bytes, data + 4));
      const int depth = static_cast<unsigned char>(bytes[data + 8]);
      colourType = static_cast<unsigned char>(bytes[data + 9]);
      const int interlace = static_cast<unsigned char>(bytes[data + 12]);
      if (depth != 8 || interlace != 0 ||
          (colourType != 0 && colourType != 2 && colourType != 4 && colourType != 6)) {
        error = "PNG kind not read here (depth, palette or interlace)";
        return std::nullopt;
      }
    } else if (type == "IDAT") {
      // The image data may be split over several chunks that form a single zlib stream, so they
      // are joined before inflating.
      compressed.append(bytes, data, length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  // The colour type is still -1 when no header chunk was seen.
  if (colourType < 0 || image.width <= 0 || image.height <= 0) {
    error = "PNG without a header";
    return std::nullopt;
  }
  const int channels = colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 4 ? 2 : 4;
  const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
  // Every row is preceded by one filter byte. At 960 x 540 with four channels that makes 3841 *
  // 540 = 2074140 bytes, and the inflated data must have exactly this size.
  std::string raw((stride + 1) * static_cast<std::size_t>(image.height), '\0');
  uLongf rawLength = static_cast<uLongf>(raw.size());
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLength,
                 reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      rawLength != raw.size()) {
    error = "PNG image data does not inflate to its size";
    return std::nullopt;
  }

  std::vector<std::uint8_t> samples(stride * static_cast<std::size_t>(image.height));
  // Rows go top to bottom and bytes left to right, because the predictors read samples that are
  // already restored.
  for (int y = 0; y < image.height; ++y) {
    const auto filter = static_cast<unsigned char>(raw[static_cast<std::size_t>(y) * (stride + 1)]);
    const char* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1) + 1;
    std::uint8_t* row = samples.data() + static_cast<std::size_t>(y) * stride;
    const std::uint8_t* above = y > 0 ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel of the previous pixel, hence the step of channels
      // bytes; neighbours outside the image count as 0.
      const int left = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
      const int up = above ? above[i] : 0;
      const int upLeft = above && i >= static_cast<std::size_t>(channels) ? above[i - channels] : 0;
      int predictor = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predictor = left;
          break;
        case 2:
          predictor = up;
          break;
        case 3:
          predictor = (left + up) / 2;
          break;
        case 4:
          predictor = paeth(left, up, upLeft);
          break;
        default:
          error = "PNG row with an unknown filter";
          return std::nullopt;
      }
      // The sum wraps modulo 256 as the format requires: 250 + 10 is stored as 4.
      row[i] = static_cast<std::uint8_t>(static_cast<unsigned char>(line[i]) + predictor);
    }
  }

  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  for (std::size_t p = 0; p < static_cast<std::size_t>(image.width) * image.height; ++p) {
    const std::uint8_t* s = samples.data() + p * channels;
    std::array<int, 3> colour{};
    int alpha = 255;
    if (channels <= 2) {
      colour = {s[0], s[0], s[0]};
      if (channels == 2) alpha = s[1];
    } else {
      colour = {s[0], s[1], s[2]};
      if (channels == 4) alpha = s[3];
    }
    for (int c = 0; c < 3; ++c) {
      // Blends over a white background: a channel of 200 with alpha 51 gives (10200 + 52020) / 255
      // = 244.
      image.rgb[p * 3 + c] =
          static_cast<std::uint8_t>((colour[c] * alpha + 255 * (255 - alpha)) / 255);
    }
  }
  return image;
}

Rgb parseHexColour(const std::string& hex) {
  const auto channel = [&](std::size_t at) {
    return static_cast<int>(std::strtol(hex.substr(at, 2).c_str(), nullptr, 16));
  };
  // Anything but # and six more characters gives a default Rgb; the check also keeps substr within
  // the string. "#1F77B4" becomes 31, 119, 180.
  if (hex.size() != 7 || hex[0] != '#') return {};
  return {channel(1), channel(3), channel(5)};
}

// The tolerance is inclusive and applies to each channel separately: with 3, 100 matches 103 but
// not 104.
bool nearColour(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

}  // namespace korval::testing
