#include "log/contests/sweepstakes.h"

#include <gtest/gtest.h>

#include "log/export/export_fields.h"
#include "log/rules/sponsor_rules.h"
#include "tests/log/contest_test_support.h"
#include "tests/support/fixture.h"

namespace korval {
namespace {

using korval::testing::FieldList;
using korval::testing::FindingList;
using korval::testing::loadFixture;

TEST(SweepstakesBehaviour, ExchangeCheckReadsPrecedenceCheckAndSection) {
  struct Row {
    const char* exchange;
    std::vector<std::string_view> rules;
    int section;
  };
  const Row rows[] = {
      {"A7412", {}, 12},
      {"Q0077", {}, 77},
      {"U7412", {"ss-precedence"}, 12},  // U is not valid in 1993
      {" 7412", {"ss-precedence"}, 12},
      {"AX412", {"ss-check"}, 12},
      {"A7499", {"ss-section"}, -1},
      {"A74  ", {"ss-section"}, -1},
      {"Z7X  ", {"ss-precedence", "ss-check", "ss-section"}, -1},
  };
  const ContestRules& row = rulesFor(Contest::kSweepstakes, ContestMode::kCw);
  const SponsorRules& rules = *sponsorRulesFor(row, 1993).rules;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.exchange);
    const Context context =
        loadFixture(std::string("header|SS CW\n11063|2100|1|K6AAA|1|1|") + r.exchange + "|2\n");
    const auto check = sweepstakesBehaviour()->exchangeCheck({&rules, 1993, false, 1});
    FindingList sink;
    EXPECT_EQ(check->check(1, context.qso(1), "K6AAA", sink), r.section);
    std::vector<std::string_view> found;
    for (const Finding& f : sink.findings) {
      found.push_back(f.rule);
      EXPECT_EQ(f.severity, Severity::kError);
    }
    EXPECT_EQ(found, r.rules);
  }
}

TEST(SweepstakesBehaviour, AsciiNumbersSectionsPointsAndAdif) {
  const Context context = loadFixture(
      "header|SS CW\n"
      "11063|2100|1|K6AAA|1|1|A7412|2\n"
      "11063|2101|1|K6BBB|2|2|B7512|2\n"
      "11063|2102|1|K6CCC|3|3|B7599|2\n");
  ASSERT_EQ(&context.rules().behaviour(), sweepstakesBehaviour());
  const ContestBehaviour& ss = *sweepstakesBehaviour();
  MultiplierNumbering numbering;
  std::vector<std::string> columns;
  for (int k = 1; k <= 3; ++k) {
    std::string line;
    ss.appendAsciiExchange(line, context.qso(k), context.tables, numbering);
    columns.push_back(line);
  }
  const std::string section(kArrlSections[12]);
  const std::string padded = section + std::string(3 - section.size(), ' ');
  EXPECT_EQ(columns[0], "A   74   " + padded + "  01  ");
  EXPECT_EQ(columns[1], "B   75   " + padded + "      ");
  EXPECT_EQ(columns[2], "B   75   " + std::string(9, ' '));  // no such section
  EXPECT_EQ(ss.sponsorPoints(context.qso(1)), 2);
  EXPECT_EQ(context.tallies.claimedScore, 2 * 3 * 1);

  FindingList sink;
  ss.zeroPointsFinding(3, *sponsorRulesFor(context.rules(), 1993).rules, sink);
  ASSERT_EQ(sink.findings.size(), 1u);
  EXPECT_EQ(sink.findings[0].rule, "ss-zero-not-dupe");

  ExportQso qso;
  qso.adifPrecedence = "A";
  qso.adifCheck = "74";
  qso.adifSection = "SCV";
  ExportStation me;
  me.adifSection = "EB";
  FieldList fields;
  ss.adifFields(qso, me, fields);
  EXPECT_EQ(
      fields.fields,
      (std::vector<std::pair<std::string, std::string>>{
          {"PRECEDENCE", "A"}, {"CHECK", "74"}, {"ARRL_SECT", "SCV"}, {"MY_ARRL_SECT", "EB"}}));
}

}  // namespace
}  // namespace korval
