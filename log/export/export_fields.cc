#include "log/export/export_fields.h"

#include <algorithm>

#include "log/export/export_codes.h"
#include "log/rules/calendar.h"
#include "log/text/plain_text.h"
#include "log/text/shown_text.h"

namespace korval {
namespace {

bool isPrintableWord(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  return true;
}

// An exchange as logged, for a field with no mapping: trimmed, upper case,
// every blank or byte that is not printable ASCII inside it shown as "?" so
// that it stays one token; "?" for nothing at all.
std::string asLogged(std::string_view text) {
  std::string out = upperCase(trim(text));
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) c = '?';
  }
  return out.empty() ? "?" : out;
}

std::string quoted(std::string_view text) { return "'" + shownText(text) + "'"; }

// How a warning ends for a value with no mapping: "written as logged" when
// the file holds the logged text (upper case), else what it holds instead.
std::string writtenAs(std::string_view logged, const std::string& written) {
  if (written == upperCase(trim(logged))) return "written as logged";
  return "written as " + written;
}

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
  out.qth = asLogged(logged);
  // A station outside the USA and Canada sends DX, which the sponsor's
  // robot takes; ADIF has no subdivision for it.
  if (out.qth == "DX") return;
  if (logged.empty()) {
    out.warnings.push_back("no QTH logged; written as ?");
  } else if (qso.partyMultiplier != 0 || (logged.front() >= '0' && logged.front() <= '9')) {
    out.warnings.push_back("QTH number " + quoted(logged) + " is outside 1-58; " +
                           writtenAs(logged, out.qth));
  } else {
    out.warnings.push_back("QTH " + quoted(logged) + " is no county; " +
                           writtenAs(logged, out.qth));
  }
}

std::string splitWarning(std::string_view logged, const DatedSection& dated) {
  return "section " + std::string(logged) + " was split on " + std::string(dated.splitOn) +
         " into " + std::string(dated.splitInto) +
         ", none of which can be told from the log; written as logged, ADIF ARRL_SECT left out";
}

void sweepstakesExchange(ExportQso& out, const Qso& qso, int date, std::string_view readSection) {
  if (trim(qso.exchange()).empty()) {
    out.precedence = out.check = out.section = "?";
    out.warnings.push_back("no exchange logged; written as ? ? ?");
    return;
  }
  const char p = qso.precedence;
  if ((p >= 'A' && p <= 'Z') || (p >= 'a' && p <= 'z')) {
    out.precedence = upperCase(std::string_view(&p, 1));
    out.adifPrecedence = out.precedence;
  } else {
    out.precedence = asLogged(std::string_view(&p, 1));
    out.warnings.push_back("precedence " + quoted(std::string_view(&p, 1)) + " is no letter; " +
                           writtenAs(std::string_view(&p, 1), out.precedence));
  }
  const std::string_view check = qso.check();
  if (check.size() == 2 && check[0] >= '0' && check[0] <= '9' && check[1] >= '0' &&
      check[1] <= '9') {
    out.check = check;
    out.adifCheck = out.check;
  } else {
    out.check = asLogged(check);
    out.warnings.push_back("check " + quoted(check) + " is not two digits; " +
                           writtenAs(check, out.check));
  }
  if (qso.sectionValid) {
    const DatedSection dated = sectionOnDate(qso.section, date);
    out.section = std::string(dated.cabrillo);
    out.adifSection = std::string(dated.adif);
    if (!dated.splitOn.empty()) {
      out.appSection = std::string(kSectionCodes[qso.section].logged);
      out.warnings.push_back(splitWarning(out.appSection, dated));
    }
  } else if (!readSection.empty()) {
    // A section of today's list, read from a Cabrillo or ADIF log: the
    // record has no number for it, the log's text stands.
    out.section = std::string(readSection);
    out.adifSection = out.section;
  } else {
    const std::string_view raw = qso.exchange().substr(3, 2);
    out.section = asLogged(raw);
    out.warnings.push_back("section " + quoted(trim(raw)) + " is outside 1-77; " +
                           writtenAs(raw, out.section));
  }
}

