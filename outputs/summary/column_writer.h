#pragma once

// The text writer of the summary sheet and the hourly breakdown.
//
// Both files are laid out in fixed columns, 1-based, with lines ending in
// CR LF. A ColumnWriter keeps the column the next character lands in and
// knows the handful of number renderings the forms use:
//
//   plain figure        "25"    the digits alone
//   signed figure       " 25"   a sign position (blank, or "-"), then digits
//   printed figure      " 25 "  the signed figure and one trailing blank
//   right-aligned (w)   "  25"  blanks in front to fill w columns
//   picture "##"        "25"    whole number in 2 columns
//   picture "#.##"      "2.50"  two decimals in 4 columns
//   picture "#,###,###" "   25"  grouped by thousands in 9 columns
//
// A figure never loses a digit: a right-aligned figure wider than its
// columns is written whole (no blanks in front), and a picture too narrow for
// its value writes "%" followed by the whole value. What follows such a wide
// field is placed with moveToColumn, which starts a new line when the field
// has already run past the column asked for.
//
// Rounding in the pictures is to the nearest, an exact half away from zero
// (1.125 in "#.##" gives 1.13, 2.5 in "##" gives 3). "#.##" is exact for
// values that come from single precision, as every points-per-QSO figure
// does: the float is widened to double without loss and scaled by 100 in
// extended precision, so only the true value decides the rounding.

#include <cstdint>
#include <string>
#include <string_view>

#include "log/text/number_text.h"

namespace korval {

/// The value formatted by one of the pictures "##", "#.##", "#,###,###";
/// any other picture throws std::invalid_argument.
std::string formatUsing(std::string_view picture, double value);
/// The same; with widen, a value wider than the picture is written whole
/// without the "%" (the pages of a Cabrillo or ADIF log, whose counts may
/// outgrow the columns).
std::string formatUsing(std::string_view picture, double value, bool widen);

class ColumnWriter {
 public:
  ColumnWriter() = default;

  /// The column the next character goes to; 1 at the start of a line.
  int column() const { return column_; }
  const std::string& text() const { return text_; }
  /// Hands over the text written so far and starts afresh at column 1.
  std::string take();
  void reserve(std::size_t bytes) { text_.reserve(bytes); }

  /// Appends text; it must not hold a line end.
  void write(std::string_view text);
  /// Appends count copies of c (none when count is 0 or less).
  void writeRepeated(char c, int count);
  void writeBlanks(int count) { writeRepeated(' ', count); }
  /// Appends CR LF; the column becomes 1.
  void endLine();
  /// Pads with blanks up to column n; past n, ends the line first and then
  /// pads to n on the new line.
  void moveToColumn(int n);
  /// Appends the printed figure " 25 ".
  void writePrinted(std::int64_t value);
  /// Appends the value formatted by a picture (see formatUsing).
  void writeUsing(std::string_view picture, double value);
  /// Writes a value wider than its picture whole, without the "%".
  void widenColumns() { widen_ = true; }

 private:
  std::string text_;
  int column_ = 1;
  bool widen_ = false;
};

}  // namespace korval
