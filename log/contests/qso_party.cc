#include "log/contests/qso_party.h"

#include <algorithm>

#include "log/export/export_codes.h"
#include "log/export/export_fields.h"
#include "log/export/station_profile.h"
#include "log/input/log_input.h"
#include "log/qso/progress.h"
#include "log/qso/qso.h"
#include "log/qso/tallies.h"
#include "log/qso/tally_loop.h"
#include "log/rules/sponsor_rules.h"
#include "log/text/plain_text.h"

namespace korval {
namespace {

// Value of an own or received QSO-party QTH.
struct PartyQth {
  std::string code;  // Cabrillo token
  std::string adifState;
  int dxcc = 0;
  std::string adifCounty;
};

PartyQth countyQth(int county) {
  const CountyCode& c = kCountyCodes[county];
  return {std::string(c.party), "CA", kDxccUsa, "CA," + std::string(c.name)};
}

PartyQth areaQth(int area) {
  const AreaCode& a = kAreaCodes[area];
  if (area == kCaliforniaMultiplier) return {"CA", "CA", kDxccUsa, ""};
  return {std::string(a.party), std::string(a.adifState), a.dxcc, ""};
}

void setReceivedQth(ExportQso& out, const PartyQth& qth) {
  out.qth = qth.code;
  out.adifState = qth.adifState;
  out.dxcc = qth.dxcc;
  out.adifCounty = qth.adifCounty;
}

void partyExchange(ExportQso& out, const Qso& qso, bool inCalifornia) {
  // The log's own reading: a number 1..58 in the station's list (states and
  // provinces in California, counties outside), else a county abbreviation.
  if (qso.partyMultiplierValid) {
    setReceivedQth(out,
                   inCalifornia ? areaQth(qso.partyMultiplier) : countyQth(qso.partyMultiplier));
    if (inCalifornia && qso.partyMultiplier == kCaliforniaMultiplier) {
      out.warnings.push_back("county not logged (number 5, CA); written as CA");
    }
    return;
  }
  // A county abbreviation, also with blanks around it or in today's code
  // (which the tallies do not count, but which names the county all the
  // same).
  const std::string_view logged = trim(qso.exchange());
  if (const int county = qso.county > 0 ? qso.county : countyNumber(logged); county > 0) {
    setReceivedQth(out, countyQth(county));
    return;
  }
  out.qth = asLoggedText(logged);
  // A station outside the USA and Canada sends DX, which the sponsor's
  // robot takes; ADIF has no subdivision for it.
  if (out.qth == "DX") return;
  if (logged.empty()) {
    out.warnings.push_back("no QTH logged; written as ?");
  } else if (qso.partyMultiplier != 0 || (logged.front() >= '0' && logged.front() <= '9')) {
    out.warnings.push_back("QTH number " + quotedText(logged) + " is outside 1-58; " +
                           writtenAsText(logged, out.qth));
  } else {
    out.warnings.push_back("QTH " + quotedText(logged) + " is no county; " +
                           writtenAsText(logged, out.qth));
  }
}

// A QTH in one spelling for both sides of the cross-check: a county by its
// 1993 abbreviation, a state or province by its 1993 entry, anything else
// as given.
std::string_view crossQth(std::string_view code) {
  if (const int county = countyNumber(code); county > 0) {
    return kCaliforniaCounties[static_cast<std::size_t>(county)];
  }
  if (const int area = areaNumber(code); area > 0) {
    return kStatesAndProvinces[static_cast<std::size_t>(area)];
  }
  return code;
}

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

// The received QTH as the log's five characters hold it.
std::string recordQth(std::string_view qth, bool inCalifornia) {
  if (qth == "DX") return "DX";
  if (inCalifornia) {
    // A California station counts states and provinces by number; a county
    // worked in California is logged by its abbreviation, as the logger
    // keeps it.
    if (const int county = countyNumber(qth); county > 0) {
      return std::string(kCountyCodes[static_cast<std::size_t>(county)].logged);
    }
    const int area = areaNumber(qth);
    return area > 0 ? std::to_string(area) : std::string(qth);
  }
  const int county = countyNumber(qth);
  return county > 0 ? std::to_string(county) : std::string(qth);
}

// CW QSOs score 3 points, phone QSOs 2.
class PartyRecords final : public RecordWriter {
 public:
  explicit PartyRecords(bool inCalifornia) : inCalifornia_(inCalifornia) {}

  bool fill(const InputQso& qso, bool dupe, int, QsoRecord& record, InputLogFacts&) override {
    record.qsoPoints = dupe ? '0' : qso.isPhone ? '2' : '3';
    putRecordExchange(record.exchange, recordQth(qso.qth, inCalifornia_));
    return true;
  }

 private:
  bool inCalifornia_;
};

class QsoParty final : public ContestBehaviour {
 public:
  // A multiplier number 1..58, or a county's abbreviation.
  void decodeExchanges(std::span<Qso> qsos) const override {
    for (Qso& q : qsos) {
      const std::string_view trimmed = trimRight(q.exchange());
      q.partyMultiplier = readNumber(trimmed);
      q.partyMultiplierValid = q.partyMultiplier >= 1 && q.partyMultiplier <= kMultiplierCount;
      q.county = californiaCountyIndex(trimmed);
    }
  }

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

  std::unique_ptr<RecordWriter> recordWriter(const RecordSetup& setup) const override {
    return std::make_unique<PartyRecords>(setup.inCalifornia);
  }

