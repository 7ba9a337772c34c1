/*
 * Supplies the WPX rules, in which the multiplier is the prefix of the call worked. On import, a
 * prefix is written into the exchange field of the first QSO that brings it, and decoding, tallies
 * and export then go by that field. The log check and the cross-check work the prefix out from the
 * call instead, so the check can tell where the field is wrong, repeated or absent. Prefixes are
 * collected in the order of the log during the tally pass and sorted once at its end, before the
 * multiplier list is shown.
 */
#include "log/contests/wpx.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "log/export/export_fields.h"
#include "log/input/log_input.h"
#include "log/qso/progress.h"
#include "log/qso/qso.h"
#include "log/qso/shell_sort.h"
#include "log/qso/tallies.h"
#include "log/qso/tally_loop.h"
#include "log/rules/call_prefix.h"
#include "log/rules/sponsor_rules.h"
#include "log/stations/country_file.h"
#include "log/stations/wpx_points.h"

namespace korval {
namespace {

/// The prefixes worked, numbered from 0 in the order first worked, with the
/// QSO that first worked each; an open-addressing table finds them.
class WpxPrefixCheck final : public ExchangeCheck {
 public:
  // The table is sized once and never grows, so qsoCount must cover the QSOs that will be checked.
  // For 100 QSOs size is 101 and slots doubles from 16 to 256, the first power of two not below
  // 202.
  explicit WpxPrefixCheck(int qsoCount) {
    // At most one prefix a QSO: a table of at least twice that never fills.
    const auto size = static_cast<std::size_t>(qsoCount) + 1;
    std::size_t slots = 16;
    while (slots < size * 2) slots *= 2;
    // The value -1 marks a free slot; other values are indexes into prefixes_.
    slots_.assign(slots, -1);
    prefixes_.reserve(size);
    firstQso_.reserve(size);
  }

  // Returns the number of the prefix computed from the call, even when the logged field disagrees,
  // or -1 for an empty call. The field only decides which finding is made.
  int check(int k, const Qso& qso, std::string_view call, FindingSink& sink) override {
    if (call.empty()) return -1;
    const std::string_view field = trimRight(qso.exchange());
    const bool hasLowerCase =
        std::any_of(call.begin(), call.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    // The upper-case copy is made only for a call that needs it.
    const std::string prefix = hasLowerCase ? callPrefix(upperCase(call)) : callPrefix(call);
    std::size_t slot = 0;
    // On a miss, find leaves in slot the place where the new prefix belongs. It is used further
    // down, so nothing may be added to the table in between.
    const int seenId = find(prefix, slot);
    const int seenQso = seenId >= 0 ? firstQso_[static_cast<std::size_t>(seenId)] : 0;
    // Two cases are in order: the first QSO of a prefix carries it, and later ones are blank. If
    // W6 came first at QSO 3 and QSO 9 carries W6 again, the finding at 9 names QSO 3. A field
    // that differs from the call's prefix is reported as that alone, seen before or not.
    if (!field.empty()) {
      if (field != prefix) {
        Finding& finding = sink.add(Severity::kWarning, k, "wpx-prefix",
                                    "prefix field " + shownText(field) + " is not the prefix of " +
                                        shownText(call) + " (" + shownText(prefix) + ")");
        FindingSink::value(finding, "prefix_field", shownText(field));
        FindingSink::value(finding, "call_prefix", shownText(prefix));
      } else if (seenId >= 0) {
        Finding& finding =
            sink.add(Severity::kWarning, k, "wpx-prefix",
                     "prefix " + shownText(prefix) + " was first worked at QSO " +
                         std::to_string(seenQso) + "; the summary sheet counts it twice");
        FindingSink::value(finding, "call_prefix", shownText(prefix));
        FindingSink::number(finding, "first_qso", seenQso);
      }
    } else if (seenId < 0) {
      Finding& finding = sink.add(Severity::kWarning, k, "wpx-prefix",
                                  "first QSO with prefix " + shownText(prefix) +
                                      " carries no prefix; the summary sheet does not count it");
      FindingSink::value(finding, "call_prefix", shownText(prefix));
    }
    if (seenId >= 0) return seenId;
    // The number is the size before the push. Both vectors must grow together, as the same number
    // indexes the prefix and its first QSO.
    const int id = static_cast<int>(prefixes_.size());
    slots_[slot] = id;
    prefixes_.push_back(prefix);
    firstQso_.push_back(k);
    return id;
  }

  // Grows as QSOs are checked, so it is the final number only after the last one.
  std::size_t multiplierKeys() const override { return prefixes_.size(); }

 private:
  /// The number of a prefix, or -1 when not worked yet; slot is where it is
  /// or would go.
  int find(std::string_view prefix, std::size_t& slot) const {
    // The mask replaces a division and works only because the number of slots is a power of two.
    // The search steps to the next slot, wrapping at the end, and stops at a match or a free slot;
    // in a full table, a prefix not present would keep it going forever.
    const std::size_t mask = slots_.size() - 1;
    for (slot = std::hash<std::string_view>{}(prefix)&mask;; slot = (slot + 1) & mask) {
      const int id = slots_[slot];
      if (id < 0 || prefixes_[static_cast<std::size_t>(id)] == prefix) return id;
    }
  }

  std::vector<std::string> prefixes_;
  std::vector<int> firstQso_;
  std::vector<int> slots_;
};

// A QSO's points follow from the countries of the two stations; the first
// QSO that is no dupe of each prefix carries the prefix, the others blanks.
class WpxRecords final : public RecordWriter {
 public:
  // The setup is copied, but the countries in it are still reached through pointers and must
  // outlive this writer.
  explicit WpxRecords(const RecordSetup& setup) : setup_(setup) {}

