#include "log/crosscheck/cross_check.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "log/contests/contest_behaviour.h"
#include "log/crosscheck/close_calls.h"

namespace korval {

std::string_view crossStatusName(CrossStatus status) {
  switch (status) {
    case CrossStatus::kConfirmed:
      return "confirmed";
    case CrossStatus::kDupe:
      return "dupe";
    case CrossStatus::kNotInLog:
      return "not-in-log";
    case CrossStatus::kBustedCall:
      return "busted-call";
    case CrossStatus::kBustedExchange:
      return "busted-exchange";
    case CrossStatus::kUnverified:
      return "unverified";
    case CrossStatus::kUnique:
      return "unique";
    case CrossStatus::kXQso:
      return "x-qso";
  }
  return {};
}

namespace {

constexpr int kOffsetSearchMinutes = 60;
constexpr int kOffsetLeastPairs = 5;

// The median of whole minutes (the lower of the two middle values).
int median(std::vector<int>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// A QSO not yet paired, as the search for busted calls orders a log's:
// by band, mode and corrected time.
struct WaitingQso {
  std::int64_t minute;
  std::int32_t qso;
  std::int8_t band;
  bool phone;
};

// A function object rather than a function, so that the sort and the
// search take the comparison inline.
constexpr auto waitingOrder = [](const WaitingQso& x, const WaitingQso& y) {
  return std::tie(x.band, x.phone, x.minute, x.qso) < std::tie(y.band, y.phone, y.minute, y.qso);
};

// The credit of a QSO in half credits (two for a QSO in full, one for one
// with a single fault), by what the check found.
int halfCredit(const CrossQso& q, const CrossOutcome& o) {
  switch (o.status) {
    case CrossStatus::kConfirmed:
    case CrossStatus::kUnverified:
      return 2;
    case CrossStatus::kUnique:
      return q.rcvdSerial >= 10 ? 0 : 2;
    case CrossStatus::kBustedExchange:
      return std::popcount(o.wrongFields) == 1 ? 1 : 0;
    case CrossStatus::kBustedCall:
      return o.wrongFields == 0 ? 1 : 0;
    default:
      return 0;
  }
}

class Engine {
 public:
  Engine(const std::vector<CrossLog>& logs, const CrossSettings& settings)
      : logs_(logs), settings_(settings) {}
  CrossCheckResult run();

 private:
  struct Entry {
    std::int32_t log;
    std::int32_t qso;
  };
  struct Candidate {
    int busts;
    int distance;
    std::int64_t gap;
    Entry a;
    Entry b;
  };

  const CrossQso& qso(Entry e) const {
    return logs_[static_cast<std::size_t>(e.log)].qsos[static_cast<std::size_t>(e.qso)];
  }
  CrossOutcome& outcome(Entry e) {
    return result_.logs[static_cast<std::size_t>(e.log)].outcomes[static_cast<std::size_t>(e.qso)];
  }
  std::int32_t callId(Entry e) const {
    return callOf_[static_cast<std::size_t>(e.log)][static_cast<std::size_t>(e.qso)];
  }
  std::int64_t corrected(Entry e) const {
    return qso(e).minute + result_.logs[static_cast<std::size_t>(e.log)].clockOffset;
  }
  bool paired(Entry e) { return outcome(e).otherLog >= 0; }
  /// A call that sent a log or that at most one log worked: no sign that
  /// it is a real station of its own.
  bool mayBeBusted(std::int32_t call) const {
    const auto u = static_cast<std::size_t>(call);
    return logOfCall_[u] >= 0 || workedBy_[u] <= 1;
  }
  void pair(Entry a, Entry b) {
    outcome(a).otherLog = b.log;
    outcome(a).otherQso = b.qso;
    outcome(b).otherLog = a.log;
    outcome(b).otherQso = a.qso;
  }

  void internCalls();
  void groupPairs();
  void measureClocks();
  void pairGroups();
  void findBustedCalls();
  std::vector<std::vector<WaitingQso>> waitingQsos();
  void addBustCandidates(std::size_t a, std::string_view callA, const WaitingQso& w,
                         const std::vector<CloseCallIndex::Match>& logsNear,
                         const std::vector<std::vector<WaitingQso>>& waiting,
                         std::vector<Candidate>& candidates) const;
  void pairBustedCalls(std::vector<Candidate>& candidates);
  void judge();
  void judgeExchange(Entry e);
  void score(std::size_t log);
  void scoreHalfCredits(std::size_t log, std::vector<std::string_view>& multipliers);
  void scoreFullCredits(std::size_t log, std::vector<std::string_view>& multipliers);

  const std::vector<CrossLog>& logs_;
  const CrossSettings& settings_;
  const ContestRules* contest_ = nullptr;
  const ContestBehaviour* behaviour_ = nullptr;
  std::size_t exchangeFields_ = 0;  // besides the serial
  int window_ = 0;
  CrossCheckResult result_;

  std::vector<std::string_view> callNames_;
  std::vector<std::int32_t> logOfCall_;            // per call id: the log of that call, or -1
  std::vector<std::int32_t> ownCall_;              // per log
  std::vector<std::vector<std::int32_t>> callOf_;  // per log and QSO: the call id
  std::vector<std::int32_t> workedBy_;             // per call id: the logs that logged it

  /// The QSOs that can pair, grouped by (band, mode, call pair).
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> groupStart_;
};

// The station a call names, for pairing: a trailing /P, /M or /QRP says how
// the station works, not who or where it is, so K6ABC/M and K6ABC are one
// station, whether the log's own call or the call logged carries it, as
// log checkers take them. /MM and a location (K1ABC/3, VE3/K1ABC) stay part
// of the call.
std::string_view stationOf(std::string_view call) {
  // Most calls have no slash among their last four characters.
  const std::size_t slash = call.size() > 4 ? call.rfind('/') : std::string_view::npos;
  if (slash == std::string_view::npos || slash < 3 || call.size() - slash > 4) return call;
  const std::string_view suffix = call.substr(slash + 1);
  return suffix == "P" || suffix == "M" || suffix == "QRP" ? call.substr(0, slash) : call;
}

void Engine::internCalls() {
  std::unordered_map<std::string_view, std::int32_t> ids;
  std::size_t total = 0;
  for (const CrossLog& log : logs_) total += log.qsos.size();
  ids.reserve(total / 4 + logs_.size() + 16);
  const auto intern = [&](std::string_view call) {
    call = stationOf(call);
    auto [it, added] = ids.try_emplace(call, static_cast<std::int32_t>(callNames_.size()));
    if (added) callNames_.push_back(call);
    return it->second;
  };
  ownCall_.reserve(logs_.size());
  for (const CrossLog& log : logs_) ownCall_.push_back(intern(log.call));
  callOf_.resize(logs_.size());
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    auto& calls = callOf_[l];
    calls.reserve(logs_[l].qsos.size());
    for (const CrossQso& q : logs_[l].qsos) calls.push_back(intern(q.call));
  }
  logOfCall_.assign(callNames_.size(), -1);
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    logOfCall_[static_cast<std::size_t>(ownCall_[l])] = static_cast<std::int32_t>(l);
  }
  // How many logs worked each call, each log counted once.
  workedBy_.assign(callNames_.size(), 0);
  std::vector<std::int32_t> lastLog(callNames_.size(), -1);
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    for (std::int32_t id : callOf_[l]) {
      const auto u = static_cast<std::size_t>(id);
      if (lastLog[u] == static_cast<std::int32_t>(l)) continue;
      lastLog[u] = static_cast<std::int32_t>(l);
      ++workedBy_[u];
    }
  }
}

