#include "outputs/summary/column_writer.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace korval {
namespace {

// Rounds to the nearest whole number, an exact half away from zero, and
// brings the result into the range of a 64-bit integer (the forms never get
// near its ends; the clamp only keeps a stray value from being undefined).
std::int64_t roundToWhole(long double value) {
  if (std::isnan(value)) return 0;
  const long double rounded = std::roundl(value);
  if (rounded >= 9.2e18L) return INT64_C(9200000000000000000);
  if (rounded <= -9.2e18L) return -INT64_C(9200000000000000000);
  return static_cast<std::int64_t>(rounded);
}

// A picture result of the given width: right-aligned when it fits, otherwise
// "%" followed by the whole text.
std::string fitPicture(std::string text, std::size_t width, bool widen) {
  if (text.size() > width) return widen ? text : "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

std::string groupedByThousands(std::int64_t value) {
  const std::string digits = magnitudeDigits(value);
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) grouped += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string twoDecimals(double value) {
  // A float widened to double has at most 24 significant bits; times 100
  // (7 bits) that is at most 31 bits, so the product is exact even in double,
  // and extended precision keeps it exact for any double the forms pass.
  const std::int64_t hundredths = roundToWhole(static_cast<long double>(value) * 100.0L);
  const std::string digits = magnitudeDigits(hundredths);
  std::string text = hundredths < 0 ? "-" : "";
  if (digits.size() <= 2) {
    text += "0.";
    text += std::string(2 - digits.size(), '0') + digits;
  } else {
    text.append(digits, 0, digits.size() - 2);
    text += '.';
    text.append(digits, digits.size() - 2, 2);
  }
  return text;
}

}  // namespace

std::string formatUsing(std::string_view picture, double value) {
  return formatUsing(picture, value, false);
}

std::string formatUsing(std::string_view picture, double value, bool widen) {
  if (picture == "##") return fitPicture(plainFigure(roundToWhole(value)), 2, widen);
  if (picture == "#.##") return fitPicture(twoDecimals(value), 4, widen);
  if (picture == "#,###,###") {
    return fitPicture(groupedByThousands(roundToWhole(value)), 9, widen);
  }
  throw std::invalid_argument("unknown picture \"" + std::string(picture) + "\"");
}

std::string ColumnWriter::take() {
  column_ = 1;
  return std::exchange(text_, std::string());
}

void ColumnWriter::write(std::string_view text) {
  text_.append(text);
  column_ += static_cast<int>(text.size());
}

void ColumnWriter::writeRepeated(char c, int count) {
  if (count <= 0) return;
  text_.append(static_cast<std::size_t>(count), c);
  column_ += count;
}

void ColumnWriter::endLine() {
  text_.append("\r\n");
  column_ = 1;
}

void ColumnWriter::moveToColumn(int n) {
  if (column_ > n) endLine();
  writeBlanks(n - column_);
}

void ColumnWriter::writePrinted(std::int64_t value) { write(printedFigure(value)); }

void ColumnWriter::writeUsing(std::string_view picture, double value) {
  write(formatUsing(picture, value, widen_));
}

}  // namespace korval
