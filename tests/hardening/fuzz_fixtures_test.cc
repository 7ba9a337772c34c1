// The fuzz harness over the logs of tests/hardening/fixtures/ (hostile
// values, and any input a fuzz target has ever failed on, kept in text form)
// and the samples, each forced to every contest kind exactly as the fuzz
// targets force their inputs.

#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/harness.h"
#include "hardening/hardening_support.h"
#include "tools/kmr_text.h"

namespace korval::hardening {
namespace {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, std::string>> fixtureLogs() {
  std::vector<std::pair<std::string, std::string>> logs;
  for (const auto& entry :
       fs::directory_iterator(fs::path(KORVAL_TESTS_DIR) / "hardening/fixtures")) {
    if (entry.path().extension() != ".txt") continue;
    std::string binary;
    std::string error;
    EXPECT_TRUE(kmrTextToBinary(readFile(entry.path()), binary, error))
        << entry.path() << ": " << error;
    logs.emplace_back(entry.path().filename().string(), binary);
  }
  for (const auto& entry : fs::directory_iterator(fs::path(KORVAL_SOURCE_DIR) / "samples")) {
    if (entry.path().extension() == ".KMR")
      logs.emplace_back(entry.path().filename().string(), readFile(entry.path()));
  }
  return logs;
}

TEST(FuzzFixtures, EveryFixtureAsEveryContestKind) {
  const auto logs = fixtureLogs();
  ASSERT_GE(logs.size(), 2u);
  for (const auto& [name, bytes] : logs) {
    for (int selector = 0; selector < 2 * kContestVariants; ++selector) {
      SCOPED_TRACE(name + " with selector " + std::to_string(selector));
      std::string input(1, static_cast<char>(selector));
      input += bytes;
      const FuzzLog log =
          fuzzLog(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
      Context context;
      SilentProgress progress;
      if (loadFromBytes(context, log.bytes, log.inCalifornia, progress) != LoadOutcome::kLoaded)
        continue;
      EXPECT_EQ(checkAllOutputs(context), "");
      // The outputs target runs the same checks one an input.
      for (int choice = 0; choice < kOutputChoices; ++choice) {
        EXPECT_EQ(checkOneOutput(context, static_cast<std::uint8_t>(choice)), "") << choice;
      }
    }
  }
}

}  // namespace
}  // namespace korval::hardening