// The hash join: every dated QSO with a station whose log is given gets the
// key (band, mode, the two calls) and lands in that key's group.
void Engine::groupPairs() {
  std::vector<std::uint64_t> keys;
  std::vector<Entry> all;
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    const std::int32_t own = ownCall_[l];
    const auto& qsos = logs_[l].qsos;
    for (std::size_t k = 0; k < qsos.size(); ++k) {
      const CrossQso& q = qsos[k];
      const std::int32_t other = callOf_[l][k];
      if (!q.dated || other == own || logOfCall_[static_cast<std::size_t>(other)] < 0) continue;
      const auto low = static_cast<std::uint64_t>(std::min(own, other));
      const auto high = static_cast<std::uint64_t>(std::max(own, other));
      keys.push_back(low << 34 | high << 5 | static_cast<std::uint64_t>(q.band & 15) << 1 |
                     (q.phone ? 1u : 0u));
      all.push_back({static_cast<std::int32_t>(l), static_cast<std::int32_t>(k)});
    }
  }
  // Open addressing: a key's slot holds its group number.
  std::size_t slots = 16;
  while (slots < keys.size() * 2) slots *= 2;
  constexpr std::uint64_t kEmpty = std::numeric_limits<std::uint64_t>::max();
  std::vector<std::uint64_t> slotKey(slots, kEmpty);
  std::vector<std::uint32_t> slotGroup(slots, 0);
  std::vector<std::uint32_t> groupOf(keys.size());
  std::vector<std::uint32_t> sizes;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::size_t s = static_cast<std::size_t>((keys[i] * 0x9E3779B97F4A7C15ull) >> 20) & (slots - 1);
    while (slotKey[s] != kEmpty && slotKey[s] != keys[i]) s = (s + 1) & (slots - 1);
    if (slotKey[s] == kEmpty) {
      slotKey[s] = keys[i];
      slotGroup[s] = static_cast<std::uint32_t>(sizes.size());
      sizes.push_back(0);
    }
    groupOf[i] = slotGroup[s];
    ++sizes[slotGroup[s]];
  }
  groupStart_.assign(sizes.size() + 1, 0);
  for (std::size_t g = 0; g < sizes.size(); ++g) groupStart_[g + 1] = groupStart_[g] + sizes[g];
  std::vector<std::uint32_t> next(groupStart_.begin(), groupStart_.end() - 1);
  entries_.resize(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) entries_[next[groupOf[i]]++] = all[i];
}

