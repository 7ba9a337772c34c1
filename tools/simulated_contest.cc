/*
 * Builds an artificial contest in which the right cross-check outcome of each QSO is known, and
 * writes its logs as text. The constructor runs generate(), which draws calls, exchanges and
 * contacts and stores the two sides of a contact between entrants as linked entries of logs_. The
 * bust, drop, dupe and time methods then alter chosen entries and record in the same step what a
 * checker has to conclude. logs() and expected() come last, since they take the entries as they
 * stand at the call; both use one order, so equal positions belong together. The text functions
 * need only a CrossLog.
 */
#include "tools/simulated_contest.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "log/crosscheck/close_calls.h"
#include "log/input/log_input.h"
#include "log/rules/call_prefix.h"
#include "log/rules/reference_tables.h"

namespace korval {
namespace {

constexpr std::string_view kStems[] = {"K",  "W",  "N", "AA", "KB", "WA", "VE", "DL", "JA", "G",
                                       "OH", "SP", "I", "EA", "UA", "PY", "ZS", "VK", "LU", "OK"};
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kPrecedences = "ABMQSU";

// A contest that is neither of these two falls into the last else branches of generate() and the
// text functions, which treat it as WPX.
bool isSweepstakes(const ContestRules* c) { return c->contest == Contest::kSweepstakes; }
bool isParty(const ContestRules* c) { return c->contest == Contest::kQsoParty; }

// Pads with a zero and keeps the last two digits only: 7 gives 07 and 123 gives 23.
std::string twoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

}  // namespace

// Creates enough non-entrants for the QSOs that the dupe rule leaves no room for among entrants.
// For 10 WPX logs of 100 QSOs, 9 * 6 / 2 = 27 can be with entrants, so 73 percent go to
// non-entrants, and 2 * 73 / 6 = 24 of those are made. The plan stores a pointer to rules, so
// rules must outlive the plan and the contest built from it.
SimulationPlan contestOfSize(const ContestRules& rules, int logs, int qsos) {
  SimulationPlan plan;
  const ContestRules* contest = &rules;
  plan.contest = contest;
  plan.entrants = logs;
  plan.qsosPerLog = qsos;
  // How often two stations may work: once, per band (6), or per band and
  // mode (12); the generator keeps to about half of that.
  const int slots = isSweepstakes(contest) ? 1 : isParty(contest) ? 6 : 6;
  const int withEntrants = std::max(0, (logs - 1) * slots / 2);
  plan.nonEntrantPercent =
      qsos == 0 ? 20 : std::clamp(100 - 100 * withEntrants / std::max(qsos, 1), 20, 95);
  const int withOthers = qsos * plan.nonEntrantPercent / 100;
  plan.nonEntrants = std::max({1, logs / 2, 2 * withOthers / slots});
  // Keeping calls apart compares each new call with all earlier ones, so the work grows with the
  // square of the count. Above 300 stations, calls only have to be unique.
  plan.separateCalls = logs + plan.nonEntrants <= 300;
  return plan;
}

SimulatedContest::SimulatedContest(const SimulationPlan& plan) : plan_(plan), random_(plan.seed) {
  generate();
}

// A call one letter away from near, at least three edits from every other
// entrant's call (when the calls are kept apart), and no station's call nor
// a call busted before.
std::string SimulatedContest::farCall(const std::string& near) {
  // Each letter gives 25 variants and digits stay as they are, since they sort before 'A': K1AB
  // yields 75.
  std::vector<std::string> variants;
  for (std::size_t at = 0; at < near.size(); ++at) {
    if (near[at] < 'A') continue;
    for (char letter : kLetters) {
      if (letter == near[at]) continue;
      std::string call = near;
      call[at] = letter;
      variants.push_back(call);
    }
  }
  std::shuffle(variants.begin(), variants.end(), random_);
  const auto entrants = calls_.begin() + plan_.entrants;
  // The distance rule looks at entrants only, which come first in calls_. The test for use covers
  // non-entrants as well, because a bust landing on another station's call would change the number
  // of logs that worked it, which expected() counts.
  for (const std::string& call : variants) {
    const auto apart = [&](const std::string& other) {
      return other == near || callDistance(call, other) > 2;
    };
    const bool used = std::find(calls_.begin(), calls_.end(), call) != calls_.end() ||
                      std::find(busted_.begin(), busted_.end(), call) != busted_.end();
    if (!used && (!plan_.separateCalls || std::all_of(calls_.begin(), entrants, apart))) {
      busted_.push_back(call);
      return call;
    }
  }
  // With no variant left, the call gets an X and the number of busts so far: after seven, K1AB
  // becomes K1ABX7. The number grows with each bust, so the endings differ.
  busted_.push_back(near + "X" + std::to_string(busted_.size()));
  return busted_.back();
}

// Entrants fill the first plan_.entrants places of calls_, so a station index below that number is
// also the index of its log. Exchanges must be drawn before the contacts, which copy them.
void SimulatedContest::generate() {
  const int stations = plan_.entrants + plan_.nonEntrants;
  std::unordered_set<std::string> taken;
  while (static_cast<int>(calls_.size()) < stations) {
    const auto k = static_cast<int>(calls_.size());
    std::string call;
    // Pair n holds the indexes 2n and 2n + 1, the numbering that bustOntoEntrant() relies on.
    if (k % 2 == 1 && k / 2 < plan_.closeCallPairs && k < plan_.entrants) {
      // One letter away from its pair, apart from every other call.
      call = calls_.back();
      // Z steps back to Y so that the last character stays a letter: DL1AB gives DL1AC, DL1AZ
      // gives DL1AY.
      call.back() = call.back() == 'Z' ? 'Y' : static_cast<char>(call.back() + 1);
    } else {
      call = std::string(kStems[random_() % std::size(kStems)]) +
             static_cast<char>('0' + random_() % 10);
      const int letters = 2 + static_cast<int>(random_() % 2);
      for (int i = 0; i < letters; ++i) call += kLetters[random_() % kLetters.size()];
    }
    if (taken.count(call) != 0) continue;
    if (plan_.separateCalls) {
      bool apart = true;
      for (std::size_t i = 0; i < calls_.size(); ++i) {
        const bool pairMate = k % 2 == 1 && i + 1 == calls_.size() && k / 2 < plan_.closeCallPairs;
        if (!pairMate && callDistance(call, calls_[i]) <= 2) apart = false;
      }
      if (!apart) continue;
    }
    taken.insert(call);
    calls_.push_back(call);
  }

  const ContestRules* contest = plan_.contest;
  const SponsorRules& rules = *sponsorRulesFor(*contest, plan_.year).rules;
  const ContestPeriod period = contestPeriod(rules, plan_.year);
  // Contacts use at most the first 24 hours, even if the contest period is longer.
  const std::int64_t span = std::min<std::int64_t>(period.lastMinute - period.firstMinute, 24 * 60);
  std::vector<int> bands;
  for (int b = 1; b <= 6; ++b) {
    if (rules.bands[static_cast<std::size_t>(b)]) bands.push_back(b);
  }

  inCalifornia_.resize(calls_.size());
  sent_.resize(calls_.size());
  for (std::size_t s = 0; s < calls_.size(); ++s) {
    // Every second station is in California, because the contact loop refuses a QSO Party pair
    // with neither side there.
    inCalifornia_[s] = isParty(contest) && s % 2 == 0;
    if (isSweepstakes(contest)) {
      sent_[s][0] = std::string_view(&kPrecedences[random_() % kPrecedences.size()], 1);
      sent_[s][1] = std::string_view(twoDigits(static_cast<int>(random_() % 100)));
      sent_[s][2] = kArrlSections[1 + random_() % kSectionCount];
    } else if (isParty(contest)) {
      // Index 0 is not drawn. A station outside California that draws California's own entry moves
      // on to the next one.
      std::size_t n = 1 + random_() % kMultiplierCount;
      if (!inCalifornia_[s] && n == kCaliforniaMultiplier) ++n;
      sent_[s][0] = inCalifornia_[s] ? kCaliforniaCounties[n] : kStatesAndProvinces[n];
    }
  }

  logs_.resize(static_cast<std::size_t>(plan_.entrants));
  offsets_.assign(static_cast<std::size_t>(plan_.entrants), 0);
  const std::int64_t total = static_cast<std::int64_t>(plan_.entrants) * plan_.qsosPerLog;
  // Without non-entrants the share has to be 0, as choosing one takes a remainder by
  // plan_.nonEntrants.
  const std::int64_t withNonEntrants =
      plan_.nonEntrants > 0 ? total * plan_.nonEntrantPercent / 100 : 0;
  // A contact between entrants fills two log entries, one with a non-entrant only one. For 1000
  // entries at 73 percent that makes 730 + 270 / 2 = 865 events, of which about 730 are drawn as
  // non-entrant contacts.
  const std::int64_t events = withNonEntrants + (total - withNonEntrants) / 2;
  std::vector<int> serial(calls_.size(), 0);
  std::unordered_set<std::uint64_t> worked;
  const bool phoneContest = contest->mode == ContestMode::kPhone;
  for (std::int64_t e = 0; e < events; ++e) {
    // The minute never falls as e rises, so each log fills up in time order and its serial numbers
    // climb with the clock.
    const std::int64_t minute = period.firstMinute + e * span / std::max<std::int64_t>(events, 1);
    const bool nonEntrant =
        static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(events)) < withNonEntrants;
    // A draw is repeated if it gives the same station twice, a pair the contest does not allow or
    // a slot already worked. After 20 failures the event is skipped, so logs can end up with fewer
    // QSOs than planned.
    for (int attempt = 0; attempt < 20; ++attempt) {
      const auto a =
          static_cast<std::size_t>(random_() % static_cast<std::uint64_t>(plan_.entrants));
      const std::size_t b =
          nonEntrant
              ? static_cast<std::size_t>(plan_.entrants) +
                    random_() % static_cast<std::uint64_t>(plan_.nonEntrants)
              : static_cast<std::size_t>(random_() % static_cast<std::uint64_t>(plan_.entrants));
      if (a == b || (isParty(contest) && !inCalifornia_[a] && !inCalifornia_[b])) continue;
      const int band = bands[random_() % bands.size()];
      const bool phone = isParty(contest) ? random_() % 2 == 0 : phoneContest;
      // Each pair once by the contest's dupe rule.
      std::uint64_t key = std::min(a, b) * 1000003ull + std::max(a, b);
      // The smaller index comes first in the key, so stations 3 and 7 share one key whichever side
      // was drawn first. Band and mode add at most 6 * 2 + 1 = 13, which stays below 16 and cannot
      // run into the next pair. Sweepstakes leaves them out, as a pair counts once in the whole
      // contest.
      if (!isSweepstakes(contest))
        key = key * 16 + static_cast<std::uint64_t>(band) * 2 + (phone ? 1 : 0);
      if (!worked.insert(key).second) continue;
      // Non-entrants have counters too, so the serials they give rise from one contact to the next
      // across all logs.
      const int serialA = ++serial[a];
      const int serialB = ++serial[b];
      // Builds the QSO as self would log it. For entrants it runs a second time with stations and
      // serials swapped, so what one side sent is what the other received.
      const auto make = [&](std::size_t self, std::size_t other, int sent, int rcvd) {
        SimQso q;
        q.qso.call = calls_[other];
        q.qso.minute = minute;
        q.qso.dated = true;
        q.qso.band = static_cast<std::int8_t>(band);
        q.qso.phone = phone;
        q.qso.sentSerial = sent;
        q.qso.rcvdSerial = rcvd;
        q.qso.sent = sent_[self];
        q.qso.rcvd = sent_[other];
        // A station in California sends its county, but another Californian logs it as CA.
        // simulatedKmrText() looks that up among the states and provinces.
        if (isParty(contest) && inCalifornia_[self] && inCalifornia_[other]) q.qso.rcvd[0] = "CA";
        if (isSweepstakes(contest)) {
          q.qso.points = 2;
          q.qso.multiplier = q.qso.rcvd[2];
        } else if (isParty(contest)) {
          q.qso.points = phone ? 2 : 3;
          q.qso.multiplier = q.qso.rcvd[0];
        } else {
          q.qso.points = 1 + static_cast<int>(random_() % 3);
          q.qso.multiplier = std::string_view(callPrefix(q.qso.call));
        }
        // A non-entrant has no log to compare with. expected() later turns unverified into unique
        // where only one log has the call.
        q.expected.status = other < static_cast<std::size_t>(plan_.entrants)
                                ? CrossStatus::kConfirmed
                                : CrossStatus::kUnverified;
        return q;
      };
      logs_[a].push_back(make(a, b, serialA, serialB));
      if (!nonEntrant) {
        logs_[b].push_back(make(b, a, serialB, serialA));
        // The links are positions in the logs_ vectors. Entries may therefore be appended later
        // but never erased or reordered, which is why dropOtherSide() only sets a flag and
        // logOrder() sorts indexes.
        SimQso& qa = logs_[a].back();
        SimQso& qb = logs_[b].back();
        qa.partnerLog = static_cast<int>(b);
        qa.partnerQso = static_cast<int>(logs_[b].size() - 1);
        qb.partnerLog = static_cast<int>(a);
        qb.partnerQso = static_cast<int>(logs_[a].size() - 1);
      }
      break;
    }
  }
}

