#pragma once

// The Cabrillo 3.0 log, LOGID.LOG, for the contest's sponsor:
//   START-OF-LOG: 3.0
//   CREATED-BY, CONTEST, CALLSIGN, CLAIMED-SCORE, CATEGORY-MODE,
//   CATEGORY-BAND, LOCATION (each from the log unless the profile gives it),
//   then the profile's other header lines in its order;
//   one QSO: line per QSO in time order, dupes included (the sponsors score
//   them zero), laid out by the contest's row (cabrillo_layout.h); QSOs of
//   the same minute keep their log order, and the sponsors' checkers refuse
//   a log whose QSO lines go back in time;
//   a QSO on a band the contest does not have as X-QSO:, which the robots
//   skip;
//   END-OF-LOG:
// CR LF after every line, ASCII only, no OFFTIME (the sponsors compute it).

#include <string>
#include <string_view>
#include <vector>

#include "log/export/export_fields.h"
#include "log/export/station_profile.h"
#include "log/qso/context.h"

namespace korval {

/// What the file says of a QSO that the step names on standard error: a
/// line written as X-QSO: and the QSO's warnings.
struct CabrilloQsoNote {
  int line = 0;
  int number = 0;
  std::string text;
};

struct CabrilloOutput {
  std::string bytes;
  /// The notes of the QSOs, in the order of their lines.
  std::vector<CabrilloQsoNote> notes;
  /// How many QSOs had to leave their place in the log for the lines to be
  /// in time order (the fewest: those off the longest run already in order).
  std::size_t moved = 0;
};

/// Writes the file of a log whose every QSO could form a line.
CabrilloOutput writeCabrillo(const ExportLog& log, const Context& context,
                             const StationProfile& profile, std::string_view version);

/// A difference between a file read back and the log it was written from.
struct ReadBackFault {
  int line = 0;
  std::string field;
  std::string reason;
};

/// Reads bytes back with the Cabrillo reader and compares them with the
/// log's normalised QSOs and tallies: the QSO lines, and in each the call,
/// date, time, band, mode, serials and exchange; the header's contest, call
/// and claimed score. Returns every difference (none for a sound file).
std::vector<ReadBackFault> checkCabrillo(std::string_view bytes, const ExportLog& log,
                                         const Context& context, const StationProfile& profile);

}  // namespace korval