// Each log's offset: the median time difference of its candidate pairs
// (same call pair, band and mode, within an hour), first against every
// log, then, for a log that is off, against the logs found right.
void Engine::measureClocks() {
  struct Difference {
    std::int32_t partner;
    std::int32_t minutes;
  };
  std::vector<std::vector<Difference>> differences(logs_.size());
  for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g) {
    for (std::uint32_t i = groupStart_[g]; i < groupStart_[g + 1]; ++i) {
      for (std::uint32_t j = i + 1; j < groupStart_[g + 1]; ++j) {
        const Entry a = entries_[i];
        const Entry b = entries_[j];
        if (a.log == b.log) continue;
        const std::int64_t d = qso(b).minute - qso(a).minute;
        if (std::abs(d) > kOffsetSearchMinutes) continue;
        differences[static_cast<std::size_t>(a.log)].push_back(
            {b.log, static_cast<std::int32_t>(d)});
        differences[static_cast<std::size_t>(b.log)].push_back(
            {a.log, static_cast<std::int32_t>(-d)});
      }
    }
  }
  std::vector<bool> right(logs_.size(), true);
  std::vector<int> firstMedian(logs_.size(), 0);
  std::vector<int> values;
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    if (differences[l].size() < kOffsetLeastPairs) continue;
    values.clear();
    for (const Difference& d : differences[l]) values.push_back(d.minutes);
    firstMedian[l] = median(values);
    right[l] = firstMedian[l] == 0;
    result_.logs[l].offsetPairs = static_cast<int>(values.size());
  }
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    if (right[l]) continue;
    values.clear();
    for (const Difference& d : differences[l]) {
      if (right[static_cast<std::size_t>(d.partner)]) values.push_back(d.minutes);
    }
    CrossLogResult& r = result_.logs[l];
    if (values.size() >= kOffsetLeastPairs) {
      r.clockOffset = median(values);
      r.offsetPairs = static_cast<int>(values.size());
    } else {
      r.clockOffset = firstMedian[l];
    }
  }
}

