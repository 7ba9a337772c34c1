/*
 * Three sample logs are encoded from text, compared byte for byte with the stored binary, and then
 * loaded. The loaded log must have the expected contest and mode flags, and enough QSOs,
 * multipliers, dupes and off time to be useful as a sample.
 */
#include <gtest/gtest.h>

#include "log/qso/contest_log.h"
#include "tests/support/fixture.h"
#include "tools/kmr_text.h"

namespace korval {
namespace {

using korval::testing::readSourceFile;

struct Sample {
  const char* name;
  bool isQsoParty, isWpx, isSweepstakes, isCw;
};

const Sample kSamples[] = {
    {"93WPXCW", false, true, false, true},
    {"93SSPH", false, false, true, false},
    {"93CQP", true, false, false, true},
};

// The committed binary logs are the encoded text forms, and both load.
TEST(SampleLogs, BinaryMatchesTextAndLoads) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    const std::string text = readSourceFile("samples/" + std::string(sample.name) + ".txt");
    const std::string binary = readSourceFile("samples/" + std::string(sample.name) + ".KMR");
    std::string encoded;
    std::string error;
    // A failed ASSERT ends the whole test, so the samples after a faulty one are not tried.
    ASSERT_TRUE(kmrTextToBinary(text, encoded, error)) << error;
    EXPECT_EQ(encoded, binary) << "run tools/make_samples.py again";

    Context context;
    SilentProgress progress;
    ASSERT_EQ(loadFromBytes(context, binary, true, progress), LoadOutcome::kLoaded);
    EXPECT_EQ(context.isQsoParty(), sample.isQsoParty);
    EXPECT_EQ(context.isWpx(), sample.isWpx);
    EXPECT_EQ(context.isSweepstakes(), sample.isSweepstakes);
    EXPECT_EQ(context.isCw(), sample.isCw);
    // These are lower bounds, not exact counts, so a sample can be made again with other contents
    // and still pass.
    EXPECT_GT(context.qsoCount(), 250);
    EXPECT_GT(context.tallies.multiplierCount, 20);
    // Each sample has off times, so the operating time is well short of the
    // span of the log.
    const int span = context.qso(context.qsoCount()).minuteStamp - context.qso(1).minuteStamp;
    // For a span of 1800 minutes the operating time must lie above 600 and below 1680, which means
    // at least two hours were taken off.
    EXPECT_GT(context.tallies.operatingMinutes, span / 3);
    EXPECT_LT(context.tallies.operatingMinutes, span - 120);
    int dupes = 0;
    for (int k = 1; k <= context.qsoCount(); ++k) dupes += context.qso(k).isDupe ? 1 : 0;
    EXPECT_GT(dupes, 0);
  }
}

}  // namespace
}  // namespace korval
