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
//
// What is read refers to the bytes (no copies): keep them while using it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "log/text/line_fault.h"

namespace korval {

struct AdifField {
  std::string_view name;  // as written
  std::string_view value;
};

struct AdifRecord {
  /// The line of the record's first specifier.
  int line = 0;
  std::vector<AdifField> fields;

  /// The value of a field (name without regard to case), or null.
  const std::string_view* find(std::string_view name) const;
  /// The same, searching from field hint on (and then from the start) and
  /// leaving hint after the field found: a caller asking for the fields in
  /// the order they were written finds each at once.
  const std::string_view* find(std::string_view name, std::size_t& hint) const;
};

struct AdifFile {
  bool hasHeader = false;
  std::string_view headerText;
  AdifRecord header;
  /// Every record, unless a record sink took them one at a time.
  std::vector<AdifRecord> records;
  /// The records read and the line of the last one's first specifier.
  std::size_t recordCount = 0;
  int lastRecordLine = 0;
};

/// Reads a whole file; every fault found is appended.
AdifFile readAdif(std::string_view bytes, LineFaults& faults);

/// The same, handing each record to onRecord as soon as its <EOR> is read
/// instead of keeping it, so that a large file's records need no room all
/// at once; records stays empty.
AdifFile readAdif(std::string_view bytes, LineFaults& faults,
                  const std::function<void(const AdifRecord&)>& onRecord);

}  // namespace korval
