#include "app/output_table.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "app/menu_entries.h"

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
  }
  for (const MenuEntry& entry : menuEntries()) {
    SCOPED_TRACE(entry.key);
    EXPECT_TRUE(keys.insert(entry.key).second);
    EXPECT_EQ(findMenuEntry(entry.key), &entry);
    EXPECT_EQ(findMenuEntry(static_cast<char>(entry.key - 'A' + 'a')), &entry);
    EXPECT_NE(entry.progress, nullptr);
    EXPECT_EQ(outputRow(entry.output).id, entry.output);
  }
  EXPECT_EQ(keys, (std::set<char>{'A', 'D', 'S', 'X'}));
  EXPECT_EQ(findOutput("pdf"), nullptr);
  EXPECT_EQ(findMenuEntry('Q'), nullptr);  // quitting is the menu's own
  // An id no row has is an error, not the first row.
  EXPECT_THROW(outputRow(static_cast<OutputId>(99)), std::out_of_range);
  // Every name in table order, the four of the default set first.
  std::string joined;
  for (const OutputRow& row : outputTable())
    joined += (joined.empty() ? "" : ", ") + std::string(row.batchName);
  EXPECT_EQ(outputNames(), joined);
  EXPECT_EQ(outputNames().rfind("dupes, ascii, dxbase, summary, ", 0), 0u);
}

}  // namespace
}  // namespace korval
