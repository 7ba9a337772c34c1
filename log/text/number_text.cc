#include "log/text/number_text.h"

namespace korval {

std::string magnitudeDigits(std::int64_t value) {
  // Negating the smallest int64 would overflow; the figures of the forms
  // never come close, but its digits are spelt by way of unsigned.
  const std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
  return std::to_string(magnitude);
}

std::string plainFigure(std::int64_t value) {
  std::string text = magnitudeDigits(value);
  if (value < 0) text.insert(text.begin(), '-');
  return text;
}

std::string signedFigure(std::int64_t value) {
  std::string text = magnitudeDigits(value);
  text.insert(text.begin(), value < 0 ? '-' : ' ');
  return text;
}

std::string printedFigure(std::int64_t value) {
  std::string text = signedFigure(value);
  text += ' ';
  return text;
}

std::string rightAligned(std::int64_t value, int width) {
  std::string text;
  appendRightAligned(text, value, width);
  return text;
}

void appendRightAligned(std::string& out, std::int64_t value, int width) {
  const std::string digits = plainFigure(value);
  const auto columns = static_cast<std::size_t>(width < 0 ? 0 : width);
  if (digits.size() < columns) out.append(columns - digits.size(), ' ');
  out += digits;
}

}  // namespace korval