  bool fill(const InputQso& qso, bool dupe, int, QsoRecord& record, InputLogFacts& facts) override {
    int points = 0;
    // Points stay 0 for a dupe, when the own country is not known, and for a call without a
    // country that is kept all the same. Such a kept QSO can still bring a prefix.
    if (!dupe && setup_.ownCountry != nullptr) {
      const auto worked = setup_.countries->countryOf(qso.call);
      if (!worked && !setup_.keepCallsWithoutCountry) {
        // Leaves before the prefix is noted, so a rejected QSO does not use it up for a later one.
        facts.faults.push_back(
            {qso.line, "call '" + qso.call + "' has no country in the country file"});
        return false;
      }
      if (worked) {
        points = wpxQsoPoints(*setup_.ownCountry, *worked, qso.band, setup_.sameCountryScoresZero);
      }
    }
    if (!dupe) {
      std::string prefix = callPrefix(qso.call);
      // The order of the tests matters: insert comes last, so an empty prefix or one over five
      // characters is neither remembered nor counted. Its second member is true only the first
      // time, which leaves the field of later QSOs unset.
      if (!prefix.empty() && prefix.size() <= 5 && prefixes_.insert(prefix).second) {
        putRecordExchange(record.exchange, prefix);
        ++marked_;
      }
    }
    // Room for one digit only, so points must lie between 0 and 9.
    record.qsoPoints = static_cast<char>('0' + points);
    return true;
  }

  int newMultipliers() const override { return marked_; }

 private:
  RecordSetup setup_;
  std::set<std::string> prefixes_;
  int marked_ = 0;
};

class Wpx final : public ContestBehaviour {
 public:
  // The new prefix, or blanks.
  void decodeExchanges(std::span<Qso> qsos) const override {
    for (Qso& q : qsos)
      q.wpxPrefixLength = static_cast<std::uint8_t>(trimRight(q.exchange()).size());
  }

  void appendAsciiExchange(std::string& line, const Qso& qso, const MultiplierTables&,
                           MultiplierNumbering&) const override {
    // No multiplier column: the prefix stands one column further right.
    line += ' ';
    appendPadded(line, qso.wpxPrefix(), 5);
    line += "  ";
  }

  std::unique_ptr<RecordWriter> recordWriter(const RecordSetup& setup) const override {
    return std::make_unique<WpxRecords>(setup);
  }

  // WPX sends the serial only.
  std::string profileExchange(const ExchangeText&) const override { return {}; }

  void exportStation(ExportStation&, const SentExchange&, const ExportDate&,
                     std::vector<std::string>&) const override {}

  void exportExchange(ExportQso& out, const Qso& qso, const ExportDate&,
                      const ExportStation&) const override {
    // Only the QSO that carries a prefix exports one.
    if (!qso.wpxPrefix().empty()) out.prefix = asLoggedText(qso.wpxPrefix());
  }

  // WPX sends the serial only.
  std::string_view sentExchangeWanted(bool) const override { return {}; }
  void readSentExchange(std::string_view, const std::vector<std::string>&, bool, SentExchange&,
                        std::vector<std::string>& faults) const override {
    faults.emplace_back("EXCHANGE is not taken: WPX sends the serial only");
  }
  std::string_view sentExchangeHelp(bool) const override { return {}; }

  void adifFields(const ExportQso& qso, const ExportStation&, FieldSink& sink) const override {
    sink.field("PFX", qso.prefix);
  }

