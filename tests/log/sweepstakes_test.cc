/*
 * Follows the Sweepstakes exchange through its forms: checked in a log record, printed in ASCII
 * columns, exported as ADIF fields, written from an input QSO, and turned into profile text and
 * back. In a record it is five characters: one for the precedence, two for the check and two for
 * the section number, so A7412 means A, 74 and section 12. That number is also the index into
 * kArrlSections. The object from sweepstakesBehaviour() is shared by all the tests, while anything
 * that accumulates, such as a sink or a numbering, belongs to the test.
 */
#include "log/contests/sweepstakes.h"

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

TEST(SweepstakesBehaviour, ExchangeCheckReadsPrecedenceCheckAndSection) {
  struct Row {
    const char* exchange;
    // The rules expected to fire, in the order they are reported.
    std::vector<std::string_view> rules;
    // The section number the check returns, or -1 if the field holds no listed section.
    int section;
  };
  // The three parts are judged independently. U7412 fails on its precedence but still returns
  // section 12, and "Z7X  " breaks all three rules at once.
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
    // A new sink for each row, so findings of one exchange do not reach the next.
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
  // Compares addresses: the log's header must have selected this very object.
  ASSERT_EQ(&context.rules().behaviour(), sweepstakesBehaviour());
  const ContestBehaviour& ss = *sweepstakesBehaviour();
  // Has to outlive the loop, because it remembers which sections were already numbered. Section 12
  // gets 01 at the first QSO and blanks at the second.
  MultiplierNumbering numbering;
  std::vector<std::string> columns;
  for (int k = 1; k <= 3; ++k) {
    std::string line;
    ss.appendAsciiExchange(line, context.qso(k), context.tables, numbering);
    columns.push_back(line);
  }
  const std::string section(kArrlSections[12]);
  // Pads to the three-character column; an abbreviation longer than three would make the unsigned
  // subtraction wrap.
  const std::string padded = section + std::string(3 - section.size(), ' ');
  EXPECT_EQ(columns[0], "A   74   " + padded + "  01  ");
  EXPECT_EQ(columns[1], "B   75   " + padded + "      ");
  EXPECT_EQ(columns[2], "B   75   " + std::string(9, ' '));  // no such section
  EXPECT_EQ(ss.sponsorPoints(context.qso(1)), 2);
  // Three QSOs at 2 points give 6, times one multiplier: section 12 counts once and 99 not at all.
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
  // The station's own section comes from here and the worked one from the QSO; the two must not be
  // swapped in the ADIF fields.
  me.adifSection = "EB";
  FieldList fields;
  ss.adifFields(qso, me, fields);
  EXPECT_EQ(
      fields.fields,
      (std::vector<std::pair<std::string, std::string>>{
          {"PRECEDENCE", "A"}, {"CHECK", "74"}, {"ARRL_SECT", "SCV"}, {"MY_ARRL_SECT", "EB"}}));
}

// A Cabrillo or ADIF QSO becomes precedence, check and the section's number
// in the 1-77 list (Quebec's QC as PQ); a section of today's list has no
// number and is kept beside the record.
TEST(SweepstakesBehaviour, InputQsosBecomeRecordsWithSectionNumbers) {
  // Writes the section's index as two digits, so index 5 becomes "05". The section must be in the
  // list, since a failed search would yield the list's size instead.
  const auto number = [](std::string_view section) {
    const auto found = std::find(kArrlSections.begin(), kArrlSections.end(), section);
    const auto n = found - kArrlSections.begin();
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
  };
  struct Row {
    char precedence;
    const char* check;
    const char* section;
    bool dupe;
    std::string exchange;
    char points;
    std::string_view kept;  // the section kept beside the record
  };
  // A dupe keeps its full exchange and only its points change to '0'. ONE has no number, so two
  // blanks stand in the record.
  const Row rows[] = {
      {'A', "74", "CT", false, "A74" + number("CT"), '2', ""},
      {'B', "05", "QC", false, "B05" + number("PQ"), '2', ""},
      {'Q', "99", "ONE", false, "Q99  ", '2', "ONE"},
      {'U', "01", "CT", true, "U01" + number("CT"), '0', ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.section);
    const auto writer = sweepstakesBehaviour()->recordWriter({});
    InputQso qso;
    qso.precedence = row.precedence;
    qso.check = row.check;
    qso.section = row.section;
    InputLogFacts facts;
    const auto written = writeRecord(*writer, qso, row.dupe, 2, facts);
    EXPECT_TRUE(written.kept);
    EXPECT_EQ(written.exchange, row.exchange);
    EXPECT_EQ(written.points, row.points);
    EXPECT_EQ(facts.sectionOf(3), row.kept);
  }
}

// The sent exchange a QSO line gives is what the station profile's EXCHANGE
// takes back without a fault; a line that gives part of it gives none.
TEST(SweepstakesBehaviour, SentExchangeOfAQsoLineReadsBackAsTheProfilesExchange) {
  const ContestBehaviour& ss = *sweepstakesBehaviour();
  // No section here and a blank precedence on the next line: either gap yields an empty text
  // rather than a partial exchange.
  EXPECT_EQ(ss.profileExchange({'A', "74", "", ""}), "");
  EXPECT_EQ(ss.profileExchange({' ', "74", "CT", ""}), "");
  const std::string text = ss.profileExchange({'A', "74", "ONE", ""});
  EXPECT_EQ(text, "A 74 ONE");
  SentExchange sent;
  std::vector<std::string> faults;
  // Takes the whole text together with its parts split at the blanks, so both arguments must
  // describe the same exchange.
  ss.readSentExchange(text, {"A", "74", "ONE"}, false, sent, faults);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(sent.precedence, 'A');
  EXPECT_EQ(sent.check, "74");
  EXPECT_EQ(sent.section, "ONE");
  EXPECT_FALSE(ss.sentExchangeWanted(false).empty());
}

}  // namespace
}  // namespace korval
