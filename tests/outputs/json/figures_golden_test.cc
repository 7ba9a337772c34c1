// The data files and the chart of each contest's golden logs, checked by
// outside readers and against the printed pages: every figure the ".SUM"
// and ".BRK" pages print is read back from them and found in the JSON; the
// CSV files hold the JSON's rows; the chart's bars are the JSON's hours.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "log/figures/figure_report.h"
#include "outputs/chart/chart_file.h"
#include "outputs/chart/rate_chart.h"
#include "outputs/csv/summary_csv.h"
#include "outputs/json/summary_json.h"
#include "tests/support/chart_checks.h"
#include "tests/support/external_tool.h"
#include "tests/support/fixture.h"
#include "tests/support/format_readers.h"
#include "tests/support/summary_pages.h"

namespace korval {
namespace {

using Json = nlohmann::json;
using testing::PageContest;
using testing::PageFigures;

// The contest is stored beside the directory because the page readers and the JSON lookups below
// both depend on it.
struct GoldenCase {
  const char* directory;
  PageContest contest;
  /// One log of each contest is also drawn by the browser.
  bool inBrowser;
};

// A log without QSO records returns before the browser step, so setting inBrowser on such a row
// would have no effect.
constexpr GoldenCase kCases[] = {
    {"summary_party_in_california", PageContest::kQsoParty, true},
    {"summary_party_outside_california", PageContest::kQsoParty, false},
    {"summary_party_empty", PageContest::kQsoParty, false},
    {"summary_sweepstakes_cw", PageContest::kSweepstakes, true},
    {"summary_sweepstakes_phone", PageContest::kSweepstakes, false},
    {"summary_sweepstakes_empty", PageContest::kSweepstakes, false},
    {"summary_wpx_single_band", PageContest::kWpx, false},
    {"summary_wpx_all_bands", PageContest::kWpx, true},
    {"summary_wpx_empty", PageContest::kWpx, false},
};

double number(const Json& value) { return value.get<double>(); }

// The JSON's figures under the names the page readers give them.
PageFigures summaryFiguresOf(const Json& j, PageContest contest) {
  // Lookups use at(), which throws on an absent key, so a renamed JSON field fails the test
  // instead of passing as zero. The names built here, such as qsos/20/CW, must match those of the
  // page reader letter for letter.
  PageFigures f;
  const Json& t = j.at("totals");
  f["minutes"] = number(j.at("operating_time").at("minutes"));
  f["multipliers"] = number(t.at("multipliers"));
  f["score"] = number(t.at("claimed_score"));
  switch (contest) {
    case PageContest::kQsoParty:
      for (const Json& row : j.at("bands")) {
        f["qsos/" + row.at("band").get<std::string>() + "/" + row.at("mode").get<std::string>()] =
            number(row.at("qsos"));
      }
      f["qsos/CW"] = number(t.at("cw_qsos"));
      f["qsos/PHONE"] = number(t.at("phone_qsos"));
      // The overall count is the sum of both modes, whereas the points total is read from its own
      // field and so checks the JSON's own addition against the page.
      f["qsos"] = number(t.at("cw_qsos")) + number(t.at("phone_qsos"));
      f["points/CW"] = number(t.at("cw_points"));
      f["points/PHONE"] = number(t.at("phone_points"));
      f["points"] = number(t.at("qso_points"));
      break;
    case PageContest::kSweepstakes:
      f["qsos"] = number(t.at("qsos"));
      break;
    case PageContest::kWpx:
      for (const Json& row : j.at("bands")) {
        const std::string band = row.at("band").get<std::string>();
        f["qsos/" + band] = number(row.at("qso_records"));
        f["points/" + band] = number(row.at("qso_points"));
        f["points_per_qso/" + band] = number(row.at("points_per_qso"));
        f["multipliers/" + band] = number(row.at("multipliers"));
      }
      // The figures are all held as numbers, so the flag becomes 1 or 0 and goes through the same
      // comparison as the rest.
      f["all_bands"] = t.at("all_bands").get<bool>() ? 1 : 0;
      f["qsos"] = number(t.at("qso_records"));
      f["points"] = number(t.at("qso_points"));
      f["points_per_qso"] = number(t.at("points_per_qso"));
      break;
  }
  return f;
}

// Rebuilds the hourly page from the JSON's hours. Names carry the hour and the column, such as
// hour/21/20/CW in the QSO party and hour/21/20 elsewhere, and the names under all/ hold the sums
// over the hours.
PageFigures breakdownFiguresOf(const Json& j, PageContest contest) {
  PageFigures f;
  const Json& columns = j.at("hour_bands");
  // The index c is shared: position c in an hour's qsos and dupes belongs to column c of
  // hour_bands.
  const auto columnName = [&](std::size_t c) {
    std::string name = columns[c].at("band").get<std::string>();
    if (contest == PageContest::kQsoParty) name += "/" + columns[c].at("mode").get<std::string>();
    return name;
  };
  // The page counts dupes with the QSOs, and the QSO party's under CW with
  // every other QSO that is not a 2-point phone QSO; the JSON counts each
  // under its own mode and the dupes apart. The page's figures are put
  // together from the JSON's.
  double cumulative = 0;
  for (const Json& hour : j.at("hours")) {
    const std::string prefix = "hour/" + std::to_string(hour.at("hour").get<int>()) + "/";
    double total = 0;
    // As an example from the QSO party, take 5 QSOs and 1 dupe on CW and 3 QSOs and 2 dupes on
    // phone. The CW column becomes 5 + 1 + 2 = 8, the phone column stays 3, and the page's total
    // is 11.
    for (std::size_t c = 0; c < columns.size(); ++c) {
      double page = number(hour.at("qsos").at(c));
      if (contest != PageContest::kQsoParty) {
        page += number(hour.at("dupes").at(c));
      } else if (columns[c].at("mode") == "CW") {
        // The CW column of a band is followed by its phone column.
        page += number(hour.at("dupes").at(c)) + number(hour.at("dupes").at(c + 1));
      }
      f[prefix + columnName(c)] = page;
      // A new map entry starts at zero, so the first hour needs no special case.
      f["all/" + columnName(c)] += page;
      total += page;
    }
    // The JSON's total leaves the dupes out, so the gap must equal all dupes of the hour: in the
    // example above 11 - 8 = 3. This would catch a dupe that was added twice or dropped while the
    // columns were put together.
    EXPECT_EQ(total - number(hour.at("total")), [&] {
      double dupes = 0;
      for (const Json& d : hour.at("dupes")) dupes += number(d);
      return dupes;
    }());
    // The running total carries the dupes along too, since it is compared with the page's column.
    cumulative += total;
    f[prefix + "total"] = total;
    f[prefix + "cumulative"] = cumulative;
    if (contest == PageContest::kWpx) {
      f[prefix + "points"] = number(hour.at("points"));
      f[prefix + "points_per_qso"] = number(hour.at("points_per_qso"));
      f[prefix + "new_prefixes"] = number(hour.at("new_prefixes"));
    }
  }
  // These come from the totals and not from the hours, because a ratio such as points per QSO
  // cannot be added up.
  if (contest == PageContest::kWpx) {
    f["all/points"] = number(j.at("totals").at("qso_points"));
    f["all/points_per_qso"] = number(j.at("totals").at("points_per_qso"));
    f["all/multipliers"] = number(j.at("totals").at("multipliers"));
  }
  return f;
}

// Works in one direction only: each figure on the page must be in the JSON, while extra JSON
// figures go unreported. An empty page fails, so a reader that found nothing cannot pass.
void expectEveryFigureIn(const PageFigures& page, const PageFigures& json, const char* what) {
  EXPECT_FALSE(page.empty()) << what << ": no figures read";
  // Rounding to two decimals moves a value by up to 0.005, so the tolerance sits just above that;
  // 1.2349 printed as 1.23 still passes. Whole counts differ by at least 1 and are therefore
  // compared exactly in effect.
  for (const auto& [name, value] : page) {
    SCOPED_TRACE(std::string(what) + " " + name);
    // A missing name ends this helper at once, leaving later names unchecked, but the calling test
    // goes on.
    const auto found = json.find(name);
    ASSERT_NE(found, json.end()) << "not in the JSON";
    // Ratios are printed with two decimals.
    EXPECT_NEAR(found->second, value, 0.0051);
  }
}

// The destructor removes the directory on each way out of a test, including a failed assertion or
// an early return. It takes the error_code form of remove_all so that a failed removal is not
// thrown from a destructor.
struct TempDirectory {
  std::string path = testing::makeTempDirectory("korval-figures");
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

class FiguresGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(FiguresGolden, DataFilesAndChartAgreeWithThePrintedPages) {
  const GoldenCase& golden = GetParam();
  const std::string dir = std::string("tests/golden/") + golden.directory + "/";
  Context context = testing::loadFixture(testing::readSourceFile(dir + "log.txt"));
  context.logId = "LOG";
  // No station profile is passed, so the figures rest on the log alone.
  const FigureReport report = figureReport(context, nullptr);

