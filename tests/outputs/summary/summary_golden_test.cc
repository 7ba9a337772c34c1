#include <gtest/gtest.h>

#include <string>

#include "outputs/summary/summary_sheet.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

// Each case is a directory of tests/golden/ with the log in text form and the
// expected summary sheet and breakdown, compared byte for byte.
class SummaryGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(SummaryGolden, WritesTheExpectedFiles) {
  const std::string dir = std::string("tests/golden/") + GetParam() + "/";
  const Context context = testing::loadFixture(testing::readSourceFile(dir + "log.txt"));
  const OutputFiles files = buildSummaryFiles(context);
  ASSERT_EQ(files.size(), 2U);
  EXPECT_EQ(files[0].extension, ".SUM");
  EXPECT_EQ(files[1].extension, ".BRK");
  EXPECT_TRUE(testing::bytesEqual(testing::readSourceFile(dir + "expected.SUM"), files[0].bytes));
  EXPECT_TRUE(testing::bytesEqual(testing::readSourceFile(dir + "expected.BRK"), files[1].bytes));

  // The generator keeps nothing between runs.
  const OutputFiles again = buildSummaryFiles(context);
  EXPECT_EQ(again[0].bytes, files[0].bytes);
  EXPECT_EQ(again[1].bytes, files[1].bytes);
}

INSTANTIATE_TEST_SUITE_P(Contests, SummaryGolden,
                         ::testing::Values("summary_party_in_california",
                                           "summary_party_outside_california",
                                           "summary_party_empty", "summary_sweepstakes_cw",
                                           "summary_sweepstakes_phone", "summary_sweepstakes_empty",
                                           "summary_wpx_single_band", "summary_wpx_all_bands",
                                           "summary_wpx_empty"));

}  // namespace
}  // namespace korval