  std::unique_ptr<ExchangeCheck> exchangeCheck(const ExchangeCheckSetup& setup) const override {
    return std::make_unique<WpxPrefixCheck>(setup.qsoCount);
  }

  void tallyQsos(Context& context, Progress& progress) const override {
    tallyEachQso(context, progress, *this);
  }

  // Goes by the logged field and does not look for repeats: a prefix written in two QSOs is
  // counted twice, as the check's finding says.
  void tallyQso(const Qso& q, int h, LoadTallies& t, MultiplierTables&, bool) const {
    // Only the six HF bands have per-band figures; records on other codes
    // still count in every other tally.
    const int w = wpxBand(q.code);
    const bool hasBand = w >= 1 && w <= kWpxBands;
    if (!q.wpxPrefix().empty()) {
      // Prefixes are stored from element 1. The first one finds a count of 0, goes to slot 1 and
      // needs a vector of two; the count is raised only after the slot has been worked out.
      const int slot = t.wpxPrefixCount + 1;
      if (static_cast<int>(t.wpxPrefixes.size()) <= slot) t.wpxPrefixes.resize(slot + 1);
      t.wpxPrefixes[slot] = q.wpxPrefix();
      addToTally(t.wpxPrefixCount, 1);
      if (hasBand) addToTally(t.wpxBandPrefixes[w], 1);
      addToTally(t.wpxHourPrefixes[h], 1);
    }
    if (hasBand) {
      addToTally(t.wpxBandPoints[w], q.points);
      addToTally(t.wpxBandQsos[w], 1);
    }
    // Outside the band test, so that a QSO on another band still adds to its hour.
    addToTally(t.wpxHourPoints[h], q.points);
  }

  bool inSecondHourTable(const Qso&) const { return false; }

  void finishTallies(LoadTallies& t, const MultiplierTables&, Progress& progress) const override {
    // The points per QSO of each band that has contacts. Nothing reads them
    // during the pass, so they are worked out once from the sums.
    for (int band = 1; band <= kWpxBands; ++band) {
      // Skips bands without QSOs, which would divide by zero. Seven points from four QSOs give
      // 1.75.
      if (t.wpxBandQsos[band] > 0) {
        t.wpxBandPointsPerQso[band] = static_cast<float>(
            static_cast<double>(t.wpxBandPoints[band]) / static_cast<double>(t.wpxBandQsos[band]));
      }
    }
    t.multiplierCount = t.wpxPrefixCount;
    progress.stage(kSortingPrefixesStage);
    // Sorting waits until the pass is over, since tallyQso appends at the position given by the
    // count.
    shellSortPrefixes(t);
  }

  // The prefixes, sorted by the pass: every one is worked.
  MultiplierListView multiplierList(const LoadTallies& t, const MultiplierTables&,
                                    bool) const override {
    // One more than the count, for the unused element 0, but no more than the vector holds: it may
    // still be empty when no prefix was logged. The view points into the tallies, so resizing
    // wpxPrefixes would invalidate it.
    const auto count =
        std::min<std::size_t>(static_cast<std::size_t>(t.wpxPrefixCount) + 1, t.wpxPrefixes.size());
    return {"prefixes", std::span<const std::string>(t.wpxPrefixes.data(), count), {}};
  }

  // The serial only; the multiplier is the call's prefix.
  void crossExchange(const ExchangeText&, CrossExchange&) const override {}
  void crossReceived(const Qso&, std::string_view, bool, CrossQso& c) const override {
    // Taken from the call, so QSOs whose prefix field is blank have a multiplier to compare too.
    c.multiplier = std::string_view(callPrefix(c.call));
  }

  int sponsorPoints(const Qso& qso) const override { return qso.points; }

  void zeroPointsFinding(int k, const SponsorRules& rules, FindingSink& sink) const override {
    // A zero here can be correct, so this is a note, and the wording follows whether the rules
    // give same-country QSOs no points.
    sink.add(Severity::kNote, k, "zero-points",
             rules.sameCountryScoresZero
                 ? "0 points and no dupe: a same-country QSO under these rules; its prefix counts"
                 : "0 points and no dupe: today's rules give a same-country QSO 1 point");
  }

  std::int64_t claimedScore(const LoadTallies& tallies) const override {
    // Without a prefix the count is 0, and so is the score, whatever the points. The cast makes
    // the product 64 bits wide.
    return static_cast<std::int64_t>(tallies.totalQsoPoints) * tallies.multiplierCount;
  }
};

}  // namespace

const ContestBehaviour* wpxBehaviour() {
  // One shared object suffices, because the methods are const and the changing data lives in the
  // tallies, the check and the record writer.
  static const Wpx wpx;
  return &wpx;
}

}  // namespace korval