// Draws among contacts with neither side touched or dropped, so that a second change cannot make
// the recorded outcome of the first one wrong. Without a candidate it returns nullopt, and the
// callers then return false with nothing changed.
std::optional<int> SimulatedContest::pickPaired(int log, bool farCalls) {
  std::vector<int> fit;
  const auto& qsos = logs_[static_cast<std::size_t>(log)];
  for (std::size_t k = 0; k < qsos.size(); ++k) {
    const SimQso& q = qsos[k];
    if (q.touched || q.dropped || q.partnerLog < 0) continue;
    // A letter changed in a close pair's call is still within two edits of its mate, so farCall()
    // could not keep the distance it promises.
    if (farCalls && inClosePair(q.partnerLog)) continue;
    const SimQso& p = at(q.partnerLog, q.partnerQso);
    if (p.touched || p.dropped) continue;
    fit.push_back(static_cast<int>(k));
  }
  if (fit.empty()) return std::nullopt;
  return fit[random_() % fit.size()];
}

// The true call has to be saved in expected before it is overwritten. The partner logged its side
// correctly and stays confirmed, but is marked touched so that no later change picks this contact.
bool SimulatedContest::bustCall(int log) {
  const auto k = pickPaired(log, true);
  if (!k) return false;
  SimQso& q = at(log, *k);
  SimQso& p = partnerOf(q);
  q.expected = {CrossStatus::kBustedCall, q.qso.call, 0};
  q.qso.call = farCall(q.qso.call);
  q.touched = p.touched = true;
  return true;
}