// In each group, the two sides' QSOs paired one to one, the closest in time
// first; dupes only pair with what is left after the others.
void Engine::pairGroups() {
  std::vector<Candidate> candidates;
  for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g) {
    const std::uint32_t begin = groupStart_[g];
    const std::uint32_t end = groupStart_[g + 1];
    if (end - begin < 2) continue;
    candidates.clear();
    for (std::uint32_t i = begin; i < end; ++i) {
      for (std::uint32_t j = i + 1; j < end; ++j) {
        const Entry a = entries_[i];
        const Entry b = entries_[j];
        if (a.log == b.log) continue;
        const std::int64_t gap = std::abs(corrected(b) - corrected(a));
        if (gap > window_) continue;
        const int dupes = (qso(a).dupe ? 1 : 0) + (qso(b).dupe ? 1 : 0);
        candidates.push_back({dupes, 0, gap, a, b});
      }
    }
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& x, const Candidate& y) {
      // A pair of two dupes never forms.
      if (x.busts != y.busts) return x.busts < y.busts;
      if (x.gap != y.gap) return x.gap < y.gap;
      const std::int64_t tx = std::min(corrected(x.a), corrected(x.b));
      const std::int64_t ty = std::min(corrected(y.a), corrected(y.b));
      if (tx != ty) return tx < ty;
      return std::tie(x.a.log, x.a.qso, x.b.log, x.b.qso) <
             std::tie(y.a.log, y.a.qso, y.b.log, y.b.qso);
    });
    for (const Candidate& c : candidates) {
      if (c.busts == 2) break;
      if (!paired(c.a) && !paired(c.b)) pair(c.a, c.b);
    }
  }
}

// Each log's unpaired QSOs, dated, not dupes and not with its own call,
// by band, mode and corrected time.
std::vector<std::vector<WaitingQso>> Engine::waitingQsos() {
  std::vector<std::vector<WaitingQso>> waiting(logs_.size());
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    const auto& qsos = logs_[l].qsos;
    for (std::size_t k = 0; k < qsos.size(); ++k) {
      const Entry e{static_cast<std::int32_t>(l), static_cast<std::int32_t>(k)};
      const CrossQso& q = qsos[k];
      if (!q.dated || q.dupe || paired(e) || callOf_[l][k] == ownCall_[l]) continue;
      waiting[l].push_back({corrected(e), e.qso, q.band, q.phone});
    }
    std::sort(waiting[l].begin(), waiting[l].end(), waitingOrder);
  }
  return waiting;
}

// The candidates for the waiting QSO w of log a (the station callA): the
// waiting QSOs of the logs near its call (logsNear) on its band and mode
// within the window that logged callA or a call close to it.
void Engine::addBustCandidates(std::size_t a, std::string_view callA, const WaitingQso& w,
                               const std::vector<CloseCallIndex::Match>& logsNear,
                               const std::vector<std::vector<WaitingQso>>& waiting,
                               std::vector<Candidate>& candidates) const {
  const Entry q{static_cast<std::int32_t>(a), w.qso};
  const std::int32_t x = callId(q);
  for (const CloseCallIndex::Match& y : logsNear) {
    if (static_cast<std::size_t>(y.index) == a) continue;
    const auto& list = waiting[static_cast<std::size_t>(y.index)];
    const WaitingQso from{w.minute - window_, std::numeric_limits<std::int32_t>::min(), w.band,
                          w.phone};
    for (auto r = std::lower_bound(list.begin(), list.end(), from, waitingOrder);
         r != list.end() && r->band == w.band && r->phone == w.phone &&
         r->minute <= w.minute + window_;
         ++r) {
      const Entry b{y.index, r->qso};
      const std::int32_t z = callId(b);
      const int dz =
          z == ownCall_[a] ? 0 : callDistance(callNames_[static_cast<std::size_t>(z)], callA);
      if (dz > 2 || (dz == 0 && y.distance == 0)) continue;
      // Both copies wrong is the weakest evidence: not when either
      // call logged is a station that other logs worked too.
      if (dz > 0 && y.distance > 0 && (!mayBeBusted(x) || !mayBeBusted(z))) continue;
      candidates.push_back({(y.distance > 0 ? 1 : 0) + (dz > 0 ? 1 : 0), y.distance + dz,
                            std::abs(r->minute - w.minute), q, b});
    }
  }
}