  std::string profileExchange(const ExchangeText& sent) const override {
    return std::string(sent.qth);
  }

  void exportStation(ExportStation& s, const SentExchange& sent, const ExportDate& when,
                     std::vector<std::string>&) const override {
    PartyQth qth;
    if (when.inCalifornia) {
      qth = countyQth(countyNumber(sent.qth));
    } else if (sent.qth == "DX") {
      qth.code = "DX";
    } else {
      qth = areaQth(areaNumber(sent.qth));
    }
    s.qth = qth.code;
    s.adifState = qth.adifState;
    s.dxcc = qth.dxcc;
    s.adifCounty = qth.adifCounty;
    s.location = s.qth;
  }

  void exportExchange(ExportQso& out, const Qso& qso, const ExportDate& when,
                      const ExportStation& station) const override {
    partyExchange(out, qso, when.inCalifornia);
    out.stxString = out.sentSerial + " " + station.qth;
    out.srxString = out.rcvdSerial + " " + out.qth;
  }

  std::string_view sentExchangeWanted(bool inCalifornia) const override {
    return inCalifornia ? "the own county" : "the own state, province or DX";
  }

  // One code: a county in California, a state, province or DX outside.
  void readSentExchange(std::string_view value, const std::vector<std::string>& parts,
                        bool inCalifornia, SentExchange& sent,
                        std::vector<std::string>& faults) const override {
    if (parts.size() != 1) {
      faults.push_back("exchange " + profileQuoted(value) + " is not one QTH code");
      return;
    }
    const std::string& qth = parts[0];
    if (inCalifornia) {
      if (countyNumber(qth) == 0) {
        faults.push_back(
            "exchange " + profileQuoted(qth) +
            " is no California county (a 1993 abbreviation or today's four-letter code)");
      }
    } else if (qth == "CA") {
      faults.emplace_back("a station outside California sends its state, province or DX, not CA");
    } else if (qth != "DX" && areaNumber(qth) == 0) {
      faults.push_back("exchange " + profileQuoted(qth) +
                       " is no state or province code and not DX");
    }
    sent.qth = qth;
  }

  std::string_view sentExchangeHelp(bool inCalifornia) const override {
    return inCalifornia ? "The own county: a 1993 abbreviation or today's four-letter code (SCLA)"
                        : "The own state or province (a 1993 entry or today's code), or DX";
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

  void startTallies(MultiplierTables& tables, bool inCalifornia) const override {
    // Outside California the multipliers are the counties.
    if (inCalifornia) return;
    for (int i = 1; i <= kMultiplierCount; ++i) tables.multiplierNames[i] = tables.countyNames[i];
  }

  void tallyQsos(Context& context, Progress& progress) const override {
    tallyEachQso(context, progress, *this);
  }

  void tallyQso(const Qso& q, int, LoadTallies& t, MultiplierTables& tables,
                bool inCalifornia) const {
    if (q.partyMultiplierValid) {
      tables.multiplierWorked[q.partyMultiplier] = 'Y';
    } else if (inCalifornia && q.county > 0 && tables.californiaWorked() == 'N') {
      // A California station working a county earns the "CA" multiplier.
      tables.californiaWorked() = 'Y';
    }
    if (q.points == 2) addToTally(t.partyPhoneQsos, 1);
    if (q.points == 3) addToTally(t.partyCwQsos, 1);
    if (q.points == 0) addToTally(t.partyDupesByBandMode[q.code], 1);
  }

  // Phone QSOs (2 points) go to the first table, all others to the second.
  bool inSecondHourTable(const Qso& q) const { return q.points != 2; }

  void finishTallies(LoadTallies& t, const MultiplierTables& tables, Progress&) const override {
    t.multiplierCount = static_cast<std::int16_t>(
        std::count(tables.multiplierWorked.begin() + 1, tables.multiplierWorked.end(), 'Y'));
  }

  MultiplierListView multiplierList(const LoadTallies&, const MultiplierTables& tables,
                                    bool inCalifornia) const override {
    return {inCalifornia ? "states_provinces" : "counties", tables.multiplierNames,
            tables.multiplierWorked};
  }

  // The QTH.
  void crossExchange(const ExchangeText& given, CrossExchange& fields) const override {
    if (!given.qth.empty()) fields[0] = crossQth(given.qth);
  }

  // The multiplier number of the station's list, or a county named in the
  // exchange.
  void crossReceived(const Qso& q, std::string_view, bool inCalifornia,
                     CrossQso& c) const override {
    if (q.partyMultiplierValid) {
      const auto n = static_cast<std::size_t>(q.partyMultiplier);
      c.rcvd[0] = inCalifornia ? kStatesAndProvinces[n] : kCaliforniaCounties[n];
    } else if (q.county > 0) {
      c.rcvd[0] = kCaliforniaCounties[static_cast<std::size_t>(q.county)];
    } else {
      c.rcvd[0] = trim(q.exchange());
    }
    if (q.partyMultiplierValid || q.county > 0) c.multiplier = c.rcvd[0];
  }

  // A California station logged as "CA" in a California log: the county is
  // not part of what such a log keeps.
  bool crossCopyStands(std::string_view copied, std::string_view sent) const override {
    return copied == "CA" && std::find(kCaliforniaCounties.begin() + 1, kCaliforniaCounties.end(),
                                       sent) != kCaliforniaCounties.end();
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
