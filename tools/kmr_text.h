#pragma once

// A readable text form of KMR logs, for fixtures and samples.
//
//   # a comment; blank lines are ignored
//   header|WPXCW
//   10233|0005|3|K6AAA|1|1|W6|3
//   truncate|60
//
// "header|" is followed by the 5-character contest code (bytes 20..24 of the
// header record; shorter codes are filled with blanks). Each QSO line holds,
// separated by "|": qsoDate, qsoTime, bandModeCode, callSign, sentSerial,
// rcvdSerial, exchange, qsoPoints. Numbers are decimal (a sign allowed) and
// stored as 16-bit values. Text fields are taken exactly as written between
// the bars (leading blanks kept) and filled with blanks on the right; "\xNN"
// writes any byte and "\\" a backslash. An empty points field is a blank.
// "truncate|N" cuts the binary to N bytes (for damaged-log fixtures); it may
// only be the last line.

#include <string>
#include <string_view>

namespace korval {

/// Turns the text form into the bytes of a log file. On a malformed line
/// returns false and sets error to "line N: why".
bool kmrTextToBinary(std::string_view text, std::string& binary, std::string& error);

/// The text form of a log file's bytes (a trailing partial record is shown
/// as a truncate line).
std::string kmrBinaryToText(std::string_view binary);

}  // namespace korval