bool SimulatedContest::bustBothCalls(int log) {
  // The partner's entry holds this log's own call, which is altered too and so must not belong to
  // a close pair either.
  if (inClosePair(log)) return false;
  const auto k = pickPaired(log, true);
  if (!k) return false;
  SimQso& q = at(log, *k);
  SimQso& p = partnerOf(q);
  q.expected = {CrossStatus::kBustedCall, q.qso.call, 0};
  p.expected = {CrossStatus::kBustedCall, p.qso.call, 0};
  q.qso.call = farCall(q.qso.call);
  p.qso.call = farCall(p.qso.call);
  q.touched = p.touched = true;
  return true;
}

// Alters a QSO with the first call of the pair so that it names the second. Both must be entrants.
// It takes the first entry that fits, going through the logs in order, and draws nothing at
// random.
bool SimulatedContest::bustOntoEntrant(int pair) {
  const int right = 2 * pair;
  const int landing = right + 1;
  const std::string& landingCall = calls_[static_cast<std::size_t>(landing)];
  for (int log = 0; log < plan_.entrants; ++log) {
    if (log == right || log == landing) continue;
    auto& qsos = logs_[static_cast<std::size_t>(log)];
    for (std::size_t k = 0; k < qsos.size(); ++k) {
      SimQso& q = qsos[k];
      if (q.touched || q.dropped || q.partnerLog != right || partnerOf(q).touched) continue;
      // Neither side of the landing call may hold a QSO of the two on
      // this band and mode.
      // (The Sweepstakes: in the whole log, as its dupe rule counts.)
      const auto sameSlot = [&](const SimQso& other) {
        return isSweepstakes(plan_.contest) ||
               (other.qso.band == q.qso.band && other.qso.phone == q.qso.phone);
      };
      // With such a QSO present, the altered entry could pass for a dupe or match a real contact
      // in the landing log, and the expected busted call would be wrong.
      const bool clash =
          std::any_of(qsos.begin(), qsos.end(),
                      [&](const SimQso& o) { return o.qso.call == landingCall && sameSlot(o); }) ||
          std::any_of(logs_[static_cast<std::size_t>(landing)].begin(),
                      logs_[static_cast<std::size_t>(landing)].end(), [&](const SimQso& o) {
                        return o.qso.call == calls_[static_cast<std::size_t>(log)] && sameSlot(o);
                      });
      if (clash) continue;
      q.expected = {CrossStatus::kBustedCall, q.qso.call, 0};
      q.qso.call = landingCall;
      q.touched = partnerOf(q).touched = true;
      return true;
    }
  }
  return false;
}

