/*
 * Checks the CSV writer from the smallest piece up: the quoting of single fields, then the
 * separators and line ends of rows, and last a whole file that Python's csv module reads back. The
 * first two compare exact bytes, while the last needs only that a foreign reader recovers the same
 * fields.
 */
#include "outputs/csv/csv_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/external_tool.h"
#include "tests/support/format_readers.h"

namespace korval {
namespace {

TEST(CsvField, QuotesOnlyFieldsWithCommaQuoteOrLineBreak) {
  // A lone quote becomes four: it is doubled, and the pair is then enclosed in quotes.
  const std::pair<std::string, std::string> rows[] = {
      {"", ""},
      {"K6AAA", "K6AAA"},
      {" padded ", " padded "},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"bare\nline", "\"bare\nline\""},
      {"cr\ronly", "\"cr\ronly\""},
      {"\u00C7\u2302", "\u00C7\u2302"},
  };
  for (const auto& [in, expected] : rows) {
    SCOPED_TRACE(in);
    std::string out;
    appendCsvField(out, in);
    EXPECT_EQ(out, expected);
  }
}

TEST(CsvWriter, SeparatesFieldsAndEndsEveryRowWithCrLf) {
  CsvWriter csv;
  csv.field("band").field("mode").field("qsos").endRow();
  csv.field("20 m").field("CW").field(412).endRow();
  // The empty first field still gets its comma, and the exact tie 2.5 rounds to the even digit, 2.
  csv.field("").field(-3LL).fixed(1.0 / 3.0, 2).fixed(2.5, 0).endRow();
  EXPECT_EQ(csv.bytes(), "band,mode,qsos\r\n20 m,CW,412\r\n,-3,0.33,2\r\n");
}

TEST(CsvWriter, PythonsCsvModuleReadsBackEveryFieldAsWritten) {
  const std::vector<std::vector<std::string>> rows = {
      {"call", "exchange", "note"},
      {"K6AAA", "599 CA", ""},
      {"A,B", "say \"hi\"", "two\r\nlines"},
      {"\"", ",", "\u00C7\u2302\u263A"},
      {"", "", ""},
  };
  CsvWriter csv;
  for (const auto& row : rows) {
    for (const std::string& field : row) csv.field(field);
    csv.endRow();
  }
  const std::string directory = testing::makeTempDirectory("korval-csv");
  ASSERT_FALSE(directory.empty());
  const std::string path = directory + "/rows.csv";
  testing::writeFile(path, csv.bytes());
  const auto read = testing::readCsvWithPython(path);
  // Removal comes before the assertion, which would leave the test at once on a failed read.
  std::filesystem::remove_all(directory);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, rows);
}

}  // namespace
}  // namespace korval
