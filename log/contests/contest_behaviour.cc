/*
 * Supplies the fallback contest behaviour, for which every QSO is worth 0 points and no multiplier
 * is credited, and two helpers the real contests use to write exchange text. A contest's row hands
 * out its own behaviour through a function pointer, and a row without one gets the fallback, so
 * callers need no null test. The fallback keeps no state, so one constant object serves every log.
 * The multiplier numbering does keep state and must see a log's QSOs in order.
 */
#include "log/contests/contest_behaviour.h"

#include <algorithm>

#include "log/format/log_format.h"
#include "log/qso/tally_loop.h"
#include "log/rules/contest_rules.h"

namespace korval {
namespace {

class NoExchangeCheck final : public ExchangeCheck {
 public:
  int check(int, const Qso&, std::string_view, FindingSink&) override { return -1; }
  // With no keys the valid range is empty, which agrees with check() returning -1 for every QSO.
  std::size_t multiplierKeys() const override { return 0; }
};

class NoRecords final : public RecordWriter {
 public:
  // Sets only the points digit, dupe or not; the record's exchange stays as the caller left it.
  bool fill(const InputQso&, bool, int, QsoRecord& record, InputLogFacts&) override {
    record.qsoPoints = '0';
    return true;
  }
};

class NoContest final : public ContestBehaviour {
 public:
  std::unique_ptr<RecordWriter> recordWriter(const RecordSetup&) const override {
    return std::make_unique<NoRecords>();
  }
  std::string profileExchange(const ExchangeText&) const override { return {}; }
  void decodeExchanges(std::span<Qso>) const override {}
  void appendAsciiExchange(std::string&, const Qso&, const MultiplierTables&,
                           MultiplierNumbering&) const override {}
  void exportStation(ExportStation&, const SentExchange&, const ExportDate&,
                     std::vector<std::string>&) const override {}
  void exportExchange(ExportQso&, const Qso&, const ExportDate&,
                      const ExportStation&) const override {}
  std::string_view sentExchangeWanted(bool) const override { return {}; }
  void readSentExchange(std::string_view, const std::vector<std::string>&, bool, SentExchange&,
                        std::vector<std::string>&) const override {}
  std::string_view sentExchangeHelp(bool) const override { return {}; }
  void adifFields(const ExportQso&, const ExportStation&, FieldSink&) const override {}
  std::unique_ptr<ExchangeCheck> exchangeCheck(const ExchangeCheckSetup&) const override {
    return std::make_unique<NoExchangeCheck>();
  }
  // Passes the concrete type, because tallyQso and inSecondHourTable are not virtual members of
  // the base class.
  void tallyQsos(Context& context, Progress& progress) const override {
    tallyEachQso(context, progress, *this);
  }
  void tallyQso(const Qso&, int, LoadTallies&, MultiplierTables&, bool) const {}
  bool inSecondHourTable(const Qso&) const { return false; }
  void finishTallies(LoadTallies&, const MultiplierTables&, Progress&) const override {}
  MultiplierListView multiplierList(const LoadTallies&, const MultiplierTables&,
                                    bool) const override {
    return {};
  }
  int sponsorPoints(const Qso&) const override { return 0; }
  void zeroPointsFinding(int, const SponsorRules&, FindingSink&) const override {}
  void crossExchange(const ExchangeText&, CrossExchange&) const override {}
  void crossReceived(const Qso&, std::string_view, bool, CrossQso&) const override {}
  std::int64_t claimedScore(const LoadTallies&) const override { return 0; }
};

}  // namespace

void putRecordExchange(std::array<char, 5>& field, std::string_view text) {
  // Blanks go in first since the copy writes only the text's own length: "SCLA" leaves the fifth
  // character blank.
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

void MultiplierNumbering::appendIfNew(std::string& line, int key) {
  const auto index = static_cast<std::size_t>(key);
  // The range tests must stand before the worked_ lookup, which they keep inside the array. Keys
  // 5, 5, 9 append "01", two blanks, "02".
  if (key <= 0 || index >= worked_.size() || worked_[index]) {
    line += "  ";
    return;
  }
  worked_[index] = true;
  ++count_;
  if (count_ < 10) line += '0';
  line += std::to_string(count_);
}

const ContestBehaviour& noContestBehaviour() {
  static const NoContest none;
  return none;
}

const ContestBehaviour& ContestRules::behaviour() const {
  // A row's function must not return null, as its result is dereferenced untested.
  return behaviourOf != nullptr ? *behaviourOf() : noContestBehaviour();
}

}  // namespace korval
