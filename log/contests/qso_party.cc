#include "log/contests/qso_party.h"

#include "log/export/export_fields.h"
#include "log/qso/qso.h"
#include "log/qso/tallies.h"
#include "log/rules/sponsor_rules.h"
#include "log/text/plain_text.h"

namespace korval {
namespace {

class PartyExchangeCheck final : public ExchangeCheck {
 public:
  explicit PartyExchangeCheck(bool inCalifornia) : inCalifornia_(inCalifornia) {}

  int check(int k, const Qso& qso, std::string_view, FindingSink& sink) override {
    const std::string_view x = trim(qso.exchange());
    bool digits = !x.empty();
    int m = 0;
    for (char c : x) {
      digits = digits && c >= '0' && c <= '9';
      if (digits && m < 1000) m = m * 10 + (c - '0');
    }
    if (digits && m >= 1 && m <= kMultiplierCount) return checkNumber(k, m, x, sink);
    // A station outside the USA and Canada: QSO points, no multiplier.
    if (inCalifornia_ && upperCase(x) == "DX") return -1;
    if (!digits) {
      if (const int county = californiaCountyIndex(x); county != 0)
        return checkCounty(k, county, x, sink);
    }
    Finding& finding =
        sink.add(Severity::kError, k, "cqp-multiplier",
                 x.empty() ? std::string("no multiplier logged")
                           : "'" + shownText(x) + "' is no " +
                                 (inCalifornia_ ? "state, province or county" : "county") +
                                 " (a number 1-58 or a county abbreviation)");
    FindingSink::value(finding, "exchange", shownText(x));
    return -1;
  }

  std::size_t multiplierKeys() const override { return kMultiplierCount + 1; }

 private:
  int checkNumber(int k, int m, std::string_view x, FindingSink& sink) const {
    if (inCalifornia_ && m == kCaliforniaMultiplier) {
      Finding& finding = sink.add(Severity::kError, k, "cqp-ca-no-county",
                                  "California QSO credited as CA (number 5) with no county; the "
                                  "sponsor needs the county");
      FindingSink::value(finding, "exchange", std::string(x));
      return -1;
    }
    return m;
  }

  int checkCounty(int k, int county, std::string_view x, FindingSink& sink) const {
    // In California every county credits the one "CA" multiplier.
    if (inCalifornia_) return kCaliforniaMultiplier;
    Finding& finding = sink.add(Severity::kWarning, k, "cqp-county-outside",
                                "county " + std::string(x) +
                                    " logged by a station outside California: the summary sheet "
                                    "counts it for no county, the ASCII log shows it as written");
    FindingSink::value(finding, "exchange", std::string(x));
    return county;
  }

  bool inCalifornia_;
};

class QsoParty final : public ContestBehaviour {
 public:
  void appendAsciiExchange(std::string& line, const Qso& qso, const MultiplierTables& tables,
                           MultiplierNumbering& numbering) const override {
    int multiplier = 0;
    if (qso.partyMultiplierValid) {
      multiplier = qso.partyMultiplier;
      appendPadded(line, tables.multiplierNames[static_cast<std::size_t>(qso.partyMultiplier)], 5);
    } else {
      // Every county counts as the one "CA" multiplier, credited at its
      // first QSO of the run.
      if (qso.county > 0) multiplier = kCaliforniaMultiplier;
      line.append(qso.exchange());
    }
    line += "  ";
    numbering.appendIfNew(line, multiplier);
    line += "  ";
  }

  void adifFields(const ExportQso& qso, const ExportStation& station,
                  FieldSink& sink) const override {
    sink.field("STATE", qso.adifState);
    sink.field("DXCC", qso.dxcc != 0 ? std::to_string(qso.dxcc) : std::string());
    sink.field("CNTY", qso.adifCounty);
    sink.field("MY_STATE", station.adifState);
    sink.field("MY_DXCC", station.dxcc != 0 ? std::to_string(station.dxcc) : std::string());
    sink.field("MY_CNTY", station.adifCounty);
  }

  std::unique_ptr<ExchangeCheck> exchangeCheck(const ExchangeCheckSetup& setup) const override {
    return std::make_unique<PartyExchangeCheck>(setup.inCalifornia);
  }

  int sponsorPoints(const Qso& qso) const override { return qso.isPhone ? 2 : 3; }

  void zeroPointsFinding(int k, const SponsorRules& rules, FindingSink& sink) const override {
    sink.add(Severity::kNote, k, "zero-points",
             rules.countyLineEntriesScoreOnce
                 ? "0 points, but no dupe and no further county-line entry: the sponsor scores it"
                 : "0 points and no dupe: a county-line second entry credits its multiplier only");
  }

  std::int64_t claimedScore(const LoadTallies& tallies) const override {
    return static_cast<std::int64_t>(tallies.totalQsoPoints) * tallies.multiplierCount;
  }
};

}  // namespace

const ContestBehaviour* qsoPartyBehaviour() {
  static const QsoParty party;
  return &party;
}

}  // namespace korval
