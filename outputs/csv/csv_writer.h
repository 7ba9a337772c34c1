#pragma once

// Comma-separated values as RFC 4180 defines them: one record per line, each
// line ended by CR LF, fields separated by commas; a field holding a comma, a
// double quote, a CR or an LF is enclosed in double quotes, its quotes
// doubled. Text is written as given (the callers give UTF-8).

#include <string>
#include <string_view>
#include <utility>

namespace korval {

/// Appends one field, quoted only when it needs to be.
void appendCsvField(std::string& out, std::string_view field);

/// Builds a CSV file row by row.
class CsvWriter {
 public:
  /// A text field.
  CsvWriter& field(std::string_view text);
  /// A whole number.
  CsvWriter& field(long long number);
  CsvWriter& field(int number) { return field(static_cast<long long>(number)); }
  /// A number with the given digits after the point ("1.50").
  CsvWriter& fixed(double number, int decimals);
  /// Ends the current row with CR LF.
  void endRow();

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  void separate();

  std::string bytes_;
  bool rowStarted_ = false;
};

}  // namespace korval
