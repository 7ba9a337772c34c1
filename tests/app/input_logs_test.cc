// Cabrillo and ADIF logs through the one loader: the round trip of random
// logs of every contest (KMR, exported, read back: the same design
// outputs), batch mode's refusal of a log with bad lines, the refusal of an
// output that would replace its log, the lookup order of a log's name, and
// the check's findings of these logs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/batch.h"
#include "app/check_mode.h"
#include "app/command_line.h"
#include "app/exports.h"
#include "app/generators.h"
#include "app/shell.h"
#include "log/export/export_codes.h"
#include "log/export/export_fields.h"
#include "log/qso/input_loader.h"
#include "log/rules/call_prefix.h"
#include "log/stations/station_data.h"
#include "log/stations/wpx_points.h"
#include "outputs/check/log_check.h"
#include "tests/support/fixture.h"
#include "tools/sample_log.h"

namespace korval {
namespace {

namespace fs = std::filesystem;

constexpr char kDebianCty[] = "/usr/share/hamradio-files/cty.dat";

bool haveCountryFile() { return fs::exists(kDebianCty); }

std::optional<std::string> noEnvironment(const std::string&) { return std::nullopt; }

StationProfile profileFor(const Context& context) {
  ProfileOverrides options;
  options.call = "K1ABC";
  if (context.isSweepstakes()) options.exchange = "A 74 CT";
  if (context.isQsoParty()) options.exchange = context.inCalifornia ? "SCLA" : "MA";
  ProfileFaults faults;
  StationProfile profile;
  applyOverrides(profile, options, faults);
  checkAgainstLog(profile, profileFacts(context), faults);
  EXPECT_TRUE(faults.empty()) << faults.front().text();
  return profile;
}

// The design's outputs of a loaded log, by extension.
std::map<std::string, std::string> designOutputs(Context& context) {
  std::map<std::string, std::string> files;
  SilentProgress progress;
  for (OutputId id : {OutputId::kDupes, OutputId::kAscii, OutputId::kDxBase, OutputId::kSummary}) {
    for (OutputFile& file : buildOutputs(id, context, {}, progress)) {
      files[file.extension] = std::move(file.bytes);
    }
  }
  return files;
}

// A WPX log that follows the country file: the QSOs with a call of no
// country left out, each points digit that is not a dupe mark set to what
// the country file gives for K1ABC under the 1990s rules, and the new-prefix
// mark on the first QSO of each prefix that is not a dupe.
Context withCountryPoints(const std::string& text, const CountryFile& countries) {
  const std::string bytes = testing::logBinary(text);
  const CallCountry own = *countries.countryOf("K1ABC");
  std::string kept = bytes.substr(0, kRecordSize);
  std::set<std::string> prefixes;
  for (std::size_t at = kRecordSize; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    std::string record = bytes.substr(at, kRecordSize);
    const std::string_view call = trim(std::string_view(record).substr(6, 10));
    const auto worked = countries.countryOf(call);
    if (!worked) continue;
    const bool dupe = record[25] == '0';  // WPX dupes: the same call and band
    const int code = static_cast<unsigned char>(record[4]);
    if (!dupe) {
      record[25] = static_cast<char>('0' + wpxQsoPoints(own, *worked, bandIndex(code), true));
    }
    std::string mark = dupe ? std::string() : callPrefix(call);
    if (!prefixes.insert(mark).second) mark.clear();
    mark.resize(5, ' ');
    record.replace(20, 5, mark);
    kept += record;
  }
  Context context;
  SilentProgress progress;
  EXPECT_EQ(loadFromBytes(context, kept, std::nullopt, progress), LoadOutcome::kLoaded);
  return context;
}

// A log of another contest whose dupe marks follow the sponsor's dupe rule
// (the random logs repeat a station with another QTH and mark it a dupe).
Context withRuleDupes(const std::string& text, std::string_view code) {
  std::string bytes = testing::logBinary(text);
  const bool party = code.starts_with("KMR");
  std::vector<std::string> calls;
  std::vector<std::string> qths;
  std::vector<DupeFields> fields;
  for (std::size_t at = kRecordSize; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    calls.emplace_back(trim(std::string_view(bytes).substr(at + 6, 10)));
    std::string qth(trim(std::string_view(bytes).substr(at + 20, 5)));
    // Outside California a county is logged by its number: the written-out
    // form counts for nothing on the summary sheet, and both are exported
    // alike, so only the number form comes back as it was.
    if (code == "KMROS" && countyNumber(qth) > 0) {
      qth = std::to_string(countyNumber(qth));
      std::string field = qth;
      field.resize(5, ' ');
      bytes.replace(at + 20, 5, field);
    }
    qths.push_back(std::move(qth));
  }
  std::size_t i = 0;
  for (std::size_t at = kRecordSize; at + kRecordSize <= bytes.size(); at += kRecordSize, ++i) {
    const int codeValue = static_cast<unsigned char>(bytes[at + 4]);
    fields.push_back({calls[i], bandIndex(codeValue), isPhoneCode(codeValue), qths[i]});
  }
  const std::vector<int> dupes =
      findDupes(fields, party ? DupeRule::kCallBandModeQth : DupeRule::kCall);
  i = 0;
  for (std::size_t at = kRecordSize; at + kRecordSize <= bytes.size(); at += kRecordSize, ++i) {
    const bool phone = isPhoneCode(static_cast<unsigned char>(bytes[at + 4]));
    bytes[at + 25] = dupes[i] >= 0 ? '0' : party ? (phone ? '2' : '3') : '2';
  }
  Context context;
  SilentProgress progress;
  EXPECT_EQ(loadFromBytes(context, bytes, std::nullopt, progress), LoadOutcome::kLoaded);
  return context;
}

TEST(InputLogs, RoundTripOfRandomLogsGivesTheSameDesignOutputs) {
  if (!haveCountryFile()) GTEST_SKIP() << "hamradio-files is not installed";
  HostFileSystem files(noEnvironment);
  StationDataSettings settings;
  settings.countryFileOption = kDebianCty;
  StationData stationData(files, settings, noEnvironment, hostFileExists());
  const CountryFile& countries = *stationData.countryFile().data;
  for (std::string_view code : {"WPXCW", "WPXPH", "KMRIN", "KMROS", "SS CW", "SS PH"}) {
    for (std::uint64_t variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE(std::string(code) + " variant " + std::to_string(variant));
      const std::string text = sampleLogText(code, 600, variant);
      Context kmr =
          code.starts_with("WPX") ? withCountryPoints(text, countries) : withRuleDupes(text, code);
      const StationProfile profile = profileFor(kmr);
      const ExportResult exports = buildExports(kmr, profile, kBothExports, 0);
      ASSERT_EQ(exports.files.size(), 2u);
      const auto expected = designOutputs(kmr);
      for (const OutputFile& exported : exports.files) {
        SCOPED_TRACE(exported.extension);
        Context read;
        read.stationData = &stationData;
        SilentProgress progress;
        const LoadResult result = loadLogBytes(read, exported.bytes, std::nullopt, progress);
        ASSERT_EQ(result.outcome, LoadOutcome::kLoaded)
            << result.message
            << (read.input.faults.empty() ? "" : read.input.faults.front().reason);
        EXPECT_EQ(read.qsoCount(), kmr.qsoCount());
        const auto actual = designOutputs(read);
        ASSERT_EQ(actual.size(), expected.size());
        for (const auto& [extension, bytes] : expected) {
          EXPECT_TRUE(testing::bytesEqual(bytes, actual.at(extension))) << extension;
        }
        // And out again: the same export.
        const ExportResult again = buildExports(read, profileFor(read), kBothExports, 0);
        ASSERT_EQ(again.files.size(), 2u);
        const OutputFile& same = again.files[exported.extension == ".LOG" ? 0 : 1];
        EXPECT_EQ(same.extension, exported.extension);
        EXPECT_TRUE(testing::bytesEqual(exported.bytes, same.bytes));
      }
    }
  }
}

TEST(InputLogs, TwentyThousandQsosThroughEveryOutput) {
  if (!haveCountryFile()) GTEST_SKIP() << "hamradio-files is not installed";
  HostFileSystem files(noEnvironment);
  StationDataSettings settings;
  settings.countryFileOption = kDebianCty;
  StationData stationData(files, settings, noEnvironment, hostFileExists());
  for (std::string_view code : {"SS CW", "WPXCW"}) {
    SCOPED_TRACE(std::string(code));
    Context context;
    context.stationData = &stationData;
    SilentProgress progress;
    const LoadResult result =
        loadLogBytes(context, sampleCabrilloText(code, kMaxInputQsos), std::nullopt, progress);
    ASSERT_EQ(result.outcome, LoadOutcome::kLoaded) << result.message;
    ASSERT_EQ(context.qsoCount(), kMaxInputQsos);
    if (context.isWpx()) {
      EXPECT_EQ(context.tallies.wpxPrefixCount, kMaxInputPrefixes);
    }
    StationProfile profile = profileFromLog(context.input, "BIG.LOG");
    ProfileFaults faults;
    checkAgainstLog(profile, profileFacts(context), faults);
    ASSERT_TRUE(faults.empty()) << faults.front().text();
    OutputOptions options;
    options.profile = &profile;
    options.exports = kBothExports;
    for (OutputId id : {OutputId::kDupes, OutputId::kAscii, OutputId::kDxBase, OutputId::kSummary,
                        OutputId::kJson, OutputId::kCsv, OutputId::kChart, OutputId::kCabrillo}) {
      OutputReport report;
      const OutputFiles outputs =
          outputRow(id).build(OutputRequest{context, options, progress, &report});
      ASSERT_FALSE(outputs.empty()) << static_cast<int>(id);
      EXPECT_FALSE(report.failed) << (report.messages.empty() ? "" : report.messages.back());
      for (const OutputFile& file : outputs) {
        SCOPED_TRACE(file.extension);
        EXPECT_FALSE(file.bytes.empty());
        if (file.extension == ".ASC" || file.extension == ".SDF") {
          EXPECT_EQ(std::count(file.bytes.begin(), file.bytes.end(), '\n'), kMaxInputQsos);
        }
        // The summary pages widen their columns rather than mark overflow.
        if (file.extension == ".SUM" || file.extension == ".BRK") {
          EXPECT_EQ(file.bytes.find('%'), std::string::npos);
        }
        if (file.extension == ".LOG") {
          int lines = 0;
          for (std::size_t at = 0; (at = file.bytes.find("\nQSO: ", at)) != std::string::npos; ++at)
            ++lines;
          EXPECT_EQ(lines, kMaxInputQsos);
        }
      }
    }
    const CheckReport check = checkLog(context, {});
    EXPECT_EQ(check.qsoCount, kMaxInputQsos);
    // One more than the limit is refused with the limit named.
    Context over;
    over.stationData = &stationData;
    const LoadResult refused =
        loadLogBytes(over, sampleCabrilloText(code, kMaxInputQsos + 1), std::nullopt, progress);
    EXPECT_EQ(refused.outcome, LoadOutcome::kInputRefused);
    EXPECT_NE(refused.message.find("at most 20000 in a Cabrillo or ADIF log"), std::string::npos);
  }
}

// Every output of a loaded Cabrillo or ADIF log, by extension, with the
// reports of the builds that failed or warned.
std::map<std::string, std::string> everyOutput(const Context& context,
                                               const StationProfile& profile,
                                               std::vector<std::string>& failures) {
  OutputOptions options;
  options.profile = &profile;
  options.exports = kBothExports;
  SilentProgress progress;
  std::map<std::string, std::string> files;
  for (OutputId id : {OutputId::kDupes, OutputId::kAscii, OutputId::kDxBase, OutputId::kSummary,
                      OutputId::kJson, OutputId::kCsv, OutputId::kChart, OutputId::kCabrillo}) {
    OutputReport report;
    for (OutputFile& file : outputRow(id).build(OutputRequest{context, options, progress, &report}))
      files[file.extension] = std::move(file.bytes);
    if (report.failed)
      failures.insert(failures.end(), report.messages.begin(), report.messages.end());
  }
  return files;
}

std::vector<std::string> crLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Calls of 11 to 13 characters, as today's logs carry them, stay whole in
// every output: the fixed call columns of the dupe sheet and the ASCII log
// widen the lines of those calls only, the DX-Base line keeps its width (the
// call runs on into the blanks after its columns), and the exports write
// them, read them back and load again to the same pages.
TEST(InputLogs, LongCallsThroughEveryOutputTheCheckAndTheReadBack) {
  constexpr std::string_view kLog =
      "START-OF-LOG: 3.0\r\nCONTEST: ARRL-SS-CW\r\nCALLSIGN: K1ABC\r\n"
      "CATEGORY-OPERATOR: SINGLE-OP\r\nCATEGORY-POWER: LOW\r\n"
      "QSO:  7000 CW 1994-11-05 2100 K1ABC 1 A 74 CT W6XYZ 12 B 80 SCV\r\n"
      "QSO: 14000 CW 1994-11-05 2105 K1ABC 2 A 74 CT VE3/K1ABC/QRP 13 Q 99 ON\r\n"
      "QSO: 14000 CW 1994-11-05 2110 K1ABC 3 A 74 CT KH6/W1ABC/P 14 A 01 PAC\r\n"
      "QSO: 21000 CW 1994-11-05 2115 K1ABC 4 A 74 CT VE3/W1ABCD/P 15 U 55 ON\r\n"
      "END-OF-LOG:\r\n";
  Context context;
  SilentProgress progress;
  const LoadResult loaded = loadLogBytes(context, std::string(kLog), std::nullopt, progress);
  ASSERT_EQ(loaded.outcome, LoadOutcome::kLoaded) << loaded.message;
  ASSERT_EQ(context.qsoCount(), 4);
  EXPECT_EQ(context.qso(2).call(), "VE3/K1ABC/QRP");
  EXPECT_EQ(context.qso(1).fieldCall(), "W6XYZ     ");

  StationProfile profile = profileFromLog(context.input, "LONG.LOG");
  ProfileFaults faults;
  checkAgainstLog(profile, profileFacts(context), faults);
  ASSERT_TRUE(faults.empty()) << faults.front().text();
  std::vector<std::string> failures;
  const auto files = everyOutput(context, profile, failures);
  EXPECT_TRUE(failures.empty()) << failures.front();
  for (const char* extension : {".DUP", ".ASC", ".SDF", ".SUM", ".BRK", ".LOG", ".ADI"})
    ASSERT_TRUE(files.contains(extension)) << extension;

  EXPECT_EQ(files.at(".DUP"), "KH6/W1ABC/P VE3/K1ABC/QRP VE3/W1ABCD/P W6XYZ     \r\n");
  const std::vector<std::string> ascii = crLfLines(files.at(".ASC"));
  ASSERT_EQ(ascii.size(), 4u);
  const std::size_t lengths[] = {72, 75, 73, 74};
  const std::string_view calls[] = {"W6XYZ     ", "VE3/K1ABC/QRP", "KH6/W1ABC/P", "VE3/W1ABCD/P"};
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    SCOPED_TRACE(ascii[i]);
    EXPECT_EQ(ascii[i].size(), lengths[i]);
    EXPECT_EQ(ascii[i].substr(27, calls[i].size() + 2), std::string(calls[i]) + "  ");
  }
  const std::vector<std::string> dxBase = crLfLines(files.at(".SDF"));
  ASSERT_EQ(dxBase.size(), 4u);
  for (const std::string& line : dxBase) EXPECT_EQ(line.size(), 92u) << line;
  EXPECT_EQ(dxBase[1].substr(0, 20), "VE3/K1ABC/QRP    201");
  EXPECT_EQ(dxBase[2].substr(0, 20), "KH6/W1ABC/P      201");