// The candidates paired, the fewest and smallest busts and the closest in
// time first, each QSO once.
void Engine::pairBustedCalls(std::vector<Candidate>& candidates) {
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
    return std::tie(x.busts, x.distance, x.gap, x.a.log, x.a.qso, x.b.log, x.b.qso) <
           std::tie(y.busts, y.distance, y.gap, y.a.log, y.a.qso, y.b.log, y.b.qso);
  });
  for (const Candidate& c : candidates) {
    if (paired(c.a) || paired(c.b)) continue;
    pair(c.a, c.b);
    outcome(c.a).bustedCall = callId(c.a) != ownCall_[static_cast<std::size_t>(c.b.log)];
    outcome(c.b).bustedCall = callId(c.b) != ownCall_[static_cast<std::size_t>(c.a.log)];
  }
}

// An unpaired QSO of A with X against the unpaired QSOs of the logs whose
// call Y is X or close to X: one on the band and mode within the window
// that logged A or a call close to A is the QSO A made, with one side or
// both having copied the call wrong.
void Engine::findBustedCalls() {
  const std::vector<std::vector<WaitingQso>> waiting = waitingQsos();
  std::vector<std::string> ownCalls;
  ownCalls.reserve(logs_.size());
  for (const CrossLog& log : logs_) ownCalls.emplace_back(stationOf(log.call));
  const CloseCallIndex index(ownCalls);
  // The logs near each call worked, found once a call.
  std::unordered_map<std::int32_t, std::vector<CloseCallIndex::Match>> closeLogs;
  std::vector<CloseCallIndex::Match> found;

  std::vector<Candidate> candidates;
  for (std::size_t a = 0; a < logs_.size(); ++a) {
    const std::string_view callA = stationOf(logs_[a].call);
    for (const WaitingQso& w : waiting[a]) {
      const std::int32_t x = callId({static_cast<std::int32_t>(a), w.qso});
      auto it = closeLogs.find(x);
      if (it == closeLogs.end()) {
        index.find(callNames_[static_cast<std::size_t>(x)], found);
        std::vector<CloseCallIndex::Match> logsNear = found;
        if (const std::int32_t own = logOfCall_[static_cast<std::size_t>(x)]; own >= 0) {
          logsNear.insert(logsNear.begin(), {own, 0});
        }
        it = closeLogs.emplace(x, std::move(logsNear)).first;
      }
      addBustCandidates(a, callA, w, it->second, waiting, candidates);
    }
  }
  pairBustedCalls(candidates);
}

// The fields this side copied against what the other side sent.
void Engine::judgeExchange(Entry e) {
  CrossOutcome& o = outcome(e);
  const CrossQso& mine = qso(e);
  const CrossQso& theirs = qso({o.otherLog, o.otherQso});
  if (std::abs(mine.rcvdSerial - theirs.sentSerial) > contest_->crossSerialSlack) {
    o.wrongFields |= 1;
  }
  for (std::size_t k = 0; k < exchangeFields_; ++k) {
    const std::string_view sent = theirs.sent[k].view();
    const std::string_view copied = mine.rcvd[k].view();
    if (sent.empty() || sent == copied || behaviour_->crossCopyStands(copied, sent)) continue;
    o.wrongFields = static_cast<std::uint8_t>(o.wrongFields | (2u << k));
  }
}

void Engine::judge() {
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    CrossLogResult& r = result_.logs[l];
    for (std::size_t k = 0; k < logs_[l].qsos.size(); ++k) {
      const Entry e{static_cast<std::int32_t>(l), static_cast<std::int32_t>(k)};
      const CrossQso& q = qso(e);
      CrossOutcome& o = r.outcomes[k];
      if (o.otherLog >= 0) judgeExchange(e);
      if (q.xQso) {
        o.status = CrossStatus::kXQso;
      } else if (q.dupe) {
        o.status = CrossStatus::kDupe;
      } else if (o.otherLog >= 0) {
        o.status = o.bustedCall         ? CrossStatus::kBustedCall
                   : o.wrongFields != 0 ? CrossStatus::kBustedExchange
                                        : CrossStatus::kConfirmed;
      } else {
        const auto id = static_cast<std::size_t>(callOf_[l][k]);
        if (logOfCall_[id] >= 0 && logOfCall_[id] != static_cast<std::int32_t>(l)) {
          o.status = CrossStatus::kNotInLog;
        } else if (workedBy_[id] <= 1 && !(settings_.knownCall && settings_.knownCall(q.call))) {
          o.status = CrossStatus::kUnique;
        } else {
          o.status = CrossStatus::kUnverified;
        }
      }
      ++r.totals[static_cast<std::size_t>(o.status)];
    }
    score(l);
  }
}

