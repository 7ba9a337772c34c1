#pragma once

// The part of a contest that is code rather than data: how its exchange is
// printed, which fields of it the ADIF record carries, how the sponsor's
// checker reads it and scores it, and what the summary sheet claims. One
// implementation per contest (qso_party, wpx, sweepstakes), each in its own
// file; the contest's row (contest_rules.h) points at it, and code outside
// those files asks the row instead of naming a contest.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "log/contests/check_findings.h"
#include "log/crosscheck/cross_log.h"
#include "log/rules/reference_tables.h"

namespace korval {

struct Qso;
struct Context;
struct LoadTallies;
class Progress;
struct ExportQso;
struct ExportStation;
struct SponsorRules;
struct SentExchange;
struct QsoRecord;
struct InputQso;
struct InputLogFacts;
struct CallCountry;
class CountryFile;

/// Numbers the multipliers of a log in the order first worked, as the ASCII
/// log prints them ("01", "02", ...). Keys are the contest's multiplier
/// numbers, 1..kSectionCount.
class MultiplierNumbering {
 public:
  /// Appends the number of key when it is worked here for the first time,
  /// else the two blanks that stand for no new multiplier; key 0 (none)
  /// appends the blanks.
  void appendIfNew(std::string& line, int key);

 private:
  std::array<bool, kSectionCount + 1> worked_{};
  int count_ = 0;
};

/// Receives the ADIF fields of a contest's exchange, name and value; an empty
/// value stands for a field left out.
class FieldSink {
 public:
  virtual ~FieldSink() = default;
  virtual void field(std::string_view name, std::string_view value) = 0;
};

/// Where the station was and the date (yyyymmdd) the export's codes are
/// taken for.
struct ExportDate {
  bool inCalifornia = false;
  int date = 0;
  /// A Sweepstakes section of today's list read from a Cabrillo or ADIF
  /// log, which the record has no number for (empty otherwise).
  std::string_view readSection;
};

/// What the checker knows of the log when it reads the exchanges.
struct ExchangeCheckSetup {
  const SponsorRules* rules = nullptr;
  int year = 0;
  bool inCalifornia = false;
  int qsoCount = 0;
  /// A Cabrillo or ADIF Sweepstakes log: the received sections of today's
  /// list the records have no number for, by QSO (null for a KMR log).
  const std::vector<std::string>* todaysSections = nullptr;
};

/// The contest's own check of each QSO's exchange, in log order. Keeps what
/// it needs to know of the QSOs before (the WPX prefixes worked).
class ExchangeCheck {
 public:
  virtual ~ExchangeCheck() = default;
  /// Checks QSO k (call: its call without blanks) and returns the
  /// multiplier the sponsor credits it with, a key 0..multiplierKeys() - 1,
  /// or -1 for none.
  virtual int check(int k, const Qso& qso, std::string_view call, FindingSink& sink) = 0;
  /// The number of multiplier keys handed out so far, an upper bound.
  virtual std::size_t multiplierKeys() const = 0;
};

/// The multipliers of a log as the figures list them: which list
/// ("prefixes", "sections", "states_provinces", "counties"), the names of the
/// list (element 0 unused) and the worked flag ('Y') of each; every name is
/// worked when there are no flags. Views of the log's tallies and tables.
struct MultiplierListView {
  std::string_view list;
  std::span<const std::string> names;
  std::span<const char> worked;
};

/// One side of an exchange as a Cabrillo or ADIF line gives it; an empty
/// field (a blank precedence) is not given.
struct ExchangeText {
  char precedence = ' ';
  std::string_view check;
  std::string_view section;
  std::string_view qth;
};

/// What turning a Cabrillo or ADIF log's QSOs into records needs besides
/// the QSOs: where the station was and, for points by country, the country
/// file, the own station's country (null when it has none), the sponsor's
/// rule for a same-country QSO and whether a call without a country is kept.
struct RecordSetup {
  bool inCalifornia = false;
  const CountryFile* countries = nullptr;
  const CallCountry* ownCountry = nullptr;
  bool sameCountryScoresZero = false;
  bool keepCallsWithoutCountry = false;
};

/// Gives the QSOs of a Cabrillo or ADIF log, in log order, the points digit
/// and the five exchange characters a KMR log of the contest holds, which
/// such a file does not carry (the points, the new-multiplier marks) or
/// writes otherwise.
class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  /// Fills the points and exchange of the record the QSO becomes, stored
  /// after `stored` records; a dupe scores 0. False, with the fault in
  /// facts, for a QSO that is left out. What the record has no room for (a
  /// Sweepstakes section of today's list) goes into facts.
  virtual bool fill(const InputQso& qso, bool dupe, int stored, QsoRecord& record,
                    InputLogFacts& facts) = 0;
  /// The QSOs marked with a new multiplier so far.
  virtual int newMultipliers() const { return 0; }
};

/// Puts text into a record's five exchange characters, padded with blanks
/// and cut to five.
void putRecordExchange(std::array<char, 5>& field, std::string_view text);

class ContestBehaviour {
 public:
  virtual ~ContestBehaviour() = default;

  /// Reads the five exchange characters of each QSO into the QSO's decoded
  /// fields of the contest. Every load runs it once over the whole log.
  virtual void decodeExchanges(std::span<Qso> qsos) const = 0;

