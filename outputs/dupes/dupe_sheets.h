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

/// One call of a sheet: the 10 characters of a record's callSign, held as
/// two numbers whose order is the order of the characters as unsigned bytes,
/// first character first, so the sort compares and moves them cheaply.
struct CallSlot {
  std::uint64_t leading = 0;   // characters 1-8, character 1 in the high byte
  std::uint16_t trailing = 0;  // characters 9-10

  static CallSlot fromCall(const std::array<char, 10>& callSign);
  std::array<char, 10> text() const;
  friend bool operator==(const CallSlot&, const CallSlot&) = default;
};

/// Sorts slots 1..n of callWork (element 0 unused) ascending by unsigned
/// byte, first character first; equal calls are never exchanged.
void shellSortCalls(std::vector<CallSlot>& callWork, int n);

}  // namespace korval