  TempDirectory temp;
  ASSERT_FALSE(temp.path.empty());
  const std::string jsonPath = temp.path + "/LOG.JSON";
  const std::string bandsPath = temp.path + "/LOG_BANDS.CSV";
  const std::string hoursPath = temp.path + "/LOG_HOURS.CSV";
  const std::string svgPath = temp.path + "/LOG.SVG";
  // The JSON and the chart are kept as text besides being written out: the outside tools read the
  // files, and the checks below read the strings.
  const std::string jsonText = writeSummaryJson(report);
  const std::string svg = writeRateChart(rateChartInput(report));
  testing::writeFile(jsonPath, jsonText);
  testing::writeFile(bandsPath, writeBandsCsv(report));
  testing::writeFile(hoursPath, writeHoursCsv(report));
  testing::writeFile(svgPath, svg);

  testing::expectValidAgainstSchema(
      std::string(KORVAL_SOURCE_DIR) + "/docs/korval-summary.schema.json", jsonPath);

  const Json json = Json::parse(jsonText);
  expectEveryFigureIn(
      testing::readSummaryPage(testing::readSourceFile(dir + "expected.SUM"), golden.contest),
      summaryFiguresOf(json, golden.contest), ".SUM");
  expectEveryFigureIn(
      testing::readBreakdownPage(testing::readSourceFile(dir + "expected.BRK"), golden.contest),
      breakdownFiguresOf(json, golden.contest), ".BRK");

