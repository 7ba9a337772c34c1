/*
 * Log text is turned into a Context by loadFixture, and the decoded QSOs, tables and tallies it
 * holds are handed to the object that qsoPartyBehaviour() returns. The header code, KMRIN or
 * KMROS, sets which side of the California border the station is on, and that side changes how an
 * exchange is judged. The later tests run the other way: an input QSO becomes record fields, and a
 * sent QTH becomes profile text that is read back. Multiplier numbering depends on the QSOs being
 * passed in log order.
 */
#include "log/contests/qso_party.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "log/export/export_fields.h"
#include "log/export/station_profile.h"
#include "tests/log/contest_test_support.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

using korval::testing::FieldList;
using korval::testing::FindingList;
using korval::testing::loadFixture;
using korval::testing::writeRecord;

// The number is the zero-based position in the list. An unknown name gives the size of the list
// rather than an error, so a misspelt county would show up as a wrong expected number.
int countyNumber(std::string_view name) {
  const auto found = std::find(kCaliforniaCounties.begin(), kCaliforniaCounties.end(), name);
  return static_cast<int>(found - kCaliforniaCounties.begin());
}

TEST(QsoPartyBehaviour, TheRowPointsAtIt) {
  const Context context = loadFixture("header|KMRIN\n10233|1700|11|K6AAA|1|1|SF|2\n");
  // Addresses are compared, so an equal copy of the behaviour would not pass.
  EXPECT_EQ(&context.rules().behaviour(), qsoPartyBehaviour());
  EXPECT_EQ(context.rules().id, "qso_party");
  EXPECT_EQ(context.rules().modeId, "MIXED");
}

TEST(QsoPartyBehaviour, ExchangeCheckCreditsWhatTheSponsorCredits) {
  struct Row {
    const char* exchange;
    bool inCalifornia;
    std::string_view rule;  // empty: no finding
    int multiplier;
  };
  // A finding does not settle the multiplier: "5" in California gives -1, yet "SF" from outside
  // still returns its county number beside its finding. Blanks around a number are ignored, but
  // lower case "sf" is not accepted.
  const Row rows[] = {
      {"12", true, "", 12},
      {" 7 ", true, "", 7},
      {"SF", true, "", kCaliforniaMultiplier},  // a county is the one CA multiplier
      {"5", true, "cqp-ca-no-county", -1},
      {"5", false, "", 5},
      {"SF", false, "cqp-county-outside", countyNumber("SF")},
      {"", true, "cqp-multiplier", -1},
      {"59", false, "cqp-multiplier", -1},
      {"sf", true, "cqp-multiplier", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.exchange) + (row.inCalifornia ? " in" : " outside"));
    // The header and the flag given to exchangeCheck must name the same side, because the QSO is
    // decoded under one and judged under the other.
    const Context context =
        loadFixture(std::string("header|") + (row.inCalifornia ? "KMRIN" : "KMROS") +
                    "\n10233|1700|11|K6AAA|1|1|" + row.exchange + "|2\n");
    const auto check = qsoPartyBehaviour()->exchangeCheck({nullptr, 1993, row.inCalifornia, 1});
    FindingList sink;
    EXPECT_EQ(check->check(1, context.qso(1), "K6AAA", sink), row.multiplier);
    // ASSERT leaves the test here when the count is wrong, which keeps findings[0] below from
    // reading an empty list.
    ASSERT_EQ(sink.findings.size(), row.rule.empty() ? 0u : 1u);
    if (!row.rule.empty()) {
      EXPECT_EQ(sink.findings[0].rule, row.rule);
    }
    // Multiplier numbers run from 0 to multiplierKeys() - 1. The cast to int keeps the comparison
    // signed, so that -1 passes instead of turning into a huge unsigned value.
    EXPECT_LE(row.multiplier, static_cast<int>(check->multiplierKeys()) - 1);
  }
}

TEST(QsoPartyBehaviour, AsciiExchangeNumbersEachMultiplierOnce) {
  const Context context = loadFixture(
      "header|KMRIN\n"
      "10233|1700|11|K6AAA|1|1|12|2\n"
      "10233|1701|3|K6BBB|2|2|12|3\n"
      "10233|1702|3|K6CCC|3|3|SF|3\n"
      "10233|1703|3|K6DDD|4|4|SDGO|3\n");
  // One numbering serves all four QSOs, since it remembers what was credited: area 12 takes 01,
  // its repeat stays blank, SF takes 02, and SDGO stays blank because the California multiplier is
  // already used.
  MultiplierNumbering numbering;
  std::vector<std::string> columns;
  for (int k = 1; k <= 4; ++k) {
    std::string line;
    qsoPartyBehaviour()->appendAsciiExchange(line, context.qso(k), context.tables, numbering);
    columns.push_back(line);
  }
  // The exchange "12" is an index into the list. The name is padded to five characters and six
  // more follow, so a column is 11 wide with or without a number.
  const std::string state = std::string(kStatesAndProvinces[12]);
  EXPECT_EQ(columns[0], state + std::string(5 - state.size(), ' ') + "  01  ");
  EXPECT_EQ(columns[1], state + std::string(5 - state.size(), ' ') + "      ");
  EXPECT_EQ(columns[2], "SF     02  ");  // the CA multiplier, credited by its first county
  EXPECT_EQ(columns[3], "SDGO" + std::string(7, ' '));
}

