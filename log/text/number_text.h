#pragma once

// The renderings of whole numbers that the outputs and the message area
// share. None of them ever drops a digit.

#include <cstdint>
#include <string>

namespace korval {

/// The digits of the value's magnitude ("25" for -25).
std::string magnitudeDigits(std::int64_t value);
/// "25"; a negative value keeps its "-".
std::string plainFigure(std::int64_t value);
/// " 25": the sign position (a blank, "-" when negative), then the digits.
std::string signedFigure(std::int64_t value);
/// " 25 ": the signed figure followed by one blank.
std::string printedFigure(std::int64_t value);
/// The plain figure with blanks in front up to width columns; wider figures
/// are returned whole.
std::string rightAligned(std::int64_t value, int width);
/// Appends rightAligned(value, width).
void appendRightAligned(std::string& out, std::int64_t value, int width);

/// a / b rounded towards minus infinity (b != 0).
inline int floorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace korval
