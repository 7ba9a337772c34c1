// The lists of outputs outside the program (the shell completions, the
// manual page, the README) name exactly the rows of the output table, in
// its order, and then "all"; so a new output fails here until each list has
// it, and a list cannot keep a name the program no longer has.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/output_table.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

using korval::testing::readSourceFile;

std::vector<std::string> words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

std::vector<std::string> tableNames() {
  std::vector<std::string> names;
  for (const OutputRow& row : outputTable()) names.emplace_back(row.batchName);
  names.emplace_back("all");
  return names;
}

/// The text between the first occurrence of start after the first of
/// anchor and the next occurrence of end.
std::string between(const std::string& text, std::string_view anchor, std::string_view start,
                    std::string_view end) {
  const std::size_t at = text.find(anchor);
  if (at == std::string::npos) return {};
  const std::size_t from = text.find(start, at);
  if (from == std::string::npos) return {};
  const std::size_t begin = from + start.size();
  return text.substr(begin, text.find(end, begin) - begin);
}

TEST(OutputLists, CompletionsNameEveryOutput) {
  EXPECT_EQ(words(between(readSourceFile("completions/korval.bash"), "--outputs)", "-W '", "'")),
            tableNames());
  EXPECT_EQ(words(between(readSourceFile("completions/_korval"), "'--outputs=*",
                          "_sequence compadd - ", "'")),
            tableNames());
}

TEST(OutputLists, ManualPageNamesEveryOutput) {
  // The .B and .BR lines of the --outputs entry, up to "all".
  const std::string entry =
      between(readSourceFile("docs/korval.1"), ".BI \\-\\-outputs= LIST", "\n", ".TP");
  std::vector<std::string> names;
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line) && (names.empty() || names.back() != "all");) {
    for (const std::string_view macro : {".BR ", ".B "}) {
      if (line.rfind(macro, 0) == 0) {
        // An option (\-\-batch) is not an output.
        const std::string word = words(line.substr(macro.size())).at(0);
        if (word[0] != '\\') names.push_back(word);
        break;
      }
    }
  }
  EXPECT_EQ(names, tableNames());
}

TEST(OutputLists, ReadmeNamesEveryOutput) {
  // The words in backquotes of the --outputs item, up to "all".
  const std::string item =
      between(readSourceFile("README.md"), "- `--outputs=LIST`:", "- `--outputs=LIST`:", "\n- ");
  std::vector<std::string> names;
  for (std::size_t at = item.find('`');
       at != std::string::npos && (names.empty() || names.back() != "all");
       at = item.find('`', at + 1)) {
    const std::size_t end = item.find('`', at + 1);
    if (end == std::string::npos) break;
    names.push_back(item.substr(at + 1, end - at - 1));
    at = end;
  }
  EXPECT_EQ(names, tableNames());
}

}  // namespace
}  // namespace korval