// The QSO party's half credits: two units a QSO, counted per mode, each
// mode's QSOs and points from its units.
void Engine::scoreHalfCredits(std::size_t l, std::vector<std::string_view>& multipliers) {
  const CrossLog& log = logs_[l];
  const CrossLogResult& r = result_.logs[l];
  std::array<std::int64_t, 2> units{};
  std::array<std::int64_t, 2> unitPoints{};
  for (std::size_t k = 0; k < log.qsos.size(); ++k) {
    const CrossQso& q = log.qsos[k];
    const CrossOutcome& o = r.outcomes[k];
    const int credit = halfCredit(q, o);
    if (credit == 0) continue;
    units[q.phone ? 1 : 0] += credit;
    unitPoints[q.phone ? 1 : 0] = q.points;
    std::string_view multiplier = q.multiplier.view();
    // The multiplier is the QTH the other station sent, when known.
    if (o.otherLog >= 0 && !qso({o.otherLog, o.otherQso}).sent[0].empty() && !multiplier.empty()) {
      multiplier = qso({o.otherLog, o.otherQso}).sent[0].view();
    }
    if (!multiplier.empty()) multipliers.push_back(multiplier);
  }
  CrossScore& s = result_.logs[l].score;
  for (std::size_t m = 0; m < 2; ++m) {
    s.qsos += units[m] / 2;
    s.points += units[m] / 2 * unitPoints[m];
  }
}

// A QSO credited whole or not at all; a busted call or a QSO not in the
// other log costs a penalty.
void Engine::scoreFullCredits(std::size_t l, std::vector<std::string_view>& multipliers) {
  const CrossLog& log = logs_[l];
  CrossLogResult& r = result_.logs[l];
  CrossScore& s = r.score;
  for (std::size_t k = 0; k < log.qsos.size(); ++k) {
    const CrossQso& q = log.qsos[k];
    switch (r.outcomes[k].status) {
      case CrossStatus::kConfirmed:
      case CrossStatus::kUnverified:
      case CrossStatus::kUnique:
        ++s.qsos;
        s.points += q.points;
        if (!q.multiplier.empty()) multipliers.push_back(q.multiplier.view());
        break;
      case CrossStatus::kBustedCall:
      case CrossStatus::kNotInLog:
        // CQ takes the QSO's own point value again, ARRL one more QSO.
        s.penalty += contest_->crossPenalty == CrossPenalty::kPointsAgain ? q.points : 2;
        break;
      default:
        break;
    }
  }
}

void Engine::score(std::size_t l) {
  CrossScore& s = result_.logs[l].score;
  s.claimed = logs_[l].claimedScore;
  std::vector<std::string_view> multipliers;
  if (contest_->crossPenalty == CrossPenalty::kHalfCredit) {
    scoreHalfCredits(l, multipliers);
  } else {
    scoreFullCredits(l, multipliers);
  }
  std::sort(multipliers.begin(), multipliers.end());
  s.multipliers = std::unique(multipliers.begin(), multipliers.end()) - multipliers.begin();
  s.checked = std::max<std::int64_t>(0, s.points - s.penalty) * s.multipliers;
}

CrossCheckResult Engine::run() {
  // No logs, no contest: a row of no rules.
  static constexpr ContestRules kNoContest{};
  contest_ = logs_.empty() ? &kNoContest : logs_.front().contest;
  behaviour_ = &contest_->behaviour();
  exchangeFields_ = crossFieldNames(*contest_).size() - 1;
  window_ = settings_.windowMinutes > 0 ? settings_.windowMinutes : contest_->crossWindowMinutes;
  result_.windowMinutes = window_;
  result_.logs.resize(logs_.size());
  for (std::size_t l = 0; l < logs_.size(); ++l)
    result_.logs[l].outcomes.resize(logs_[l].qsos.size());
  internCalls();
  groupPairs();
  measureClocks();
  pairGroups();
  findBustedCalls();
  judge();
  return std::move(result_);
}

}  // namespace

CrossCheckResult crossCheck(const std::vector<CrossLog>& logs, const CrossSettings& settings) {
  return Engine(logs, settings).run();
}

}  // namespace korval