// Field 0 is the received serial and field n is rcvd[n - 1]. The expected outcome names the field
// by one bit, so field 2 gives 1 << 2 = 4.
bool SimulatedContest::bustExchange(int log, int field) {
  const auto k = pickPaired(log);
  if (!k) return false;
  SimQso& q = at(log, *k);
  if (field == 0) {
    q.qso.rcvdSerial += isParty(plan_.contest) ? 5 : 10;
  } else {
    ShortCode& code = q.qso.rcvd[static_cast<std::size_t>(field - 1)];
    // Each Sweepstakes case picks from two values, so the result differs from what was logged: A
    // becomes B, and any other precedence becomes A.
    if (isSweepstakes(plan_.contest) && field == 1) {
      code = code.view() == "A" ? "B" : "A";
    } else if (isSweepstakes(plan_.contest) && field == 2) {
      code = code.view() == "00" ? "01" : "00";
    } else if (isSweepstakes(plan_.contest)) {
      code = code.view() == kArrlSections[1] ? kArrlSections[2] : kArrlSections[1];
    } else {
      // A QTH of the other list is never what the station sent.
      code = inCalifornia_[static_cast<std::size_t>(log)] ? "TX" : "ALA";
      // If the partner did send the chosen value, as when a station in TX was worked from
      // California, NY takes its place so that the exchange is still wrong.
      if (code.view() == partnerOf(q).qso.sent[0].view()) code = "NY";
    }
  }
  q.expected = {CrossStatus::kBustedExchange, {}, static_cast<std::uint8_t>(1u << field)};
  q.touched = partnerOf(q).touched = true;
  return true;
}