  // The script compares both CSV files with the JSON. A status other than 0 is a disagreement or a
  // failed run, and its output is shown either way.
  const testing::ToolRun compare = testing::runTool(
      {testing::systemPython(), std::string(KORVAL_SOURCE_DIR) + "/tests/support/formats_check.py",
       "compare", jsonPath, bandsPath, hoursPath});
  EXPECT_EQ(compare.status, 0) << compare.output;

  testing::expectWellFormedXml(svgPath);
  // The expected bars are rebuilt from the JSON and not taken from the chart's input, so a mistake
  // in rateChartInput shows up as a mismatch.
  std::vector<testing::HourQsos> hours;
  for (const Json& hour : json.at("hours")) {
    // The braces zero the counts, which the additions below rely on: the CW and phone columns of
    // one band add into the same element.
    testing::HourQsos qsos{};
    for (std::size_t c = 0; c < json.at("hour_bands").size(); ++c) {
      // Maps the JSON's band names to positions in HourQsos. A name that is not listed makes at()
      // throw rather than count under a wrong band.
      static const std::map<std::string, int> kBand{{"10", 1}, {"15", 2},  {"20", 3}, {"40", 4},
                                                    {"80", 5}, {"160", 6}, {"6", 7},  {"2", 8}};
      qsos[kBand.at(json.at("hour_bands")[c].at("band").get<std::string>())] +=
          hour.at("qsos").at(c).get<int>();
    }
    hours.push_back(qsos);
  }
  // A log without QSOs has no bars to match, so its chart must carry the text instead and the test
  // ends here.
  if (report.totals.qsoRecords == 0) {
    EXPECT_NE(svg.find(">no QSOs</text>"), std::string::npos);
    return;
  }
  testing::expectBarsMatch(svg, hours);
  if (golden.inBrowser) testing::expectBrowserShowsBars(svgPath, svg, hours);
}

// The samples' fuller logs (a weekend each, with off times): the chart of
// each, read back and drawn by the browser, and their data files valid.
class SampleFigures : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleFigures, ChartShowsEveryHourAndTheDataFilesAreValid) {
  Context context = testing::loadFixture(
      testing::readSourceFile(std::string("samples/") + GetParam() + ".txt"), true);
  context.logId = GetParam();
  const FigureReport report = figureReport(context, nullptr);
  TempDirectory temp;
  ASSERT_FALSE(temp.path.empty());
  const std::string svgPath = temp.path + "/LOG.SVG";
  const std::string jsonPath = temp.path + "/LOG.JSON";
  // The input is kept because it serves twice, to draw the chart and to supply the expected bars.
  // Unlike the golden test, this one therefore checks the drawing and not the counts behind it.
  const RateChartInput input = rateChartInput(report);
  const std::string svg = writeRateChart(input);
  testing::writeFile(svgPath, svg);
  testing::writeFile(jsonPath, writeSummaryJson(report));
  testing::expectValidAgainstSchema(
      std::string(KORVAL_SOURCE_DIR) + "/docs/korval-summary.schema.json", jsonPath);
  testing::expectWellFormedXml(svgPath);
  std::vector<testing::HourQsos> hours;
  for (const RateChartHour& hour : input.hours) hours.push_back(hour.qsosByBand);
  // Guards the choice of samples: without an off time in the log, the chart would be tested on
  // less than these samples are meant to cover.
  EXPECT_GT(report.offTimes.size(), 0U);
  testing::expectBarsMatch(svg, hours);
  testing::expectBrowserShowsBars(svgPath, svg, hours);
}

// Each value is both the name of a file under samples and the log id shown in the outputs.
INSTANTIATE_TEST_SUITE_P(Samples, SampleFigures, ::testing::Values("93CQP", "93SSPH", "93WPXCW"));

// Test names come from the directories, so these must be unique and hold only letters, digits and
// underscores; a hyphen would be refused.
INSTANTIATE_TEST_SUITE_P(Contests, FiguresGolden, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.directory); });

}  // namespace
}  // namespace korval
