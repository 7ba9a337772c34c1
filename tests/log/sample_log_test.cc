#include "tools/sample_log.h"

#include <gtest/gtest.h>

#include <optional>

#include "log/qso/log_loader.h"
#include "tools/kmr_text.h"

namespace korval {
namespace {

// The made-up logs feed the benchmarks: each must load as the contest it is
// named for, with the number of records asked for, and a variant must be
// another log, not a copy.
TEST(SampleLog, EveryContestLoadsWithTheCountAsked) {
  struct Row {
    const char* code;
    bool wpx, party, sweepstakes;
  };
  for (const Row& row : {Row{"WPXCW", true, false, false}, Row{"WPXPH", true, false, false},
                         Row{"KMRIN", false, true, false}, Row{"KMROS", false, true, false},
                         Row{"SS CW", false, false, true}, Row{"SS PH", false, false, true}}) {
    for (int count : {0, 300, 2400}) {
      SCOPED_TRACE(std::string(row.code) + " " + std::to_string(count));
      const std::string text = sampleLogText(row.code, count, 7);
      EXPECT_EQ(text, sampleLogText(row.code, count, 7));
      if (count > 0) {
        EXPECT_NE(text, sampleLogText(row.code, count, 8));
      }
      std::string binary;
      std::string error;
      ASSERT_TRUE(kmrTextToBinary(text, binary, error)) << error;
      Context context;
      SilentProgress progress;
      ASSERT_EQ(loadFromBytes(context, binary, std::nullopt, progress), LoadOutcome::kLoaded);
      EXPECT_EQ(context.qsoCount(), count);
      EXPECT_EQ(context.isWpx(), row.wpx);
      EXPECT_EQ(context.isQsoParty(), row.party);
      EXPECT_EQ(context.isSweepstakes(), row.sweepstakes);
    }
  }
  EXPECT_FALSE(isSampleContestCode("CQWW"));
  EXPECT_EQ(sampleLogText("CQWW", 10), "");
}

}  // namespace
}  // namespace korval