// The partner's entry stays in its vector with a flag, which keeps the other links valid. Its own
// outcome no longer matters, since logOrder() leaves it out.
bool SimulatedContest::dropOtherSide(int log) {
  const auto k = pickPaired(log);
  if (!k) return false;
  SimQso& q = at(log, *k);
  SimQso& p = partnerOf(q);
  p.dropped = true;
  q.expected = {CrossStatus::kNotInLog, {}, 0};
  q.touched = p.touched = true;
  return true;
}

bool SimulatedContest::addDupe(int log) {
  const auto k = pickPaired(log);
  if (!k) return false;
  // A copy is needed because push_back may move the vector's storage and leave a reference
  // dangling.
  SimQso copy = at(log, *k);
  // The partner is reached through the copy's links, so this has to come before they are set to
  // -1.
  at(log, *k).touched = partnerOf(copy).touched = true;
  copy.qso.minute += 30;
  copy.qso.dupe = true;
  copy.expected = {CrossStatus::kDupe, {}, 0};
  copy.partnerLog = copy.partnerQso = -1;
  copy.touched = true;
  logs_[static_cast<std::size_t>(log)].push_back(copy);
  return true;
}

// Moves the whole log and leaves the expected outcomes alone. The shift adds up over calls: 3 and
// then 4 minutes make an offset of 7, and a negative value makes the clock fast.
void SimulatedContest::slowClock(int log, int minutes) {
  for (SimQso& q : logs_[static_cast<std::size_t>(log)]) q.qso.minute -= minutes;
  offsets_[static_cast<std::size_t>(log)] += minutes;
}

