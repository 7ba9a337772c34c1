#pragma once

// A strict reader of Cabrillo 3.0 files as KORVAL writes them, used to read
// every .LOG back before it is kept (and by the tests). It takes:
//   - "START-OF-LOG: 3.0" as the first line and "END-OF-LOG:" as the last;
//   - CR LF after every line, printable ASCII only;
//   - "TAG: value" header lines, the CATEGORY-... values checked against the
//     Cabrillo 3.0 lists;
//   - "QSO:" and "X-QSO:" lines, split on blanks into tokens; a layout
//     (cabrillo_layout.h) then names the tokens and checks that the line is
//     exactly its columns, padded and aligned.
// The QSO lines refer to the bytes read (no copies): keep them while using
// what was read.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "log/export/cabrillo_layout.h"
#include "log/text/line_fault.h"

namespace korval {

struct CabrilloHeaderLine {
  std::string tag;  // upper case
  std::string value;
  int line = 0;
};

struct CabrilloQsoLine {
  int line = 0;
  /// An "X-QSO:" line, which the sponsors' robots skip.
  bool isExtra = false;
  /// The text after the tag's colon, as written.
  std::string_view text;
  std::vector<std::string_view> tokens;
};

struct CabrilloFile {
  std::string version;
  std::vector<CabrilloHeaderLine> header;
  /// Every QSO line, unless a line sink took them one at a time.
  std::vector<CabrilloQsoLine> qsos;
  /// The QSO lines read and the last one's line.
  std::size_t qsoCount = 0;
  int lastQsoLine = 0;
  bool ended = false;

  /// The first header line with that tag, or null.
  const CabrilloHeaderLine* find(std::string_view tag) const;
};

/// Reads a whole file; every fault found is appended (the reader goes on
/// after one where it can).
CabrilloFile readCabrillo(std::string_view bytes, LineFaults& faults);

/// The same, handing each QSO line to onQso as it is read instead of keeping
/// it, so that a large file's lines need no room all at once; qsos stays
/// empty.
CabrilloFile readCabrillo(std::string_view bytes, LineFaults& faults,
                          const std::function<void(const CabrilloQsoLine&)>& onQso);

/// Checks one QSO line against a layout: as many tokens as columns, and the
/// text exactly the tokens padded and aligned to their columns. Appends a
/// fault and returns false otherwise.
bool checkQsoLayout(const CabrilloQsoLine& qso, QsoLineLayout layout, LineFaults& faults);

/// The token of a field in a line that passed checkQsoLayout; empty when the
/// layout has no such column.
std::string_view qsoToken(const CabrilloQsoLine& qso, QsoLineLayout layout, QsoField field);

}  // namespace korval