// The own exchange, in the codes of the date of the log's first QSO.
ExportStation stationOf(const Context& context, const StationProfile& profile,
                        std::vector<std::string>& warnings) {
  ExportStation s;
  s.call = profile.call();
  const SentExchange& sent = profile.sent;
  if (context.contest == Contest::kSweepstakes) {
    s.precedence = std::string(1, sent.precedence);
    s.check = sent.check;
    s.section = sent.section;
    s.adifSection = sent.section;
    if (const int number = sectionNumberOf(sent.section); number > 0) {
      const int date = context.qsos.empty() ? 0 : qsoDateNumber(context.qsos.front(), profile);
      const DatedSection dated = sectionOnDate(number, date);
      s.section = std::string(dated.cabrillo);
      s.adifSection = std::string(dated.adif);
      if (!dated.splitOn.empty()) warnings.push_back("own " + splitWarning(sent.section, dated));
    }
    s.location = s.section;
  } else if (context.contest == Contest::kQsoParty) {
    PartyQth qth;
    if (context.inCalifornia) {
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
  return s;
}

}  // namespace

std::string zeroPadded(int value, int digits) {
  std::string text = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(text.size()) < digits) {
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  }
  return value < 0 ? "-" + text : text;
}

std::string dateText(int year, int month, int day, char separator) {
  char text[10];
  std::size_t n = 0;
  const auto digits = [&](int value, int count) {
    for (int k = count - 1; k >= 0; --k) {
      text[n + static_cast<std::size_t>(k)] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    n += static_cast<std::size_t>(count);
  };
  digits(year, 4);
  if (separator != '\0') text[n++] = separator;
  digits(month, 2);
  if (separator != '\0') text[n++] = separator;
  digits(day, 2);
  return std::string(text, n);
}

int qsoDateNumber(const Qso& qso, const StationProfile& profile) {
  if (!qso.hasDate) return 0;
  return profile.qsoYear(qso.yearDigit) * 10000 + qso.month * 100 + qso.day;
}

ExportLog prepareExport(const Context& context, const StationProfile& profile) {
  ExportLog log;
  const ContestRules& rules = context.rules();
  log.station = stationOf(context, profile, log.stationWarnings);
  log.claimedScore = context.tallies.claimedScore;
  bool anyCw = false;
  bool anyPhone = false;
  for (const Qso& qso : context.qsos) {
    const auto refuse = [&](std::string field, std::string value) {
      log.unformable.push_back({qso.number, std::move(field), std::move(value)});
    };
    const std::size_t refusedBefore = log.unformable.size();
    const int year = profile.qsoYear(qso.yearDigit);
    if (!qso.hasDate || !isValidDate({year, qso.month, qso.day})) {
      refuse("date", std::to_string(qso.rawDate));
    }
    if (qso.time < 0 || qso.time > 2359 || qso.time % 100 > 59) {
      refuse("time", std::to_string(qso.time));
    }
    if (!qso.codeValid) refuse("band-mode code", std::to_string(qso.rawBandModeCode));
    if (qso.call().empty()) {
      refuse("call", "empty");
    } else if (!isPrintableWord(qso.call())) {
      refuse("call", quoted(asLogged(qso.call())) + " (a blank or a byte that is not ASCII)");
    }
    if (qso.sentSerial < 0) refuse("sent serial", std::to_string(qso.sentSerial));
    if (qso.rcvdSerial < 0) refuse("received serial", std::to_string(qso.rcvdSerial));
    if (log.unformable.size() != refusedBefore) continue;

    ExportQso& out = log.qsos.emplace_back();
    out.number = qso.number;
    out.isDupe = qso.isDupe;
    out.isPhone = qso.isPhone;
    (qso.isPhone ? anyPhone : anyCw) = true;
    out.date = dateText(year, qso.month, qso.day, '-');
    out.adifDate = dateText(year, qso.month, qso.day);
    out.time = zeroPadded(qso.time, 4);
    out.frequency = kBandCodes[qso.band].frequency;
    out.band = kBandCodes[qso.band].adif;
    out.call = std::string(qso.call());
    // A call of other characters (<EOR>, K:1C) is written as logged, since
    // the ADIF field says its own length; but no reader takes it for a call.
    if (!std::all_of(out.call.begin(), out.call.end(), [](char c) {
          return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '/';
        })) {
      out.warnings.push_back("call " + quoted(out.call) +
                             " holds characters other than letters, digits and /; "
                             "written as logged");
    }
    out.isExtra = !rules.cabrilloTakesVhf && qso.band > 6;
    switch (context.contest) {
      case Contest::kWpx:
        out.sentSerial = zeroPadded(qso.sentSerial, rules.serialDigits);
        out.rcvdSerial = zeroPadded(qso.rcvdSerial, rules.serialDigits);
        if (rules.exchangesRst) out.sentRst = out.rcvdRst = qso.isPhone ? "59" : "599";
        if (!qso.wpxPrefix().empty()) out.prefix = asLogged(qso.wpxPrefix());
        break;
      case Contest::kSweepstakes:
        out.sentSerial = std::to_string(qso.sentSerial);
        out.rcvdSerial = std::to_string(qso.rcvdSerial);
        sweepstakesExchange(out, qso, qsoDateNumber(qso, profile),
                            context.input.sectionOf(qso.number));
        out.stxString = out.sentSerial + " " + log.station.precedence + " " + log.station.check +
                        " " + log.station.section;
        out.srxString = out.rcvdSerial + " " + out.precedence + " " + out.check + " " + out.section;
        break;
      case Contest::kQsoParty:
        out.sentSerial = std::to_string(qso.sentSerial);
        out.rcvdSerial = std::to_string(qso.rcvdSerial);
        partyExchange(out, qso, context.inCalifornia);
        out.stxString = out.sentSerial + " " + log.station.qth;
        out.srxString = out.rcvdSerial + " " + out.qth;
        break;
      case Contest::kOldFormat:
        break;
    }
  }
  switch (rules.mode) {
    case ContestMode::kCw:
      log.categoryMode = "CW";
      break;
    case ContestMode::kPhone:
      log.categoryMode = "SSB";
      break;
    default:
      log.categoryMode = anyCw && anyPhone ? "MIXED" : anyPhone ? "SSB" : "CW";
      break;
  }
  return log;
}

std::string_view columnValue(const ExportQso& qso, const ExportStation& station, QsoField field) {
  switch (field) {
    case QsoField::kFrequency:
      return qso.frequency;
    case QsoField::kMode:
      return qso.isPhone ? "PH" : "CW";
    case QsoField::kDate:
      return qso.date;
    case QsoField::kTime:
      return qso.time;
    case QsoField::kOwnCall:
      return station.call;
    case QsoField::kSentRst:
      return qso.sentRst;
    case QsoField::kSentSerial:
      return qso.sentSerial;
    case QsoField::kSentPrecedence:
      return station.precedence;
    case QsoField::kSentCheck:
      return station.check;
    case QsoField::kSentSection:
      return station.section;
    case QsoField::kSentQth:
      return station.qth;
    case QsoField::kCall:
      return qso.call;
    case QsoField::kRcvdRst:
      return qso.rcvdRst;
    case QsoField::kRcvdSerial:
      return qso.rcvdSerial;
    case QsoField::kRcvdPrecedence:
      return qso.precedence;
    case QsoField::kRcvdCheck:
      return qso.check;
    case QsoField::kRcvdSection:
      return qso.section;
    case QsoField::kRcvdQth:
      return qso.qth;
  }
  return {};
}

}  // namespace korval
