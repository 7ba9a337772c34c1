#include "log/qso/input_loader.h"

#include <algorithm>
#include <memory>

#include "log/contests/contest_behaviour.h"
#include "log/export/export_codes.h"
#include "log/rules/dupe_rules.h"
#include "log/rules/sponsor_rules.h"
#include "log/stations/station_data.h"

namespace korval {
namespace {

// The header's contest code, as a KMR log of the contest holds it: the
// row's three characters, then where the station was or the mode.
std::string contestCode(const ContestRules& rules, bool inCalifornia) {
  std::string code(rules.headerCode);
  if (rules.hasLocation) {
    code += inCalifornia ? "IN" : "OS";
  } else {
    code += rules.mode == ContestMode::kPhone ? "PH" : "CW";
  }
  return code;
}

void putText(std::array<char, 10>& field, std::string_view text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

// Whether the station was in California: LOCATION or the sent QTH of the
// first QSO that gives one.
std::optional<bool> locationOf(const InputLog& log) {
  for (const InputQso& qso : log.qsos) {
    if (qso.sentQth.empty()) continue;
    if (countyNumber(qso.sentQth) > 0) return true;
    return false;
  }
  if (const InputHeader* location = log.find("LOCATION")) {
    if (countyNumber(location->value) > 0) return true;
    if (location->value == "DX" || areaNumber(location->value) > 0) {
      return areaNumber(location->value) == kCaliforniaMultiplier ? std::optional<bool>()
                                                                  : std::optional<bool>(false);
    }
  }
  return std::nullopt;
}

std::string sentExchangeOf(const InputLog& log, const ContestBehaviour& behaviour) {
  for (const InputQso& qso : log.qsos) {
    std::string sent = behaviour.profileExchange(
        {qso.sentPrecedence, qso.sentCheck, qso.sentSection, qso.sentQth});
    if (!sent.empty()) return sent;
  }
  return {};
}

// Two short texts alike, compared in place: nearly every QSO's sent
// exchange is the one before's.
bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Keeps what QSO number stored sent, when its line gives it and it is not
// what the QSO before sent.
void noteSentExchange(InputLogFacts& facts, const InputQso& qso, int stored) {
  if (qso.sentPrecedence == ' ' && qso.sentCheck.empty() && qso.sentSection.empty() &&
      qso.sentQth.empty()) {
    return;
  }
  if (!facts.sentExchanges.empty()) {
    const InputLogFacts::SentExchange& last = facts.sentExchanges.back();
    if (last.precedence == qso.sentPrecedence && sameText(last.check, qso.sentCheck) &&
        sameText(last.section, qso.sentSection) && sameText(last.qth, qso.sentQth)) {
      return;
    }
  }
  facts.sentExchanges.push_back(
      {stored, qso.sentPrecedence, qso.sentCheck, qso.sentSection, qso.sentQth});
}

// The X-QSO: lines are read and then left out: moved to the facts, the
// other QSOs closing up behind them, in one pass over the list.
void setExtraQsosAside(InputLog& log, InputLogFacts& facts) {
  if (log.extraQsoCount == 0) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < log.qsos.size(); ++i) {
    InputQso& qso = log.qsos[i];
    if (qso.isExtra) {
      facts.extraLines.push_back(qso.line);
      facts.extraQsos.push_back(std::move(qso));
      continue;
    }
    if (kept != i) log.qsos[kept] = std::move(qso);
    ++kept;
  }
  log.qsos.erase(log.qsos.begin() + static_cast<std::ptrdiff_t>(kept), log.qsos.end());
}

// The own call (CALLSIGN, else the first QSO line's), the sent exchange and
// the log's year.
void takeOwnStation(const InputLog& log, const ContestBehaviour& behaviour, InputLogFacts& facts) {
  if (const InputHeader* call = log.find("CALLSIGN")) facts.ownCall = call->value;
  for (char& c : facts.ownCall) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (facts.ownCall.empty() && !log.qsos.empty()) facts.ownCall = log.qsos.front().ownCall;
  facts.sentExchange = sentExchangeOf(log, behaviour);
  facts.year = log.qsos.empty() ? 0 : log.qsos.front().date.year;
}

// Points by country need the country of both stations: countries becomes
// the country file; an outcome when the log cannot be built without it.
std::optional<InputBuild> takeCountryFile(Context& context, const ContestRules& rules,
                                          const CountryFile*& countries) {
  countries = nullptr;
  if (!rules.pointsByCountry) return std::nullopt;
  if (context.stationData == nullptr) return InputBuild{InputOutcome::kNoCountryFile};
  const auto& file = context.stationData->countryFile();
  if (!file.data) {
    std::string detail;
    for (const std::string& fault : file.faults) detail += (detail.empty() ? "" : "\n") + fault;
    return InputBuild{InputOutcome::kNoCountryFile, 0, detail};
  }
  countries = &*file.data;
  context.input.pointsFromCountryFile = true;
  return std::nullopt;
}

// Date, time, band and mode, call and serials of QSO i's record (its place
// in the log for want of a sent serial); the contest's writer adds the
// points and the exchange.
QsoRecord commonFields(const InputQso& qso, int i) {
  QsoRecord record;
  record.qsoDate =
      static_cast<std::int16_t>(qso.date.month * 1000 + qso.date.day * 10 + qso.date.year % 10);
  record.qsoTime = static_cast<std::int16_t>(qso.time);
  record.bandModeCode = static_cast<std::int16_t>(qso.band + (qso.isPhone ? 8 : 0));
  putText(record.callSign, qso.call);
  record.sentSerial = static_cast<std::int16_t>(qso.sentSerial > 0 ? qso.sentSerial : i + 1);
  record.rcvdSerial = static_cast<std::int16_t>(qso.rcvdSerial);
  return record;
}

// Writes the records 1.. of the QSOs read into the log store, each marked a
// dupe or not by the sponsor's dupe rule as it is written (so the list is
// gone through once); a QSO the contest's writer leaves out (a WPX call with
// no country) is listed by it and stored not at all, but still counts for
// the dupes of the QSOs after it. The outcome of too many multipliers
// marked.
InputBuild writeRecords(Context& context, const InputLog& log, DupeRule dupeRule,
                        RecordWriter& writer) {
  InputLogFacts& facts = context.input;
  const int count = static_cast<int>(log.qsos.size());
  if (static_cast<int>(context.logStore.size()) < count + 1) context.logStore.resize(count + 1);
  DupeFinder dupes(dupeRule, log.qsos.size());
  int stored = 0;
  for (int i = 0; i < count; ++i) {
    const InputQso& qso = log.qsos[static_cast<std::size_t>(i)];
    QsoRecord record = commonFields(qso, i);
    const bool dupe = dupes.add({qso.call, qso.band, qso.isPhone, qso.qth}) >= 0;
    if (!writer.fill(qso, dupe, stored, record, facts)) continue;
    context.logStore[static_cast<std::size_t>(++stored)] = record;
    // Only a QSO kept has its long call listed, under its own number.
    if (qso.call.size() > kCallFieldWidth) facts.longCalls.emplace_back(stored, qso.call);
    facts.qsoLines.push_back(qso.line);
    if (qso.kilohertz > 0) {
      facts.kilohertz.resize(static_cast<std::size_t>(stored - 1), 0);
      facts.kilohertz.push_back(qso.kilohertz);
    }
    noteSentExchange(facts, qso, stored);
  }
  context.recordCount = stored + 1;
  if (const int marked = writer.newMultipliers(); marked > kMaxInputPrefixes) {
    return {InputOutcome::kTooManyPrefixes, marked};
  }
  return {};
}

}  // namespace

InputBuild buildInputLog(Context& context, std::string_view bytes, LogFormat format,
                         std::optional<bool> inCalifornia) {
  InputLog log = format == LogFormat::kCabrillo ? readCabrilloLog(bytes, context.contestOption)
                                                : readAdifLog(bytes, context.contestOption);
  context.logFormat = format;
  context.input = InputLogFacts{};
  InputLogFacts& facts = context.input;
  facts.faults = std::move(log.faults);
  facts.headers = log.headers;
  if (!log.contest) return {InputOutcome::kNoContest};
  const LogContest contest = *log.contest;
  const ContestRules& rules = rulesFor(contest.contest, contest.mode);
  const ContestBehaviour& behaviour = rules.behaviour();
  setExtraQsosAside(log, facts);
  takeOwnStation(log, behaviour, facts);

  context.contest = contest.contest;
  context.mode = rules.mode;
  if (rules.hasLocation) {
    std::optional<bool> location = locationOf(log);
    if (!location) location = inCalifornia;
    if (!location) return {InputOutcome::kLocationUnknown};
    context.inCalifornia = *location;
  }

  const int count = static_cast<int>(log.qsos.size());
  if (count > kMaxInputQsos) return {InputOutcome::kTooManyQsos, count};
  const CountryFile* countries = nullptr;
  if (std::optional<InputBuild> refused = takeCountryFile(context, rules, countries)) {
    return *refused;
  }

  // The dupe rule of the sponsor of the log's year.
  const SponsorRules& sponsor = *sponsorRulesFor(rules, facts.year == 0 ? 1994 : facts.year).rules;

  std::optional<CallCountry> ownCountry;
  if (countries != nullptr) ownCountry = countries->countryOf(facts.ownCall);
  if (countries != nullptr && !ownCountry && !log.qsos.empty()) {
    facts.faults.push_back({log.find("CALLSIGN") ? log.find("CALLSIGN")->line : 0,
                            "own call '" + facts.ownCall + "' has no country in the country file"});
  }

  context.headerBuffer = LogHeader{};
  const std::string code = contestCode(rules, context.inCalifornia);
  std::copy(code.begin(), code.end(), context.headerBuffer.bytes.begin() + 20);
  const std::unique_ptr<RecordWriter> writer =
      behaviour.recordWriter({context.inCalifornia, countries, ownCountry ? &*ownCountry : nullptr,
                              sponsor.sameCountryScoresZero, context.keepCallsWithoutCountry});
  if (const InputBuild written = writeRecords(context, log, sponsor.dupeRule, *writer);
      written.outcome != InputOutcome::kBuilt) {
    return written;
  }
  std::stable_sort(facts.faults.begin(), facts.faults.end(),
                   [](const LineFault& a, const LineFault& b) { return a.line < b.line; });
  return {};
}

std::string inputRefusal(const InputBuild& build) {
  switch (build.outcome) {
    case InputOutcome::kBuilt:
      return "";
    case InputOutcome::kNoContest:
      return "the log names no contest KORVAL reads";
    case InputOutcome::kNoCountryFile:
      return "a WPX log in Cabrillo or ADIF needs the country file cty.dat (Debian package " +
             std::string(kStationDataPackage) + ", or --cty=FILE)";
    case InputOutcome::kLocationUnknown:
      return "the log does not say whether the station was in California; "
             "give --california=yes or --california=no";
    case InputOutcome::kTooManyQsos:
      return "the log holds " + std::to_string(build.count) + " QSOs; KORVAL handles at most " +
             std::to_string(kMaxInputQsos) + " in a Cabrillo or ADIF log";
    case InputOutcome::kTooManyPrefixes:
      return "the log holds " + std::to_string(build.count) +
             " WPX prefixes; KORVAL handles at most " + std::to_string(kMaxInputPrefixes) +
             " in a Cabrillo or ADIF log";
  }
  return "";
}

}  // namespace korval
