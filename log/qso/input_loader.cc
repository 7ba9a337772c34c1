#include "log/qso/input_loader.h"

#include <algorithm>
#include <set>

#include "log/export/export_codes.h"
#include "log/rules/call_prefix.h"
#include "log/rules/dupe_rules.h"
#include "log/rules/sponsor_rules.h"
#include "log/stations/station_data.h"
#include "log/stations/wpx_points.h"

namespace korval {
namespace {

// The header's contest code, as a KMR log of the contest holds it.
std::string_view contestCode(const LogContest& contest, bool inCalifornia) {
  switch (contest.contest) {
    case Contest::kWpx:
      return contest.mode == ContestMode::kPhone ? "WPXPH" : "WPXCW";
    case Contest::kSweepstakes:
      return contest.mode == ContestMode::kPhone ? "SS PH" : "SS CW";
    default:
      return inCalifornia ? "KMRIN" : "KMROS";
  }
}

void putText(std::array<char, 10>& field, std::string_view text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

void putExchange(std::array<char, 5>& field, std::string_view text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

// The received exchange as the log's five characters hold it.
std::string exchangeText(const InputQso& qso, const LogContest& contest, bool inCalifornia) {
  switch (contest.contest) {
    case Contest::kSweepstakes: {
      const int section = sectionNumberOf(qso.section == "QC" ? "PQ" : qso.section);
      // Appended one part after the other: the five characters need no
      // string for each part.
      std::string text(1, qso.precedence);
      text += qso.check;
      text += section > 0 ? static_cast<char>('0' + section / 10 % 10) : ' ';
      text += section > 0 ? static_cast<char>('0' + section % 10) : ' ';
      return text;
    }
    case Contest::kQsoParty: {
      if (qso.qth == "DX") return "DX";
      if (inCalifornia) {
        // A California station counts states and provinces by number; a
        // county worked in California is logged by its abbreviation, as
        // the logger keeps it.
        if (const int county = countyNumber(qso.qth); county > 0) {
          return std::string(kCountyCodes[static_cast<std::size_t>(county)].logged);
        }
        const int area = areaNumber(qso.qth);
        return area > 0 ? std::to_string(area) : qso.qth;
      }
      const int county = countyNumber(qso.qth);
      return county > 0 ? std::to_string(county) : qso.qth;
    }
    default:
      return {};
  }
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

std::string sentExchangeOf(const InputLog& log, const LogContest& contest) {
  for (const InputQso& qso : log.qsos) {
    if (contest.contest == Contest::kSweepstakes && qso.sentPrecedence != ' ' &&
        !qso.sentCheck.empty() && !qso.sentSection.empty()) {
      return std::string(1, qso.sentPrecedence) + " " + qso.sentCheck + " " + qso.sentSection;
    }
    if (contest.contest == Contest::kQsoParty && !qso.sentQth.empty()) return qso.sentQth;
  }
  return {};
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
    if (last.precedence == qso.sentPrecedence && last.check == qso.sentCheck &&
        last.section == qso.sentSection && last.qth == qso.sentQth) {
      return;
    }
  }
  facts.sentExchanges.push_back(
      {stored, qso.sentPrecedence, qso.sentCheck, qso.sentSection, qso.sentQth});
}

// The X-QSO: lines are read and then left out.
void setExtraQsosAside(InputLog& log, InputLogFacts& facts) {
  for (const InputQso& qso : log.qsos) {
    if (!qso.isExtra) continue;
    facts.extraLines.push_back(qso.line);
    facts.extraQsos.push_back(qso);
  }
  std::erase_if(log.qsos, [](const InputQso& qso) { return qso.isExtra; });
}

// The own call (CALLSIGN, else the first QSO line's), the sent exchange and
// the log's year.
void takeOwnStation(const InputLog& log, const LogContest& contest, InputLogFacts& facts) {
  if (const InputHeader* call = log.find("CALLSIGN")) facts.ownCall = call->value;
  for (char& c : facts.ownCall) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (facts.ownCall.empty() && !log.qsos.empty()) facts.ownCall = log.qsos.front().ownCall;
  facts.sentExchange = sentExchangeOf(log, contest);
  facts.year = log.qsos.empty() ? 0 : log.qsos.front().date.year;
}

// WPX points need the country of both stations: countries becomes the
// country file; an outcome when the log cannot be built without it.
std::optional<InputBuild> takeCountryFile(Context& context, const LogContest& contest,
                                          const CountryFile*& countries) {
  countries = nullptr;
  if (contest.contest != Contest::kWpx) return std::nullopt;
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

// For each QSO the earlier one it is a dupe of (-1 for none), by the
// sponsor's dupe rule.
std::vector<int> dupesOf(const InputLog& log, const SponsorRules& sponsor) {
  std::vector<DupeFields> dupeFields;
  dupeFields.reserve(log.qsos.size());
  for (const InputQso& qso : log.qsos) {
    dupeFields.push_back({qso.call, qso.band, qso.isPhone, qso.qth});
  }
  return findDupes(dupeFields, sponsor.dupeRule);
}

// The log's records from the QSOs read: what every record holds, then the
// contest's points and exchange. A WPX QSO whose call has no country is left
// out (and listed) unless the context keeps such calls.
class InputRecords {
 public:
  InputRecords(Context& context, const LogContest& contest, const CountryFile* countries,
               const std::optional<CallCountry>& ownCountry, const SponsorRules& sponsor)
      : context_(context),
        facts_(context.input),
        contest_(contest),
        countries_(countries),
        ownCountry_(ownCountry),
        sponsor_(sponsor) {}

  // Writes records 1.. into the log store; the outcome of too many prefixes.
  InputBuild write(const InputLog& log, const std::vector<int>& dupes) {
    const int count = static_cast<int>(log.qsos.size());
    if (static_cast<int>(context_.logStore.size()) < count + 1) {
      context_.logStore.resize(count + 1);
    }
    int stored = 0;
    for (int i = 0; i < count; ++i) {
      const InputQso& qso = log.qsos[static_cast<std::size_t>(i)];
      QsoRecord record = commonFields(qso, i);
      if (!contestFields(qso, dupes[static_cast<std::size_t>(i)] >= 0, stored, record)) continue;
      context_.logStore[static_cast<std::size_t>(++stored)] = record;
      // Only a QSO kept has its long call listed, under its own number.
      if (qso.call.size() > kCallFieldWidth) facts_.longCalls.emplace_back(stored, qso.call);
      facts_.qsoLines.push_back(qso.line);
      noteSentExchange(facts_, qso, stored);
    }
    context_.recordCount = stored + 1;
    if (prefixCount_ > kMaxInputPrefixes) return {InputOutcome::kTooManyPrefixes, prefixCount_};
    return {};
  }

 private:
  // Date, time, band and mode, call and serials (the QSO's place in the log
  // for want of a sent serial).
  static QsoRecord commonFields(const InputQso& qso, int i) {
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

  // The points and the exchange by the contest's rules; false when the QSO
  // is left out. stored is the number of the records before it.
  bool contestFields(const InputQso& qso, bool dupe, int stored, QsoRecord& record) {
    int points = 0;
    switch (contest_.contest) {
      case Contest::kWpx: {
        if (!dupe && ownCountry_) {
          const auto worked = countries_->countryOf(qso.call);
          if (!worked && !context_.keepCallsWithoutCountry) {
            facts_.faults.push_back(
                {qso.line, "call '" + qso.call + "' has no country in the country file"});
            return false;
          }
          if (worked) {
            points = wpxQsoPoints(*ownCountry_, *worked, qso.band, sponsor_.sameCountryScoresZero);
          }
        }
        // The new-prefix mark: the first QSO that is not a dupe of each
        // prefix.
        if (!dupe) {
          std::string prefix = callPrefix(qso.call);
          if (!prefix.empty() && prefix.size() <= 5 && prefixes_.insert(prefix).second) {
            putExchange(record.exchange, prefix);
            ++prefixCount_;
          }
        }
        break;
      }
      case Contest::kSweepstakes:
        points = dupe ? 0 : 2;
        putExchange(record.exchange, exchangeText(qso, contest_, context_.inCalifornia));
        if (sectionNumberOf(qso.section == "QC" ? "PQ" : qso.section) == 0) {
          facts_.todaysSections.resize(static_cast<std::size_t>(stored + 1));
          facts_.todaysSections[static_cast<std::size_t>(stored)] = qso.section;
        }
        break;
      case Contest::kQsoParty:
        points = dupe ? 0 : qso.isPhone ? 2 : 3;
        putExchange(record.exchange, exchangeText(qso, contest_, context_.inCalifornia));
        break;
      case Contest::kOldFormat:
        break;
    }
    record.qsoPoints = static_cast<char>('0' + points);
    return true;
  }

  Context& context_;
  InputLogFacts& facts_;
  const LogContest& contest_;
  const CountryFile* countries_;
  const std::optional<CallCountry>& ownCountry_;
  const SponsorRules& sponsor_;
  std::set<std::string> prefixes_;
  int prefixCount_ = 0;
};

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
  setExtraQsosAside(log, facts);
  takeOwnStation(log, contest, facts);

  context.contest = contest.contest;
  context.mode = contest.contest == Contest::kQsoParty ? ContestMode::kBoth : contest.mode;
  if (contest.contest == Contest::kQsoParty) {
    std::optional<bool> location = locationOf(log);
    if (!location) location = inCalifornia;
    if (!location) return {InputOutcome::kLocationUnknown};
    context.inCalifornia = *location;
  }

  const int count = static_cast<int>(log.qsos.size());
  if (count > kMaxInputQsos) return {InputOutcome::kTooManyQsos, count};
  const CountryFile* countries = nullptr;
  if (std::optional<InputBuild> refused = takeCountryFile(context, contest, countries)) {
    return *refused;
  }

  // The dupe rule of the sponsor of the log's year.
  const SponsorRules& sponsor =
      *sponsorRulesFor(rulesFor(contest.contest, contest.mode), facts.year == 0 ? 1994 : facts.year)
           .rules;
  const std::vector<int> dupes = dupesOf(log, sponsor);

  std::optional<CallCountry> ownCountry;
  if (countries != nullptr) ownCountry = countries->countryOf(facts.ownCall);
  if (countries != nullptr && !ownCountry && !log.qsos.empty()) {
    facts.faults.push_back({log.find("CALLSIGN") ? log.find("CALLSIGN")->line : 0,
                            "own call '" + facts.ownCall + "' has no country in the country file"});
  }

  context.headerBuffer = LogHeader{};
  const std::string_view code = contestCode(contest, context.inCalifornia);
  std::copy(code.begin(), code.end(), context.headerBuffer.bytes.begin() + 20);
  const InputBuild written =
      InputRecords(context, contest, countries, ownCountry, sponsor).write(log, dupes);
  if (written.outcome != InputOutcome::kBuilt) return written;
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
