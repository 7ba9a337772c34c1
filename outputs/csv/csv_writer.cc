/*
 * Builds CSV text in one string, where each field first writes the comma it needs and endRow()
 * resets that state for the next row.
 */
#include "outputs/csv/csv_writer.h"

#include <charconv>

namespace korval {

void appendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void CsvWriter::separate() {
  if (rowStarted_) bytes_ += ',';
  rowStarted_ = true;
}

CsvWriter& CsvWriter::field(std::string_view text) {
  separate();
  appendCsvField(bytes_, text);
  return *this;
}

CsvWriter& CsvWriter::field(long long number) {
  separate();
  // Room for the longest 64-bit number, 20 characters with its sign; to_chars adds no terminator,
  // so the length comes from result.ptr.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  bytes_.append(buffer, result.ptr);
  return *this;
}

CsvWriter& CsvWriter::fixed(double number, int decimals) {
  separate();
  char buffer[48];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, decimals);
  bytes_.append(buffer, result.ptr);
  return *this;
}

void CsvWriter::endRow() {
  bytes_ += "\r\n";
  rowStarted_ = false;
}

}  // namespace korval