TEST(QsoPartyBehaviour, PointsScoreAndAdifFields) {
  const Context context = loadFixture(
      "header|KMROS\n"
      "10233|1700|3|K6AAA|1|1|SF|3\n"
      "10233|1701|11|K6BBB|2|2|SDGO|2\n");
  const ContestBehaviour& party = *qsoPartyBehaviour();
  EXPECT_EQ(party.sponsorPoints(context.qso(1)), 3);  // CW
  EXPECT_EQ(party.sponsorPoints(context.qso(2)), 2);  // phone
  EXPECT_EQ(party.claimedScore(context.tallies),
            context.tallies.totalQsoPoints * context.tallies.multiplierCount);
  // The score stored while loading must equal the one worked out again from the tallies.
  EXPECT_EQ(context.tallies.claimedScore, party.claimedScore(context.tallies));

  ExportQso qso;
  qso.adifState = "CA";
  qso.dxcc = 291;
  qso.adifCounty = "CA,San Francisco";
  ExportStation me;
  me.adifState = "NV";
  FieldList fields;
  party.adifFields(qso, me, fields);
  // The vectors compare in order, so the sequence of the fields counts too. The station's unset
  // DXCC and county still arrive, as empty text.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"STATE", "CA"},    {"DXCC", "291"}, {"CNTY", "CA,San Francisco"},
      {"MY_STATE", "NV"}, {"MY_DXCC", ""}, {"MY_CNTY", ""}};
  EXPECT_EQ(fields.fields, expected);
}

// A Cabrillo or ADIF QSO becomes the record a KMR log of the station's side
// holds: in California states and provinces by number and counties by their
// 1993 abbreviation, outside California counties by number.
TEST(QsoPartyBehaviour, InputQsosBecomeRecordsOfTheStationsList) {
  struct Row {
    const char* qth;
    bool inCalifornia;
    bool phone;
    bool dupe;
    std::string exchange;
    char points;
  };
  const auto area = std::find(kStatesAndProvinces.begin(), kStatesAndProvinces.end(), "NY");
  const std::string ny = std::to_string(area - kStatesAndProvinces.begin());
  const std::string sf = std::to_string(countyNumber("SF"));
  // Exchanges are padded to the five characters of the record field. CW earns '3' and phone '2',
  // but a dupe gets '0' whatever its mode, as the last row shows.
  const Row rows[] = {
      {"SFRA", true, false, false, "SF   ", '3'},  // today's code, logged as in 1993
      {"NY", true, true, false, ny + std::string(5 - ny.size(), ' '), '2'},
      {"DX", true, false, false, "DX   ", '3'},
      {"SFRA", false, false, false, sf + std::string(5 - sf.size(), ' '), '3'},
      {"NY", false, true, false, "NY   ", '2'},  // no county: as read
      {"NY", true, true, true, ny + std::string(5 - ny.size(), ' '), '0'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.qth) + (row.inCalifornia ? " in" : " outside"));
    const auto writer = qsoPartyBehaviour()->recordWriter({row.inCalifornia});
    InputQso qso;
    qso.qth = row.qth;
    qso.isPhone = row.phone;
    InputLogFacts facts;
    const auto written = writeRecord(*writer, qso, row.dupe, 0, facts);
    EXPECT_TRUE(written.kept);
    EXPECT_EQ(written.exchange, row.exchange);
    EXPECT_EQ(written.points, row.points);
    EXPECT_EQ(writer->newMultipliers(), 0);
  }
}

// The sent QTH a QSO line gives is what the station profile's EXCHANGE
// takes back without a fault.
TEST(QsoPartyBehaviour, SentQthOfAQsoLineReadsBackAsTheProfilesExchange) {
  const ContestBehaviour& party = *qsoPartyBehaviour();
  EXPECT_EQ(party.profileExchange({}), "");
  // The first pair spells out its type because the element type of the list is deduced from it;
  // the bare braces after it cannot supply one.
  for (const auto& [qth, inCalifornia] :
       {std::pair<const char*, bool>{"SCLA", true}, {"MA", false}, {"DX", false}}) {
    SCOPED_TRACE(qth);
    const std::string text = party.profileExchange({' ', "", "", qth});
    EXPECT_EQ(text, qth);
    SentExchange sent;
    std::vector<std::string> faults;
    party.readSentExchange(text, {text}, inCalifornia, sent, faults);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(sent.qth, qth);
    EXPECT_FALSE(party.sentExchangeWanted(inCalifornia).empty());
  }
}

}  // namespace
}  // namespace korval
