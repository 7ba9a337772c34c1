#include "log/contests/wpx.h"

#include <gtest/gtest.h>

#include "log/export/export_fields.h"
#include "log/export/station_profile.h"
#include "log/rules/sponsor_rules.h"
#include "tests/log/contest_test_support.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

using korval::testing::FieldList;
using korval::testing::FindingList;
using korval::testing::loadFixture;
using korval::testing::writeRecord;

TEST(WpxBehaviour, TheRowsPointAtIt) {
  for (const char* header : {"WPXCW", "WPXSS"}) {
    SCOPED_TRACE(header);
    const Context context =
        loadFixture(std::string("header|") + header + "\n05293|0000|1|K6AAA|1|1|K6|3\n");
    EXPECT_EQ(&context.rules().behaviour(), wpxBehaviour());
    EXPECT_EQ(context.rules().id, "wpx");
  }
}

TEST(WpxBehaviour, PrefixCheckNumbersPrefixesInTheOrderFirstWorked) {
  const Context context = loadFixture(
      "header|WPXCW\n"
      "05293|0000|1|K6AAA|1|1|K6|3\n"      // new prefix, marked: key 0
      "05293|0001|1|W1AW|2|2||3\n"         // new prefix, not marked: warning, key 1
      "05293|0002|1|K6BBB|3|3||3\n"        // K6 again: key 0, no finding
      "05293|0003|1|K6CCC|4|4|K6|3\n"      // K6 marked twice: warning
      "05293|0004|1|DL1ABC|5|5|DL2|3\n");  // field is not the prefix
  const auto check = wpxBehaviour()->exchangeCheck({nullptr, 1993, false, 5});
  FindingList sink;
  std::vector<int> keys;
  for (int k = 1; k <= 5; ++k) {
    keys.push_back(check->check(k, context.qso(k), context.qso(k).call(), sink));
  }
  EXPECT_EQ(keys, (std::vector<int>{0, 1, 0, 0, 2}));
  EXPECT_EQ(check->multiplierKeys(), 3u);
  ASSERT_EQ(sink.findings.size(), 3u);
  EXPECT_EQ(sink.findings[0].qso, 2);
  EXPECT_NE(sink.findings[0].text.find("carries no prefix"), std::string::npos);
  EXPECT_EQ(sink.findings[1].qso, 4);
  EXPECT_NE(sink.findings[1].text.find("first worked at QSO 1"), std::string::npos);
  EXPECT_EQ(sink.findings[2].qso, 5);
  EXPECT_EQ(sink.findings[2].rule, "wpx-prefix");
  // No call, no prefix.
  EXPECT_EQ(check->check(6, context.qso(1), "", sink), -1);
}

TEST(WpxBehaviour, AsciiPointsZeroFindingAndAdif) {
  const Context context = loadFixture("header|WPXCW\n05293|0000|1|K6AAA|1|1|K6|3\n");
  const ContestBehaviour& wpx = *wpxBehaviour();
  MultiplierNumbering numbering;
  std::string line;
  wpx.appendAsciiExchange(line, context.qso(1), context.tables, numbering);
  EXPECT_EQ(line, " K6     ");                      // no multiplier column
  EXPECT_EQ(wpx.sponsorPoints(context.qso(1)), 3);  // as logged

  for (const SponsorRules& rules : allSponsorRules()) {
    if (rules.contest != Contest::kWpx) continue;
    FindingList sink;
    wpx.zeroPointsFinding(7, rules, sink);
    ASSERT_EQ(sink.findings.size(), 1u);
    EXPECT_EQ(sink.findings[0].severity, Severity::kNote);
    EXPECT_NE(
        sink.findings[0].text.find(rules.sameCountryScoresZero ? "its prefix counts" : "1 point"),
        std::string::npos);
  }

  ExportQso qso;
  qso.prefix = "K6";
  FieldList fields;
  wpx.adifFields(qso, ExportStation{}, fields);
  EXPECT_EQ(fields.fields, (std::vector<std::pair<std::string, std::string>>{{"PFX", "K6"}}));
}

// A Cabrillo or ADIF QSO's record carries the prefix when it is the first
// QSO of that prefix that is no dupe; without the own station's country no
// QSO scores.
TEST(WpxBehaviour, InputQsosMarkEachNewPrefixOnce) {
  const auto writer = wpxBehaviour()->recordWriter({});
  struct Row {
    const char* call;
    bool dupe;
    std::string exchange;
  };
  const Row rows[] = {
      {"K6AAA", false, "K6   "},
      {"K6BBB", false, "     "},
      {"W1AW", true, "     "},  // a dupe marks nothing
      {"W1AW", false, "W1   "},
  };
  InputLogFacts facts;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    InputQso qso;
    qso.call = row.call;
    const auto written = writeRecord(*writer, qso, row.dupe, 0, facts);
    EXPECT_TRUE(written.kept);
    EXPECT_EQ(written.exchange, row.exchange);
    EXPECT_EQ(written.points, '0');
  }
  EXPECT_EQ(writer->newMultipliers(), 2);
  EXPECT_TRUE(facts.faults.empty());
}

// WPX sends the serial only: a profile needs no EXCHANGE and refuses one.
TEST(WpxBehaviour, TakesNoSentExchange) {
  const ContestBehaviour& wpx = *wpxBehaviour();
  EXPECT_TRUE(wpx.sentExchangeWanted(false).empty());
  EXPECT_EQ(wpx.profileExchange({'A', "74", "CT", "MA"}), "");
  SentExchange sent;
  std::vector<std::string> faults;
  wpx.readSentExchange("A 74 CT", {"A", "74", "CT"}, false, sent, faults);
  EXPECT_EQ(faults.size(), 1u);
  EXPECT_EQ(sent.precedence, ' ');
}

}  // namespace
}  // namespace korval