bool SimulatedContest::moveTime(int log, int minutes, int window) {
  const auto k = pickPaired(log);
  if (!k) return false;
  SimQso& q = at(log, *k);
  SimQso& p = partnerOf(q);
  q.qso.minute += minutes;
  // A shift equal to the window still counts as a match. With a window of 15, moving by 15 leaves
  // both sides as they were, while 16 makes each side missing from the other's log.
  if (std::abs(minutes) > window) {
    q.expected = {CrossStatus::kNotInLog, {}, 0};
    p.expected = {CrossStatus::kNotInLog, {}, 0};
  }
  q.touched = p.touched = true;
  return true;
}

namespace {

// A log's QSOs in time order (dupes after the QSO they repeat), without
// the dropped ones.
template <typename Qsos>
std::vector<std::size_t> logOrder(const Qsos& qsos) {
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < qsos.size(); ++k) {
    if (!qsos[k].dropped) order.push_back(k);
  }
  // The stable sort keeps entries of the same minute in the order they were added, so an appended
  // dupe follows the others of its minute.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return qsos[a].qso.minute < qsos[b].qso.minute;
  });
  return order;
}

}  // namespace

std::vector<CrossLog> SimulatedContest::logs() const {
  std::vector<CrossLog> out(logs_.size());
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    CrossLog& log = out[l];
    log.logId = "L" + std::to_string(l + 1);
    log.call = calls_[l];
    log.contest = plan_.contest;
    log.year = plan_.year;
    log.inCalifornia = inCalifornia_[l];
    int number = 0;
    for (std::size_t k : logOrder(logs_[l])) {
      CrossQso q = logs_[l][k].qso;
      q.qso = ++number;
      q.line = number + 1;
      log.qsos.push_back(std::move(q));
    }
  }
  return out;
}

std::vector<std::vector<ExpectedOutcome>> SimulatedContest::expected() const {
  // A call no log but one worked is unique.
  std::unordered_map<std::string, int> workedBy;
  // Counts logs, not QSOs: the set holds a call once per log, however many bands it was worked on.
  // A call worked on three bands by one log is unique; worked once each by two logs, it stays
  // unverified. Busted calls count as they were logged.
  for (const auto& qsos : logs_) {
    std::unordered_set<std::string> calls;
    for (const SimQso& q : qsos) {
      if (!q.dropped) calls.insert(q.qso.call);
    }
    for (const std::string& call : calls) ++workedBy[call];
  }
  std::vector<std::vector<ExpectedOutcome>> out(logs_.size());
  for (std::size_t l = 0; l < logs_.size(); ++l) {
    for (std::size_t k : logOrder(logs_[l])) {
      ExpectedOutcome e = logs_[l][k].expected;
      if (e.status == CrossStatus::kUnverified && workedBy[logs_[l][k].qso.call] == 1) {
        e.status = CrossStatus::kUnique;
      }
      out[l].push_back(e);
    }
  }
  return out;
}

