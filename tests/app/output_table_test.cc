#include "app/output_table.h"

#include <gtest/gtest.h>

#include <set>

namespace korval {
namespace {

// Names, ids and menu keys are each unique, and the lookups find every row
// by them (a menu key in either case).
TEST(OutputTable, EveryRowIsFoundByItsNameIdAndKey) {
  std::set<std::string_view> names;
  std::set<char> keys;
  for (const OutputRow& row : outputTable()) {
    SCOPED_TRACE(std::string(row.batchName));
    EXPECT_TRUE(names.insert(row.batchName).second);
    EXPECT_EQ(&outputRow(row.id), &row);
    EXPECT_EQ(findOutput(row.batchName), &row);
    EXPECT_NE(row.build, nullptr);
    if (row.menu != nullptr) {
      EXPECT_TRUE(keys.insert(row.menu->key).second);
      EXPECT_EQ(findMenuOutput(row.menu->key), &row);
      EXPECT_EQ(findMenuOutput(static_cast<char>(row.menu->key - 'A' + 'a')), &row);
      EXPECT_NE(row.menu->progress, nullptr);
    }
  }
  EXPECT_EQ(keys, (std::set<char>{'A', 'D', 'S', 'X'}));
  EXPECT_EQ(findOutput("pdf"), nullptr);
  EXPECT_EQ(findMenuOutput('Q'), nullptr);  // quitting is the menu's own
  EXPECT_EQ(outputNames(), "dupes, ascii, dxbase, summary, cabrillo, adif");
}

}  // namespace
}  // namespace korval