  const std::string& cabrillo = files.at(".LOG");
  EXPECT_NE(cabrillo.find(" VE3/K1ABC/QRP   13 Q 99 ON\r\n"), std::string::npos) << cabrillo;
  EXPECT_NE(files.at(".ADI").find("<CALL:13>VE3/K1ABC/QRP"), std::string::npos);

  // Both exports load again to the same pages.
  const auto pages = designOutputs(context);
  for (const char* extension : {".LOG", ".ADI"}) {
    SCOPED_TRACE(extension);
    Context again;
    const LoadResult reloaded = loadLogBytes(again, files.at(extension), std::nullopt, progress);
    ASSERT_EQ(reloaded.outcome, LoadOutcome::kLoaded) << reloaded.message;
    EXPECT_EQ(designOutputs(again), pages);
  }

  const CheckReport check = checkLog(context, {});
  for (const Finding& finding : check.findings) {
    EXPECT_NE(finding.rule, "call") << finding.text;
    EXPECT_NE(finding.rule, "input-line") << finding.text;
  }
}

// A WPX log's long call keeps its country, its prefix and its points.
TEST(InputLogs, LongCallsOfWpxKeepTheirCountryAndPrefix) {
  if (!haveCountryFile()) GTEST_SKIP() << "hamradio-files is not installed";
  HostFileSystem files(noEnvironment);
  StationDataSettings settings;
  settings.countryFileOption = kDebianCty;
  StationData stationData(files, settings, noEnvironment, hostFileExists());
  Context context;
  context.stationData = &stationData;
  SilentProgress progress;
  const LoadResult loaded =
      loadLogBytes(context,
                   "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-CW\nCALLSIGN: K1ABC\n"
                   "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 VE3/JA1XY/QRP 599 1\n"
                   "QSO: 14000 CW 1994-05-28 0002 K1ABC 599 2 KH6/W1ABC/P 599 2\nEND-OF-LOG:\n",
                   std::nullopt, progress);
  ASSERT_EQ(loaded.outcome, LoadOutcome::kLoaded) << loaded.message;
  EXPECT_EQ(context.qso(1).call(), "VE3/JA1XY/QRP");
  EXPECT_EQ(context.qso(1).wpxPrefix(), "VE3");
  EXPECT_GT(context.qso(1).points, 0);  // Canada has a country in the file
  EXPECT_EQ(context.qso(2).wpxPrefix(), "KH6");
  std::vector<std::string> failures;
  StationProfile profile = profileFromLog(context.input, "LONG.LOG");
  const auto outputs = everyOutput(context, profile, failures);
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_EQ(outputs.at(".20C"), "KH6/W1ABC/P VE3/JA1XY/QRP \r\n");
  EXPECT_NE(outputs.at(".ASC").find("  VE3/JA1XY/QRP  599   1   599   1    VE3    1\r\n"),
            std::string::npos)
      << outputs.at(".ASC");
}

// A QSO left out for want of a country (a maritime mobile) takes its long
// call with it: no long call is listed for the QSO kept after it.
TEST(InputLogs, ALongCallLeftOutDoesNotPassToTheNextQso) {
  if (!haveCountryFile()) GTEST_SKIP() << "hamradio-files is not installed";
  HostFileSystem files(noEnvironment);
  StationDataSettings settings;
  settings.countryFileOption = kDebianCty;
  StationData stationData(files, settings, noEnvironment, hostFileExists());
  Context context;
  context.stationData = &stationData;
  const InputBuild built =
      buildInputLog(context,
                    "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-CW\nCALLSIGN: K1ABC\n"
                    "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 VE3ABCDE/MM 599 1\n"
                    "QSO: 14000 CW 1994-05-28 0002 K1ABC 599 2 W6XYZ 599 2\n"
                    "QSO: 14000 CW 1994-05-28 0003 K1ABC 599 3 VE3/JA1XY/QRP 599 3\nEND-OF-LOG:\n",
                    LogFormat::kCabrillo, std::nullopt);
  ASSERT_EQ(built.outcome, InputOutcome::kBuilt) << inputRefusal(built);
  EXPECT_EQ(context.recordCount, 3);  // the header and two QSOs
  EXPECT_EQ(context.input.qsoLines, (std::vector<int>{5, 6}));
  ASSERT_EQ(context.input.longCalls.size(), 1u);
  EXPECT_EQ(context.input.longCalls[0], (std::pair<int, std::string>{2, "VE3/JA1XY/QRP"}));
  ASSERT_EQ(context.input.faults.size(), 1u);
  EXPECT_EQ(context.input.faults[0].line, 4);
  EXPECT_NE(context.input.faults[0].reason.find("VE3ABCDE/MM"), std::string::npos);
}

// A directory of its own for the runs of the program's batch mode.
class InputLogsDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("korval-input-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& name, std::string_view bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int batch(std::vector<std::string> arguments, std::string& err) {
    arguments.insert(arguments.begin(), "--batch");
    HostFileSystem files(noEnvironment);
    std::ostringstream out;
    std::ostringstream errors;
    const int status = runBatch(arguments, files, out, errors);
    err = errors.str();
    return status;
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

constexpr std::string_view kSweepstakesLog =
    "START-OF-LOG: 3.0\r\n"
    "CONTEST: ARRL-SS-CW\r\n"
    "CALLSIGN: K1ABC\r\n"
    "QSO:  7000 CW 1994-11-05 2100 K1ABC      1 A 74 CT  W6XYZ     12 B 80 SCV\r\n"
    "QSO: 14000 CW 1994-11-05 2105 K1ABC      2 A 74 CT  W7XYZ     13 Q 99 OR\r\n"
    "END-OF-LOG:\r\n";

TEST_F(InputLogsDir, BatchRefusesBadLinesAndWritesNothing) {
  std::string log(kSweepstakesLog);
  std::string bad;
  for (int i = 0; i < 23; ++i)
    bad += "QSO: 14000 CW 1994-11-05 2199 K1ABC 3 A 74 CT W8X 1 A 80 OH\r\n";
  log.insert(log.find("END-OF-LOG"), bad);
  write("SS1.LOG", log);
  std::string err;
  EXPECT_EQ(batch({"--outputs=ascii", path("SS1")}, err), kExitUsage);
  EXPECT_NE(err.find(path("SS1.LOG") + ":6: time '2199' does not exist"), std::string::npos) << err;
  EXPECT_NE(err.find(path("SS1.LOG") + ": 3 more lines that cannot be read"), std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 21);
  EXPECT_FALSE(fs::exists(dir_ / "SS1.ASC"));
}

// The free texts of a log's header, UTF-8 or Latin-1, reach the Cabrillo
// export byte for byte (and pass its read-back); the other headers stay
// ASCII.
TEST_F(InputLogsDir, HeaderTextsKeepTheirBytesInTheExport) {
  const std::string texts[] = {"NAME: J\xC3\xBCrgen M\xFCller\r\n",  // UTF-8, then Latin-1
                               "ADDRESS: Stra\xDF"
                               "e 1\r\n",  // Latin-1
                               "ADDRESS-CITY: K\xC3\xB6ln\r\n", "CLUB: Club \xC3\xA9t\xC3\xA9\r\n",
                               "SOAPBOX: 73 \xE2\x82\xAC\r\n"};  // a sign CP437 lacks
  std::string log(kSweepstakesLog);
  for (const std::string& text : texts) log.insert(log.find("QSO:"), text);
  log.insert(log.find("QSO:"), "CATEGORY-OPERATOR: SINGLE-OP\r\nCATEGORY-POWER: LOW\r\n");
  write("U.CBR", log);
  std::string err;
  ASSERT_EQ(batch({"--outputs=cabrillo", path("U.CBR")}, err), kExitOk) << err;
  const std::string exported = read("U.LOG");
  for (const std::string& text : texts) {
    EXPECT_NE(exported.find("\r\n" + text), std::string::npos) << text;
  }
}

// The pages that print a two-digit year print the log's: a KMR log's
// years are of the 1990s, a Cabrillo log of 2024 is of 2024.
TEST_F(InputLogsDir, TwoDigitYearsAreTheLogsOwn) {
  std::string log(kSweepstakesLog);
  for (std::size_t at = log.find("1994-11-05"); at != std::string::npos;
       at = log.find("1994-11-05", at)) {
    log.replace(at, 10, "2024-11-02");
  }
  write("Y.LOG", log);
  std::string err;
  ASSERT_EQ(batch({"--outputs=ascii,dxbase", path("Y")}, err), kExitOk) << err;
  EXPECT_EQ(read("Y.ASC").substr(0, 8), "11/02/24");
  EXPECT_EQ(read("Y.SDF").substr(21, 6), "241102");
}

TEST_F(InputLogsDir, NameLookupOrderAndTypedExtension) {
  write("L1.CBR", kSweepstakesLog);
  std::string err;
  ASSERT_EQ(batch({"--outputs=dupes", path("L1")}, err), kExitOk) << err;
  EXPECT_TRUE(fs::exists(dir_ / "L1.DUP"));
  // A name with an extension names that file and no other.
  std::string kmr = testing::logBinary(sampleLogText("SS CW", 20));
  write("L2.KMR", kmr);
  write("L2.DAT", kSweepstakesLog);
  ASSERT_EQ(batch({"--outputs=dupes", path("L2.DAT")}, err), kExitOk) << err;
  EXPECT_EQ(read("L2.DUP").size(), 2u * 10 + 2);  // the two calls of L2.DAT
  EXPECT_NE(batch({"--outputs=dupes", path("L3.DAT")}, err), kExitOk);
  EXPECT_NE(err.find("L3.DAT"), std::string::npos) << err;
}

TEST_F(InputLogsDir, NoOutputReplacesItsLog) {
  write("SS2.LOG", kSweepstakesLog);
  fs::create_symlink(dir_ / "SS2.LOG", dir_ / "LINKED.LOG");
  for (const char* name : {"SS2.LOG", "LINKED.LOG"}) {
    SCOPED_TRACE(name);
    std::string err;
    EXPECT_EQ(batch({"--outputs=cabrillo,ascii", path(name)}, err), kExitWriteFailed);
    EXPECT_NE(err.find("would replace the log it was made from"), std::string::npos) << err;
    EXPECT_EQ(read("SS2.LOG"), kSweepstakesLog);
  }
  EXPECT_TRUE(fs::exists(dir_ / "SS2.ASC"));
  EXPECT_TRUE(fs::exists(dir_ / "LINKED.ASC"));
}

// The full-screen program on a log in the directory: the log named on the
// command line and accepted, then the keys (a string is typed key by key).
// Returns the screen when the keys ran out or the program ended.
std::string runScreens(const std::string& log, const std::vector<Key>& keys) {
  HostFileSystem files(noEnvironment);
  ScriptedDevice device;
  Console console(device);
  Context context;
  device.push(kKeyEnter);
  for (const Key& key : keys) {
    if (key.size() > 1 && !isExtended(key)) {
      device.type(key);
    } else {
      device.push(key);
    }
  }
  try {
    runInteractive(context, console, files, normalizeCommandLine(log), log);
  } catch (const ScriptExhausted&) {
  }
  return console.screen().text();
}

// The row of the screen that names the first file written, or "".
std::string writtenRow(const std::string& screen) {
  const std::size_t at = screen.find("Written: ");
  if (at == std::string::npos) return {};
  return screen.substr(at, screen.find('\n', at) - at);
}

TEST_F(InputLogsDir, ExtrasScreenNeitherReplacesTheLogNorAsksWhatItGives) {
  // SS.LOG is the log and the Cabrillo file's own name; the log gives the
  // call and the sent exchange, so the profile form is not needed.
  write("SS.LOG", kSweepstakesLog);
  std::string screen = runScreens(path("SS.LOG"), {"e", "c", kKeyEnter});
  EXPECT_NE(screen.find("Cannot write the file"), std::string::npos) << screen;
  EXPECT_NE(screen.find("It would replace the log."), std::string::npos) << screen;
  EXPECT_EQ(read("SS.LOG"), kSweepstakesLog);
  screen = runScreens(path("SS.LOG"), {"e", "c", kKeyEnter, "x", "n"});
  EXPECT_NE(writtenRow(screen).find("/SS.ADI"), std::string::npos) << screen;
  EXPECT_EQ(read("SS.LOG"), kSweepstakesLog);
  EXPECT_NE(read("SS.ADI").find("<STATION_CALLSIGN:5>K1ABC"), std::string::npos);
  // The warnings' list names the file written, not the one refused.
  screen = runScreens(path("SS.LOG"), {"e", "c", kKeyEnter, "x", kKeyEnter});
  EXPECT_EQ(screen.substr(0, screen.find('\n')).find("Warnings of SS.ADI "), 1u) << screen;

  // Beside a log of another name the Cabrillo file is written from the
  // log's own profile, without the form.
  write("SS.CBR", kSweepstakesLog);
  screen = runScreens(path("SS.CBR"), {"e", "c", kKeyEnter, "n"});
  EXPECT_EQ(screen.find("S T A T I O N   P R O F I L E"), std::string::npos) << screen;
  EXPECT_NE(writtenRow(screen).find("/SS.LOG"), std::string::npos) << screen;
  EXPECT_NE(read("SS.LOG").find("CALLSIGN: K1ABC\r\n"), std::string::npos) << read("SS.LOG");
  EXPECT_EQ(read("SS.CBR"), kSweepstakesLog);

  // The data files take the log's own call too.
  runScreens(path("SS.CBR"), {"e", "j", kKeyEnter});
  EXPECT_NE(read("SS.JSON").find("K1ABC"), std::string::npos) << read("SS.JSON");

  // The check dates the QSOs by the log's own dates.
  screen = runScreens(path("SS.CBR"), {"e", "k", kKeyEnter});
  EXPECT_NE(screen.find("rules of 1994"), std::string::npos) << screen;
}

TEST_F(InputLogsDir, UnknownContestAndContestOption) {
  std::string log(kSweepstakesLog);
  log.replace(log.find("ARRL-SS-CW"), 10, "CQ-WW-CW");
  write("WW.LOG", log);
  std::string err;
  EXPECT_EQ(batch({"--outputs=dupes", path("WW")}, err), kExitUsage);
  EXPECT_NE(err.find(":2: contest 'CQ-WW-CW' is not one KORVAL reads (CA-QSO-PARTY, CQ-WPX-CW"),
            std::string::npos)
      << err;
  EXPECT_EQ(batch({"--outputs=dupes", "--contest=arrl-ss-cw", path("WW")}, err), kExitOk) << err;
  EXPECT_TRUE(fs::exists(dir_ / "WW.DUP"));
}

TEST_F(InputLogsDir, WpxWithoutCountryFileIsRefused) {
  write("W.LOG",
        "START-OF-LOG: 3.0\nCONTEST: CQ-WPX-CW\nCALLSIGN: K1ABC\n"
        "QSO: 14000 CW 1994-05-28 0001 K1ABC 599 1 JA1XYZ 599 1\nEND-OF-LOG:\n");
  std::string err;
  EXPECT_EQ(batch({"--outputs=dupes", "--cty=" + path("none.dat"), path("W")}, err), kExitUsage);
  EXPECT_NE(err.find("needs the country file cty.dat (Debian package hamradio-files"),
            std::string::npos)
      << err;
}

TEST_F(InputLogsDir, CheckReportsBadLinesExtraLinesAndCallsNotInScp) {
  std::string log(kSweepstakesLog);
  log.insert(log.find("END-OF-LOG"),
             "QSO: 14000 CW 1994-11-05 2110 K1ABC 3 A 74 CT W8X 1 Z 80 OH\r\n"
             "X-QSO: 14000 CW 1994-11-05 2111 K1ABC 4 A 74 CT W9X 1 A 80 IL\r\n");
  write("C.LOG", log);
  write("scp.txt", "W6XYZ\n");
  HostFileSystem files(noEnvironment);
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      runCheck({"--check", "--scp=" + path("scp.txt"), path("C.LOG")}, files, out, err);
  EXPECT_EQ(status, 1) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("C.LOG: error: line 6: precedence 'Z' is none of A B M Q S U; the line is "
                      "left out [input-line]"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("C.LOG: note: line 7: an X-QSO: line"), std::string::npos) << text;
  EXPECT_NE(text.find("C.LOG:QSO 2: note: W7XYZ is not in MASTER.SCP [call-not-in-scp]"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("W6XYZ is not"), std::string::npos) << text;
  EXPECT_NE(text.find("MASTER.SCP: 1 call not in the list"), std::string::npos) << text;
  EXPECT_NE(text.find("contest: ARRL Sweepstakes CW 1994 (from the log's QSO dates)"),
            std::string::npos)
      << text;

  // The JSON form names a QSO of a Cabrillo log by its line, not by a KMR
  // record number the file does not have.
  std::ostringstream json;
  runCheck({"--check", "--format=json", "--scp=" + path("scp.txt"), path("C.LOG")}, files, json,
           err);
  const nlohmann::json report = nlohmann::json::parse(json.str());
  bool seen = false;
  for (const nlohmann::json& finding : report["findings"]) {
    if (finding["rule"] != "call-not-in-scp") continue;
    seen = true;
    EXPECT_EQ(finding["qso"], 2);
    EXPECT_TRUE(finding["record"].is_null());
    EXPECT_EQ(finding["line"], 5);
  }
  EXPECT_TRUE(seen) << json.str();
}

// A Cabrillo log without LOGID.STN stands for its own profile in the check
// too: its CATEGORY-OPERATOR decides the hour limit; and an X-QSO: line's
// sent serial is one the log used, so the next QSO's is no jump.
TEST_F(InputLogsDir, CheckTakesTheCabrilloHeaderAndTheSerialsOfXQsoLines) {
  write("P.LOG",
        "START-OF-LOG: 3.0\nCONTEST: CA-QSO-PARTY\nCALLSIGN: N6ABC\n"
        "CATEGORY-OPERATOR: SINGLE-OP\n"
        "X-QSO: 14036 CW 2024-10-05 1600 N6ABC 1 SCLA W2QQ 4 NY\n"
        "QSO:  7036 CW 2024-10-05 1601 N6ABC 2 SCLA K1XYZ 1 MA\n"
        "QSO:  7036 CW 2024-10-05 1605 N6ABC 3 SCLA K1XYY 1 MA\n"
        "X-QSO: 14036 CW 2024-10-05 1620 N6ABC 4 SCLA W2QQ 4 NY\n"
        "X-QSO: 14036 CW 2024-10-05 1621 N6ABC 5 SCLA W2QR 4 NY\n"
        "QSO: 21036 CW 2024-10-05 1630 N6ABC 6 SCLA W2QQ 5 NY\n"
        "QSO: 21036 CW 2024-10-05 1631 N6ABC 8 SCLA W2QT 5 NY\n"
        "END-OF-LOG:\n");
  HostFileSystem files(noEnvironment);
  std::ostringstream out;
  std::ostringstream err;
  runCheck({"--check", "--scp=" + path("none"), path("P.LOG")}, files, out, err);
  const std::string text = out.str();
  EXPECT_EQ(text.find("no CATEGORY-OPERATOR"), std::string::npos) << text;
  EXPECT_NE(text.find("hour limit: 24 hours for single operators"), std::string::npos) << text;
  // Only the real jump, 8 after 6, is said.
  EXPECT_EQ(text.find("first sent serial"), std::string::npos) << text;
  EXPECT_EQ(text.find("follows 3"), std::string::npos) << text;
  EXPECT_NE(text.find("P.LOG:QSO 4: warning: sent serial 8 follows 6 (expected 7) [sent-serial]"),
            std::string::npos)
      << text;
}

// Today's sections, which the records' 1-77 numbering has no number for,
// are not lost: the exports write them and the check credits them.
TEST_F(InputLogsDir, TodaysSectionsSurviveTheExportsAndTheCheck) {
  std::string log(kSweepstakesLog);
  log.replace(log.find(" OR\r\n"), 3, " ONE");
  write("T.CBR", log);
  std::string err;
  ASSERT_EQ(batch({"--outputs=cabrillo,adif", path("T.CBR")}, err), kExitOk) << err;
  EXPECT_NE(read("T.LOG").find(" 13 Q 99 ONE\r\n"), std::string::npos) << read("T.LOG");
  EXPECT_NE(read("T.ADI").find("<ARRL_SECT:3>ONE"), std::string::npos);
  HostFileSystem files(noEnvironment);
  std::ostringstream out;
  std::ostringstream errors;
  EXPECT_EQ(runCheck({"--check", "--scp=" + path("none"), path("T.CBR")}, files, out, errors), 0)
      << out.str();
  EXPECT_EQ(out.str().find("[ss-section]"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("2 sections"), std::string::npos) << out.str();
}

// The frequency a Cabrillo or ADIF log gives goes out again in both exports
// (Cabrillo kHz, ADIF FREQ in MHz); a QSO with the band alone keeps the
// band's own frequency and no FREQ, as a KMR log's QSOs do.
TEST_F(InputLogsDir, TheLoggedFrequencyGoesOutAsItCameIn) {
  std::string cabrillo(kSweepstakesLog);
  cabrillo.replace(cabrillo.find("QSO:  7000"), 10, "QSO:  7025");
  write("F.CBR", cabrillo);
  std::string err;
  ASSERT_EQ(batch({"--outputs=cabrillo,adif", path("F.CBR")}, err), kExitOk) << err;
  EXPECT_NE(read("F.LOG").find("QSO:  7025 CW 1994-11-05 2100"), std::string::npos)
      << read("F.LOG");
  EXPECT_NE(read("F.LOG").find("QSO: 14000 CW 1994-11-05 2105"), std::string::npos);
  EXPECT_NE(read("F.ADI").find("<BAND:3>40m <FREQ:5>7.025 "), std::string::npos) << read("F.ADI");
  // 14000 is a frequency too: the file cannot tell it from the band edge.
  EXPECT_NE(read("F.ADI").find("<BAND:3>20m <FREQ:6>14.000 "), std::string::npos);

  write("G.ADIF",
        "<EOH>\n"
        "<CALL:5>W6XYZ <QSO_DATE:8>19941105 <TIME_ON:4>2100 <BAND:3>20M <FREQ:7>14.0255 "
        "<MODE:2>CW <CONTEST_ID:10>ARRL-SS-CW <STATION_CALLSIGN:5>K1ABC <STX:1>1 <SRX:2>12 "
        "<PRECEDENCE:1>B <CHECK:2>80 <ARRL_SECT:3>SCV <EOR>\n"
        "<CALL:5>W7XYZ <QSO_DATE:8>19941105 <TIME_ON:4>2105 <BAND:3>40M <FREQ:4>14.1 "
        "<MODE:2>CW <CONTEST_ID:10>ARRL-SS-CW <STATION_CALLSIGN:5>K1ABC <STX:1>2 <SRX:2>13 "
        "<PRECEDENCE:1>Q <CHECK:2>99 <ARRL_SECT:2>OR <EOR>\n");
  ASSERT_EQ(batch({"--outputs=cabrillo,adif", "--exchange=A 74 CT", path("G.ADIF")}, err), kExitOk)
      << err;
  EXPECT_NE(read("G.LOG").find("QSO: 14025 CW"), std::string::npos) << read("G.LOG");
  EXPECT_NE(read("G.ADI").find("<BAND:3>20m <FREQ:6>14.025 "), std::string::npos);
  // A FREQ outside the record's BAND is not taken for its frequency.
  EXPECT_NE(read("G.LOG").find("QSO:  7000 CW"), std::string::npos) << read("G.LOG");
  EXPECT_NE(read("G.ADI").find("<BAND:3>40m <MODE:"), std::string::npos) << read("G.ADI");
}

TEST_F(InputLogsDir, CheckComparesKmrWpxPointsWithTheCountryFile) {
  if (!haveCountryFile()) GTEST_SKIP() << "hamradio-files is not installed";
  write("93WPXCW.KMR", testing::readSourceFile("samples/93WPXCW.KMR"));
  write("93WPXCW.STN", "CALLSIGN: K1ABC\n");
  HostFileSystem files(noEnvironment);
  std::ostringstream out;
  std::ostringstream err;
  runCheck(
      {"--check", "--cty=" + std::string(kDebianCty), "--scp=" + path("none"), path("93WPXCW.KMR")},
      files, out, err);
  EXPECT_NE(out.str().find("[wpx-points]"), std::string::npos) << out.str() << err.str();
  std::ostringstream without;
  runCheck({"--check", "--cty=" + path("none.dat"), "--scp=" + path("none"), path("93WPXCW.KMR")},
           files, without, err);
  EXPECT_EQ(without.str().find("[wpx-points]"), std::string::npos);
  EXPECT_NE(without.str().find("points check: skipped (no country file)"), std::string::npos)
      << without.str();
}

}  // namespace
}  // namespace korval
