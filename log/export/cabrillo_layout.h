#pragma once

// The Cabrillo QSO: line of each contest as data. A line is "QSO:" and then
// its columns in order, one blank before each; a column has a width and an
// alignment, and a value wider than its column widens the line (the column
// after it moves right) rather than being cut. The writer pads each value to
// its column, the reader splits the line on blanks and takes the tokens in
// the same order, so one table serves both.
//
// Every contest starts alike: frequency (the band edge in kHz, right-aligned
// in columns 6-10), mode (CW or PH, 12-13), date (yyyy-mm-dd, 15-24) and time
// (hhmm, 26-29). Then the sent and the received exchange of the contest:
// the same number of columns each, its call first.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace korval {

enum class QsoField {
  kFrequency,
  kMode,
  kDate,
  kTime,
  kOwnCall,
  kSentRst,
  kSentSerial,
  kSentPrecedence,
  kSentCheck,
  kSentSection,
  kSentQth,
  kCall,
  kRcvdRst,
  kRcvdSerial,
  kRcvdPrecedence,
  kRcvdCheck,
  kRcvdSection,
  kRcvdQth,
};

enum class Align { kLeft, kRight };

struct QsoColumn {
  QsoField field;
  int width;
  Align align = Align::kLeft;
};

/// The field's name in messages ("received serial").
std::string_view fieldName(QsoField field);

inline constexpr std::array kWpxQsoLine = {
    QsoColumn{QsoField::kFrequency, 5, Align::kRight},
    QsoColumn{QsoField::kMode, 2},
    QsoColumn{QsoField::kDate, 10},
    QsoColumn{QsoField::kTime, 4},
    QsoColumn{QsoField::kOwnCall, 13},
    QsoColumn{QsoField::kSentRst, 3},
    QsoColumn{QsoField::kSentSerial, 6},
    QsoColumn{QsoField::kCall, 13},
    QsoColumn{QsoField::kRcvdRst, 3},
    QsoColumn{QsoField::kRcvdSerial, 6},
};

inline constexpr std::array kSweepstakesQsoLine = {
    QsoColumn{QsoField::kFrequency, 5, Align::kRight},
    QsoColumn{QsoField::kMode, 2},
    QsoColumn{QsoField::kDate, 10},
    QsoColumn{QsoField::kTime, 4},
    QsoColumn{QsoField::kOwnCall, 10},
    QsoColumn{QsoField::kSentSerial, 4, Align::kRight},
    QsoColumn{QsoField::kSentPrecedence, 1},
    QsoColumn{QsoField::kSentCheck, 2},
    QsoColumn{QsoField::kSentSection, 3},
    QsoColumn{QsoField::kCall, 10},
    QsoColumn{QsoField::kRcvdSerial, 4, Align::kRight},
    QsoColumn{QsoField::kRcvdPrecedence, 1},
    QsoColumn{QsoField::kRcvdCheck, 2},
    QsoColumn{QsoField::kRcvdSection, 3},
};

inline constexpr std::array kPartyQsoLine = {
    QsoColumn{QsoField::kFrequency, 5, Align::kRight},
    QsoColumn{QsoField::kMode, 2},
    QsoColumn{QsoField::kDate, 10},
    QsoColumn{QsoField::kTime, 4},
    QsoColumn{QsoField::kOwnCall, 12},
    QsoColumn{QsoField::kSentSerial, 4, Align::kRight},
    QsoColumn{QsoField::kSentQth, 4},
    QsoColumn{QsoField::kCall, 12},
    QsoColumn{QsoField::kRcvdSerial, 4, Align::kRight},
    QsoColumn{QsoField::kRcvdQth, 4},
};

using QsoLineLayout = std::span<const QsoColumn>;

/// Appends a value padded to its column: a blank first, then the value
/// left- or right-aligned in the width; a wider value is written whole.
void appendColumn(std::string& line, std::string_view value, const QsoColumn& column);

}  // namespace korval
