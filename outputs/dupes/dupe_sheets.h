#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "log/qso/contest_log.h"

namespace korval {

/// The dupe sheets of the loaded log: one sorted call sheet per band-mode code
/// with QSOs (".10C" .. ".2mS") and the ".PFX" prefix sheet for the QSO party
/// and WPX, the single ".DUP" sheet for Sweepstakes. Reports each sheet as
/// a progress step ("Processing 20 CW").
OutputFiles buildDupeSheets(const Context& context, Progress& progress);

/// The extension of the call sheet of a band-mode code 1..16, e.g. ".16S".
std::string dupeSheetExtension(BandModeCode code);

/// One call of a sheet: the 13 characters of a QSO's call (a record's ten
/// characters and three blanks, or a longer call of a Cabrillo or ADIF log),
/// held as two numbers whose order is the order of the characters as
/// unsigned bytes, first character first, so the sort compares and moves
/// them cheaply.
struct CallSlot {
  std::uint64_t leading = 0;   // characters 1-8, character 1 in the high byte
  std::uint64_t trailing = 0;  // characters 9-13 in the high five bytes

  static CallSlot fromCall(const std::array<char, kLongestCall>& call);
  std::array<char, kLongestCall> text() const;
  friend bool operator==(const CallSlot&, const CallSlot&) = default;
};

/// Sorts slots 1..n of callWork (element 0 unused) ascending by unsigned
/// byte, first character first. A slot is the whole call, so equal slots are
/// the same bytes and their order cannot show in a sheet.
void sortCalls(std::vector<CallSlot>& callWork, int n);

}  // namespace korval
