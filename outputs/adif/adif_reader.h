#pragma once

// A strict reader of ADIF .adi files as KORVAL writes them, used to read
// every .ADI back before it is kept (and by the tests). A data specifier is
// <NAME:LENGTH> or <NAME:LENGTH:TYPE>, followed by exactly LENGTH characters
// of data; <EOH> ends the header and <EOR> each record. Text before the first
// "<" of a file that does not begin with "<" is the header's free text; text
// between specifiers is ignored. Names are read without regard to case.
// Faults: a specifier without its ">", a length that is no number or runs
// past the end, a field given twice in one record, data that is not
// printable ASCII, fields after the last <EOR>.

#include <string>
#include <string_view>
#include <vector>

#include "log/line_fault.h"

namespace korval {

struct AdifField {
  std::string name;  // upper case
  std::string value;
};

struct AdifRecord {
  /// The line of the record's first specifier.
  int line = 0;
  std::vector<AdifField> fields;

  /// The value of a field (upper-case name), or null.
  const std::string* find(std::string_view name) const;
};

struct AdifFile {
  bool hasHeader = false;
  std::string headerText;
  AdifRecord header;
  std::vector<AdifRecord> records;
};

/// Reads a whole file; every fault found is appended.
AdifFile readAdif(std::string_view bytes, LineFaults& faults);

}  // namespace korval
