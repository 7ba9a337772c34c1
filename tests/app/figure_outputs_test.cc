// The data files and the chart through batch mode: the rows of the output
// table, and the station profile beside the log.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/batch.h"
#include "app/command_line.h"
#include "log/figures/figure_report.h"
#include "outputs/chart/chart_file.h"
#include "outputs/csv/summary_csv.h"
#include "outputs/json/summary_json.h"
#include "tests/support/fake_file_system.h"
#include "tools/kmr_text.h"

namespace korval {
namespace {

// Each test puts a two-QSO log, converted from this text, into an in-memory file system, runs
// batch mode on it and reads the results back from the same file map. Expected contents come
// either from calling the builders directly on the same log or from fragments written out in the
// test. Every run has a BatchRun of its own, so files and captured streams never pass from one run
// to another.
constexpr const char* kLog =
    "header|WPXCW\n"
    "10233|0000|3|K6AAA|1|1|K6|3\n"
    "10233|0130|2|JA1XYZ|2|2|JA1|3\n";

struct BatchRun {
  testing::FakeFileSystem files;
  std::ostringstream out, err;

  explicit BatchRun(const std::string& station = "") {
    std::string binary, error;
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(kmrTextToBinary(kLog, binary, error)) << error;
    files.files["C:\\KMR\\93WPXCW.KMR"] = binary;
    // An empty text means no .STN file at all, not an empty one.
    if (!station.empty()) files.files["C:\\KMR\\93WPXCW.STN"] = station;
  }
  int run(const std::vector<std::string>& arguments) {
    return runBatch(arguments, files, out, err);
  }
  // The map's operator[] adds an empty entry for a missing file, so a test of whether an output
  // exists must use count() on the map instead.
  const std::string& file(const std::string& extension) {
    return files.files["C:\\KMR\\93WPXCW" + extension];
  }
};

TEST(FigureOutputs, BatchWritesTheFourFilesOnlyWhenAskedFor) {
  BatchRun batch;
  EXPECT_EQ(batch.run({"--batch", "--verbose", "--outputs=json,csv,chart", "93wpxcw"}), kExitOk);
  EXPECT_EQ(batch.err.str(), "");
  // The whole text is compared, so the order of the paths counts and nothing else may be printed.
  EXPECT_EQ(batch.out.str(),
            "C:\\KMR\\93WPXCW.JSON\nC:\\KMR\\93WPXCW_BANDS.CSV\nC:\\KMR\\93WPXCW_HOURS.CSV\n"
            "C:\\KMR\\93WPXCW.SVG\n");

  Context context;
  context.logId = "93WPXCW";
  // The same bytes as the builders give for the loaded log.
  std::string binary, error;
  ASSERT_TRUE(kmrTextToBinary(kLog, binary, error));
  SilentProgress progress;
  ASSERT_EQ(loadFromBytes(context, binary, std::nullopt, progress), LoadOutcome::kLoaded);
  // No profile is passed, to match the batch run, which had neither a .STN file nor profile
  // options.
  const FigureReport report = figureReport(context, nullptr);
  EXPECT_EQ(batch.file(".JSON"), writeSummaryJson(report));
  EXPECT_EQ(batch.file("_BANDS.CSV"), writeBandsCsv(report));
  EXPECT_EQ(batch.file("_HOURS.CSV"), writeHoursCsv(report));
  EXPECT_EQ(batch.file(".SVG"), writeRateChart(rateChartInput(report)));

  BatchRun plain;
  EXPECT_EQ(plain.run({"--batch", "--verbose", "93wpxcw"}), kExitOk);
  EXPECT_EQ(plain.out.str().find(".JSON"), std::string::npos) << "not in the default set";
  EXPECT_EQ(plain.out.str().find(".SVG"), std::string::npos);
}

TEST(FigureOutputs, StationProfileBesideTheLogGivesCallCategoriesAndDecade) {
  BatchRun batch(
      "# the station\n"
      "CALLSIGN: k6xyz\n"
      "YEAR: 2023\n"
      "CATEGORY-OPERATOR: single-op\n"
      "CLUB: Northern California Contest Club\n");
  EXPECT_EQ(batch.run({"--batch", "--outputs=json,chart", "93wpxcw"}), kExitOk);
  EXPECT_EQ(batch.err.str(), "");
  const nlohmann::json json = nlohmann::json::parse(batch.file(".JSON"));
  // Whole objects are compared: the values come out in capitals, and the CLUB line must not
  // appear.
  EXPECT_EQ(json.at("station"), nlohmann::json::parse(R"({"call": "K6XYZ",
              "categories": {"CATEGORY-OPERATOR": "SINGLE-OP"}})"));
  EXPECT_EQ(json.at("year"), 2023);
  // The profile's year moves the QSO dates as well: 2023 here, where the same log without a YEAR
  // gives 1993.
  EXPECT_EQ(json.at("hours").at(0).at("start"), "2023-10-23T00:00:00Z");
  EXPECT_NE(batch.file(".SVG").find(">K6XYZ \u2014 CQ WPX CW 2023</text>"), std::string::npos);
}

TEST(FigureOutputs, AllWritesThemAndTheProfileOptionsReachThem) {
  BatchRun batch;
  EXPECT_EQ(batch.run({"--batch", "--outputs=all", "--call=w6yx", "--year=1993", "93wpxcw"}),
            kExitOk)
      << batch.err.str();
  for (const char* extension : {".JSON", "_BANDS.CSV", "_HOURS.CSV", ".SVG", ".LOG", ".SUM"}) {
    // count() leaves the map unchanged, so a file that was not written shows as 0.
    EXPECT_EQ(batch.files.files.count(std::string("C:\\KMR\\93WPXCW") + extension), 1U)
        << extension;
  }
  const nlohmann::json json = nlohmann::json::parse(batch.file(".JSON"));
  EXPECT_EQ(json.at("station").at("call"), "W6YX");

  // Options alone make a profile for the data files too.
  BatchRun options;
  EXPECT_EQ(options.run({"--batch", "--outputs=chart", "--call=N6TR", "93wpxcw"}), kExitOk)
      << options.err.str();
  EXPECT_NE(options.file(".SVG").find(">N6TR \u2014 CQ WPX CW 1993</text>"), std::string::npos);
}

TEST(FigureOutputs, FaultyStationProfileStopsTheRunWithNothingWritten) {
  // 2021 does not end in the 3 of the log's 1993, while the 2023 used above does and is accepted.
  BatchRun batch("CALLSIGN: K6XYZ\nYEAR: 2021\n");
  EXPECT_EQ(batch.run({"--batch", "--outputs=json,csv,chart", "93wpxcw"}), kExitUsage);
  // The message must name the profile, not the log, as the file at fault.
  EXPECT_NE(batch.err.str().find("C:\\KMR\\93WPXCW.STN"), std::string::npos) << batch.err.str();
  EXPECT_EQ(batch.files.files.count("C:\\KMR\\93WPXCW.JSON"), 0U);
  EXPECT_EQ(batch.files.files.count("C:\\KMR\\93WPXCW.SVG"), 0U);

  // Outputs that do not read the profile pay it no attention.
  BatchRun summary("CALLSIGN: K6XYZ\nYEAR: 2021\n");
  EXPECT_EQ(summary.run({"--batch", "--outputs=summary", "93wpxcw"}), kExitOk);
}

}  // namespace
}  // namespace korval