  /// The ASCII log's exchange columns of a QSO: what stands between the
  /// received serial's three blanks and the points digit.
  virtual void appendAsciiExchange(std::string& line, const Qso& qso,
                                   const MultiplierTables& tables,
                                   MultiplierNumbering& numbering) const = 0;

  /// The records of a Cabrillo or ADIF log of the contest.
  virtual std::unique_ptr<RecordWriter> recordWriter(const RecordSetup& setup) const = 0;
  /// The sent exchange of a Cabrillo or ADIF QSO line as a station
  /// profile's EXCHANGE takes it ("A 74 CT", "SCLA"); empty when the line
  /// does not give all of it, or for a contest that takes none.
  virtual std::string profileExchange(const ExchangeText& sent) const = 0;

  /// The own station's side of the export from the profile's sent exchange,
  /// in the codes of the date (yyyymmdd) of the log's first QSO; a warning
  /// for each part the codes cannot give.
  virtual void exportStation(ExportStation& station, const SentExchange& sent,
                             const ExportDate& when, std::vector<std::string>& warnings) const = 0;
  /// The received exchange of a QSO as both export files write it (the
  /// serials and RST are already set), in the codes of the QSO's date, with
  /// a warning for each part that has no mapping.
  virtual void exportExchange(ExportQso& out, const Qso& qso, const ExportDate& when,
                              const ExportStation& station) const = 0;

  /// What the station profile's EXCHANGE gives, as a fault names it
  /// when it is missing ("the own county"); empty for a contest that takes
  /// none.
  virtual std::string_view sentExchangeWanted(bool inCalifornia) const = 0;
  /// Reads the profile's EXCHANGE (value, and its words) into sent; the
  /// reason of each fault it has goes into faults.
  virtual void readSentExchange(std::string_view value, const std::vector<std::string>& words,
                                bool inCalifornia, SentExchange& sent,
                                std::vector<std::string>& faults) const = 0;
  /// The sent exchange the station profile gives, as the profile form
  /// explains it; empty for a contest that takes none.
  virtual std::string_view sentExchangeHelp(bool inCalifornia) const = 0;

  /// The ADIF fields of the exchange beyond the ones every contest writes,
  /// for the QSO and the own station, in the order written.
  virtual void adifFields(const ExportQso& qso, const ExportStation& station,
                          FieldSink& sink) const = 0;

  /// The sponsor's check of the exchanges of one log.
  virtual std::unique_ptr<ExchangeCheck> exchangeCheck(const ExchangeCheckSetup& setup) const = 0;
  /// The points the sponsor gives a QSO it scores.
  virtual int sponsorPoints(const Qso& qso) const = 0;
  /// A QSO marked with 0 points that is no dupe: what the check says.
  virtual void zeroPointsFinding(int k, const SponsorRules& rules, FindingSink& sink) const = 0;

  /// Before the tally pass of a log with QSOs: the multiplier names the
  /// station's list uses.
  virtual void startTallies(MultiplierTables& tables, bool inCalifornia) const {
    (void)tables;
    (void)inCalifornia;
  }
  /// The tally pass over the log's QSOs: the counts every contest keeps
  /// and the contest's own (its multipliers, the counts its summary form
  /// prints). Each contest runs tallyEachQso (log/qso/tally_loop.h) with
  /// itself, which asks it per QSO for
  ///   tallyQso(qso, h, tallies, tables, inCalifornia): its own tallies of
  ///     one QSO in contest hour h;
  ///   inSecondHourTable(qso): whether the breakdown counts the QSO in its
  ///     second table (the QSO party's CW QSOs) instead of the first.
  virtual void tallyQsos(Context& context, Progress& progress) const = 0;
  /// After the pass: the multiplier count and what is worked out from sums.
  virtual void finishTallies(LoadTallies& tallies, const MultiplierTables& tables,
                             Progress& progress) const = 0;
  /// The multipliers counted, after the pass.
  virtual MultiplierListView multiplierList(const LoadTallies& tallies,
                                            const MultiplierTables& tables,
                                            bool inCalifornia) const = 0;

  /// The cross-check's exchange fields after the serial (in the order of
  /// the row's crossFields) of what one side of a QSO line or the station
  /// profile gives.
  virtual void crossExchange(const ExchangeText& given, CrossExchange& fields) const = 0;
  /// The received exchange of a QSO as the cross-check compares it, and the
  /// multiplier it would credit (c.call is set). todaysSection: a
  /// Sweepstakes section of today's list read from a Cabrillo or ADIF log,
  /// which the record has no number for (empty otherwise).
  virtual void crossReceived(const Qso& qso, std::string_view todaysSection, bool inCalifornia,
                             CrossQso& c) const = 0;
  /// Whether a copied field that differs from what the other station sent
  /// is right all the same.
  virtual bool crossCopyStands(std::string_view copied, std::string_view sent) const {
    (void)copied;
    (void)sent;
    return false;
  }

  /// The score the summary sheet claims.
  virtual std::int64_t claimedScore(const LoadTallies& tallies) const = 0;
};

/// The behaviour of a log of no known contest: writes and credits nothing.
const ContestBehaviour& noContestBehaviour();

}  // namespace korval