std::string simulatedKmrText(const CrossLog& log) {
  const bool party = isParty(log.contest);
  const bool sweepstakes = isSweepstakes(log.contest);
  const bool cw = log.contest->mode == ContestMode::kCw;
  const std::string code = party         ? (log.inCalifornia ? "KMRIN" : "KMROS")
                           : sweepstakes ? (cw ? "SS CW" : "SS PH")
                                         : (cw ? "WPXCW" : "WPXPH");
  std::string text = "header|" + code + "\n";
  std::unordered_set<std::string> prefixes;
  for (const CrossQso& q : log.qsos) {
    const std::int64_t days = q.minute / (24 * 60);
    const CivilDate date = civilFromDays(days);
    const auto ofDay = static_cast<int>(q.minute - days * 24 * 60);
    std::string exchange;
    // Sweepstakes packs precedence, check and section index into one word: A, 74 and the section
    // at index 5 give A7405.
    if (sweepstakes) {
      const auto section = std::find(kArrlSections.begin(), kArrlSections.end(), q.rcvd[2].view());
      exchange = std::string(q.rcvd[0].view()) + std::string(q.rcvd[1].view()) +
                 twoDigits(static_cast<int>(section - kArrlSections.begin()));
    } else if (party && log.inCalifornia) {
      // Logs from California store the position in the table of states and provinces, while logs
      // from elsewhere store the county's text.
      const auto area =
          std::find(kStatesAndProvinces.begin(), kStatesAndProvinces.end(), q.rcvd[0].view());
      exchange = std::to_string(area - kStatesAndProvinces.begin());
    } else if (party) {
      exchange = std::string(q.rcvd[0].view());
    } else {
      const std::string prefix = callPrefix(q.call);
      // The prefix is written only where it first counts. A dupe is tested first, so it never
      // enters its prefix into the set.
      if (!q.dupe && prefixes.insert(prefix).second) exchange = prefix;
    }
    // The date is month, day and last digit of the year run together: 29 May 2023 gives 5 * 1000 +
    // 29 * 10 + 3 = 5293. Phone adds 8 to the band, so band 3 becomes 11.
    text += std::to_string(date.month * 1000 + date.day * 10 + date.year % 10) + "|" +
            twoDigits(ofDay / 60) + twoDigits(ofDay % 60) + "|" +
            std::to_string(q.band + (q.phone ? 8 : 0)) + "|" + q.call + "|" +
            std::to_string(q.sentSerial) + "|" + std::to_string(q.rcvdSerial) + "|" + exchange +
            "|" + std::to_string(q.dupe ? 0 : q.points) + "\n";
  }
  return text;
}

std::string simulatedProfileText(const CrossLog& log) {
  std::string text = "CALLSIGN: " + log.call + "\nYEAR: " + std::to_string(log.year) + "\n";
  // A station sends the same exchange all through the contest, so the first QSO stands for the
  // log. For an empty log the fields are blank; the reference keeps the temporary alive until the
  // function ends.
  const CrossExchange& sent = log.qsos.empty() ? CrossExchange{} : log.qsos.front().sent;
  if (isSweepstakes(log.contest)) {
    text += "EXCHANGE: " + std::string(sent[0].view()) + " " + std::string(sent[1].view()) + " " +
            std::string(sent[2].view()) + "\n";
  } else if (isParty(log.contest)) {
    text += "EXCHANGE: " + std::string(sent[0].view()) + "\n";
  }
  return text;
}

