/*
 * Checks the summary JSON by parsing what writeSummaryJson returns and by passing it to an outside
 * schema validator. Small logs go through figureReport, and some report fields are then set by
 * hand before writing. The tests cover text that is hard to encode, the station data that comes
 * from a profile, and documents that the schema itself must turn down.
 */
#include "outputs/json/summary_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "log/text/cp437_text.h"
#include "tests/support/external_tool.h"
#include "tests/support/fixture.h"
#include "tests/support/format_readers.h"

namespace korval {
namespace {

using Json = nlohmann::json;

// Built from the source directory, so the path does not depend on where the tests are run.
std::string schemaPath() {
  return std::string(KORVAL_SOURCE_DIR) + "/docs/korval-summary.schema.json";
}

// Writes the JSON to a file and has the schema validator read it.
void expectValid(const std::string& text) {
  const std::string directory = testing::makeTempDirectory("korval-json");
  // A failed assertion here ends only this helper, and the calling test carries on.
  ASSERT_FALSE(directory.empty());
  testing::writeFile(directory + "/LOG.JSON", text);
  testing::expectValidAgainstSchema(schemaPath(), directory + "/LOG.JSON");
  std::filesystem::remove_all(directory);
}

TEST(SummaryJson, AnyByteOfTheLogIsEscapedAndDecodedAsCp437) {
  // Prefixes holding JSON's own syntax, control bytes and the upper half.
  const Context context = testing::loadFixture(
      "header|WPXCW\n"
      "10233|0005|3|K6AAA|1|1|\"\\\\Q|3\n"
      "10233|0006|3|K6AAB|2|2|\\x01\\x1F\\x7F|3\n"
      "10233|0007|3|K6AAC|3|3|\\x8E\\xE1\\xFF|3\n"
      "10233|0008|3|K6AAD|4|4|}{,:|3\n");
  FigureReport report = figureReport(context, nullptr);
  // The log id is handled as UTF-8, unlike the prefixes from the log, which are CP437. The stray
  // 0xFF is therefore replaced by U+FFFD and not decoded.
  report.logId = "93\xFFWPX";  // a host name that is not UTF-8
  const std::string text = writeSummaryJson(report);
  const Json json = Json::parse(text);
  EXPECT_EQ(json.at("log"), "93\uFFFDWPX");
  // The expected list is decoded with cp437ToUtf8, so this checks escaping and order; a wrong
  // entry in that function's own mapping would not show here.
  std::vector<std::string> expected;
  for (const std::string& prefix : context.tallies.wpxPrefixes) {
    if (!prefix.empty()) expected.push_back(cp437ToUtf8(prefix));
  }
  // Confirms that all four odd prefixes were loaded, since a shorter list could match an equally
  // short JSON array.
  ASSERT_EQ(expected.size(), 4U);
  EXPECT_EQ(json.at("multipliers").at("worked").get<std::vector<std::string>>(), expected);
  expectValid(text);
}

TEST(SummaryJson, StationAppearsOnlyWithAProfile) {
  const Context context = testing::loadFixture("header|KMRIN\n10023|1600|3|K6AAA|1|1|5|3\n", true);
  FigureReport report = figureReport(context, nullptr);
  report.logId = "93CQP";
  EXPECT_FALSE(Json::parse(writeSummaryJson(report)).contains("station"));
  expectValid(writeSummaryJson(report));

  // The same log is reported again with a profile, so the station object can only come from it.
  StationProfile profile;
  profile.callSign = ProfileValue{"W6YX", "test", 1, false};
  profile.cabrilloTags = {{"CATEGORY-OPERATOR", "MULTI-OP", 2}, {"CATEGORY-STATION", "FIXED", 3}};
  profile.year = ProfileValue{"1993", "test", 4, false};
  report = figureReport(context, &profile);
  report.logId = "93CQP";
  const std::string text = writeSummaryJson(report);
  const Json json = Json::parse(text);
  // Both sides are parsed values, so neither spacing nor the order of keys matters. The list of
  // tags has become an object keyed by tag name.
  EXPECT_EQ(json.at("station"),
            Json::parse(R"({"call": "W6YX", "categories": {"CATEGORY-OPERATOR": "MULTI-OP",
                                                           "CATEGORY-STATION": "FIXED"}})"));
  // The profile holds the year as text, and the JSON must give it as a number.
  EXPECT_EQ(json.at("year"), 1993);
  EXPECT_EQ(json.at("location"), "in_california");
  expectValid(text);
}

TEST(SummaryJson, SchemaRefusesWhatTheFormatDoesNotAllow) {
  const Context context = testing::loadFixture("header|SS CW\n11063|2105|3|K6AAA|1|1|A7401|2\n");
  FigureReport report = figureReport(context, nullptr);
  report.logId = "93SS";
  const std::string text = writeSummaryJson(report);
  // The unchanged document has to pass first; otherwise the refusals below could come from
  // something other than the change made.
  expectValid(text);
  // A skip raised inside expectValid returns only from that helper, so the test has to stop itself
  // before it calls the same tool directly.
  if (IsSkipped()) return;
  const Json good = Json::parse(text);
  const std::string directory = testing::makeTempDirectory("korval-json");
  ASSERT_FALSE(directory.empty());
  const std::pair<const char*, std::function<void(Json&)>> breakages[] = {
      {"another version", [](Json& j) { j["korval_summary"] = 2; }},
      {"a negative count", [](Json& j) { j["totals"]["qsos"] = -1; }},
      {"an unknown band", [](Json& j) { j["bands"][0]["band"] = "12"; }},
      {"a location outside the QSO party", [](Json& j) { j["location"] = "in_california"; }},
      {"a start that is no UTC time", [](Json& j) { j["hours"][0]["start"] = "1993-11-06 21:00"; }},
      {"a field of no version", [](Json& j) { j["totals"]["bonus"] = 5; }},
  };
  for (const auto& [name, breakIt] : breakages) {
    SCOPED_TRACE(name);
    // Each change is made to a fresh copy, so the document tested has just that one departure.
    Json broken = good;
    breakIt(broken);
    testing::writeFile(directory + "/LOG.JSON", broken.dump());
    // Runs the script directly because a refusal is the wanted result here, and expectValid would
    // report it as a failure.
    const testing::ToolRun run =
        testing::runTool({testing::systemPython(),
                          std::string(KORVAL_SOURCE_DIR) + "/tests/support/formats_check.py",
                          "validate", schemaPath(), directory + "/LOG.JSON"});
    // EXPECT lets the loop go on to the other changes and still reach the removal of the
    // directory.
    EXPECT_EQ(run.status, 1) << run.output;
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace korval