namespace {

// A frequency of the band, in kHz, as loggers write it.
constexpr std::string_view kBandKilohertz[] = {"",     "28025", "21025", "14025", "7025",
                                               "3525", "1825",  "50",    "144"};
// Band numbers start at 1, so entry 0 is blank in both tables. Band 3 is 20m here and 14025 kHz
// above.
constexpr std::string_view kAdifBands[] = {"",    "10m",  "15m", "20m", "40m",
                                           "80m", "160m", "6m",  "2m"};

// Cabrillo takes the form with dashes, 2024-05-25, and ADIF the one without, 20240525.
std::string isoDate(std::int64_t minute, bool dashes) {
  const CivilDate date = civilFromDays(minute / (24 * 60));
  const std::string sep = dashes ? "-" : "";
  return std::to_string(date.year) + sep + twoDigits(date.month) + sep + twoDigits(date.day);
}

// Only the time within the day counts: minute 1505 is 65 minutes into the second day and gives
// 0105.
std::string hhmm(std::int64_t minute) {
  const auto ofDay = static_cast<int>(minute % (24 * 60));
  return twoDigits(ofDay / 60) + twoDigits(ofDay % 60);
}

// Each field brings its own leading space, as in " A 74 CT", so callers append the text right
// after the serial. Empty fields add nothing, and a WPX exchange comes out as an empty string.
std::string exchangeText(const CrossExchange& exchange) {
  std::string text;
  for (const ShortCode& field : exchange) {
    if (!field.empty()) text += " " + std::string(field.view());
  }
  return text;
}

}  // namespace

std::string simulatedCabrilloText(const CrossLog& log) {
  std::string text = "START-OF-LOG: 3.0\nCONTEST: " +
                     std::string(contestId({log.contest->contest, log.contest->mode})) +
                     "\nCALLSIGN: " + log.call + "\nCATEGORY-OPERATOR: SINGLE-OP\n";
  for (const CrossQso& q : log.qsos) {
    // Only WPX lines carry a signal report, and it goes on both the sent and the received side.
    const bool wpx = !isSweepstakes(log.contest) && !isParty(log.contest);
    const std::string rst = wpx ? (q.phone ? " 59" : " 599") : "";
    text += std::string(q.xQso ? "X-QSO: " : "QSO: ") +
            std::string(kBandKilohertz[static_cast<std::size_t>(q.band)]) + " " +
            (q.phone ? "PH" : "CW") + " " + isoDate(q.minute, true) + " " + hhmm(q.minute) + " " +
            log.call + rst + " " + std::to_string(q.sentSerial) + exchangeText(q.sent) + " " +
            q.call + rst + " " + std::to_string(q.rcvdSerial) + exchangeText(q.rcvd) + "\n";
  }
  return text + "END-OF-LOG:\n";
}

std::string simulatedAdifText(const CrossLog& log) {
  // An ADIF field states the length of its value, as in <CALL:5>K1ABC, and a reader takes that
  // many characters, so the number must come from the value itself.
  const auto field = [](std::string_view name, std::string_view value) {
    return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value) +
           " ";
  };
  std::string text = "Simulated log\n" + field("ADIF_VER", "3.1.4") + "<EOH>\n";
  const std::string contest(contestId({log.contest->contest, log.contest->mode}));
  for (const CrossQso& q : log.qsos) {
    text += field("CALL", q.call) + field("QSO_DATE", isoDate(q.minute, false)) +
            field("TIME_ON", hhmm(q.minute)) +
            field("BAND", kAdifBands[static_cast<std::size_t>(q.band)]) +
            field("MODE", q.phone ? "SSB" : "CW") + field("STATION_CALLSIGN", log.call) +
            field("CONTEST_ID", contest) + field("STX", std::to_string(q.sentSerial)) +
            field("SRX", std::to_string(q.rcvdSerial));
    // Sweepstakes puts the received exchange into separate fields, the QSO Party into one
    // SRX_STRING after the serial. For WPX the two serial fields are enough.
    if (isSweepstakes(log.contest)) {
      text += field("STX_STRING", std::to_string(q.sentSerial) + exchangeText(q.sent)) +
              field("PRECEDENCE", q.rcvd[0].view()) + field("CHECK", q.rcvd[1].view()) +
              field("ARRL_SECT", q.rcvd[2].view());
    } else if (isParty(log.contest)) {
      text += field("STX_STRING", std::to_string(q.sentSerial) + exchangeText(q.sent)) +
              field("SRX_STRING", std::to_string(q.rcvdSerial) + exchangeText(q.rcvd));
    }
    text += "<EOR>\n";
  }
  return text;
}

}  // namespace korval
