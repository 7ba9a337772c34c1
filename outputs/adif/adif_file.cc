#include "outputs/adif/adif_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "log/export/export_codes.h"
#include "outputs/adif/adif_reader.h"

namespace korval {
namespace {

void field(std::string& out, std::string_view name, std::string_view value) {
  char length[24];
  char* end = length + sizeof length;
  char* at = end;
  std::size_t n = value.size();
  do {
    *--at = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  out += '<';
  out += name;
  out += ':';
  out.append(at, static_cast<std::size_t>(end - at));
  out += '>';
  out += value;
  out += ' ';
}

// The first line names the log; it may not hold a "<", which would start
// the header's fields.
std::string preamble(const Context& context) {
  std::string name = context.logId;
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f || c == '<') c = '_';
  }
  return "KORVAL ADIF export of log " + name + " (" + std::string(context.rules().cabrilloContest) +
         ")\r\n";
}

}  // namespace

std::string adifTimestamp(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d %02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string writeAdif(const ExportLog& log, const Context& context, std::string_view version,
                      std::time_t created) {
  const ContestRules& rules = context.rules();
  const ExportStation& me = log.station;
  std::string b = preamble(context);
  b.reserve(b.size() + 200 + log.qsos.size() * 320);
  field(b, "ADIF_VER", "3.1.6");
  field(b, "PROGRAMID", "KORVAL");
  field(b, "PROGRAMVERSION", version);
  field(b, "CREATED_TIMESTAMP", adifTimestamp(created));
  b += "<EOH>\r\n";
  for (const ExportQso& q : log.qsos) {
    field(b, "CALL", q.call);
    field(b, "QSO_DATE", q.adifDate);
    field(b, "TIME_ON", q.time);
    field(b, "BAND", q.band);
    field(b, "MODE", q.isPhone ? "SSB" : "CW");
    field(b, "CONTEST_ID", rules.adifContestId);
    field(b, "STATION_CALLSIGN", me.call);
    if (!q.sentRst.empty()) {
      field(b, "RST_SENT", q.sentRst);
      field(b, "RST_RCVD", q.rcvdRst);
    }
    field(b, "STX", q.sentSerial);
    field(b, "SRX", q.rcvdSerial);
    if (!q.stxString.empty()) field(b, "STX_STRING", q.stxString);
    if (!q.srxString.empty()) field(b, "SRX_STRING", q.srxString);
    switch (context.contest) {
      case Contest::kWpx:
        if (!q.prefix.empty()) field(b, "PFX", q.prefix);
        break;
      case Contest::kSweepstakes:
        if (!q.adifPrecedence.empty()) field(b, "PRECEDENCE", q.adifPrecedence);
        if (!q.adifCheck.empty()) field(b, "CHECK", q.adifCheck);
        if (!q.adifSection.empty()) field(b, "ARRL_SECT", q.adifSection);
        if (!q.appSection.empty()) field(b, "APP_KORVAL_ARRL_SECT", q.appSection);
        if (!me.adifSection.empty()) field(b, "MY_ARRL_SECT", me.adifSection);
        break;
      case Contest::kQsoParty:
        if (!q.adifState.empty()) field(b, "STATE", q.adifState);
        if (q.dxcc != 0) field(b, "DXCC", std::to_string(q.dxcc));
        if (!q.adifCounty.empty()) field(b, "CNTY", q.adifCounty);
        if (!me.adifState.empty()) field(b, "MY_STATE", me.adifState);
        if (me.dxcc != 0) field(b, "MY_DXCC", std::to_string(me.dxcc));
        if (!me.adifCounty.empty()) field(b, "MY_CNTY", me.adifCounty);
        break;
      case Contest::kOldFormat:
        break;
    }
    if (q.isDupe) field(b, "APP_KORVAL_DUPE", "Y");
    b += "<EOR>\r\n";
  }
  return b;
}

std::vector<AdifReadBackFault> checkAdif(std::string_view bytes, const ExportLog& log,
                                         const Context& context, const StationProfile& profile) {
  std::vector<AdifReadBackFault> faults;
  LineFaults readFaults;
  const AdifFile file = readAdif(bytes, readFaults);
  for (const LineFault& f : readFaults) faults.push_back({f.line, "format", f.reason});
  const auto headerIs = [&](std::string_view name, std::string_view want) {
    const std::string_view* got = file.header.find(name);
    if (got == nullptr || *got != want) {
      faults.push_back({file.header.line, std::string(name),
                        got == nullptr ? "missing from the header"
                                       : "read back '" + std::string(*got) + "', not '" +
                                             std::string(want) + "'"});
    }
  };
  if (!file.hasHeader) faults.push_back({1, "header", "the file does not start with its header"});
  headerIs("ADIF_VER", "3.1.6");
  headerIs("PROGRAMID", "KORVAL");
  if (file.records.size() != context.qsos.size() || log.qsos.size() != context.qsos.size()) {
    faults.push_back({file.records.empty() ? 0 : file.records.back().line, "records",
                      std::to_string(file.records.size()) + " records read back for " +
                          std::to_string(context.qsos.size()) + " QSOs"});
    return faults;
  }
  const ContestRules& rules = context.rules();
  const ExportStation& me = log.station;
  const bool isWpx = context.contest == Contest::kWpx;
  // Each record's fields as the log says they must be, in the order written;
  // the values are views of the log's own text or of numbers kept in text.
  std::vector<std::pair<std::string_view, std::string_view>> expected;
  expected.reserve(32);
  const auto want = [&](std::string_view name, std::string_view value) {
    if (!value.empty()) expected.emplace_back(name, value);
  };
  const std::string myDxcc = me.dxcc != 0 ? std::to_string(me.dxcc) : "";
  const std::string_view rstCw = rules.exchangesRst ? "599" : "";
  const std::string_view rstPhone = rules.exchangesRst ? "59" : "";
  for (std::size_t i = 0; i < file.records.size(); ++i) {
    const AdifRecord& record = file.records[i];
    const Qso& qso = context.qsos[i];
    const ExportQso& x = log.qsos[i];
    expected.clear();
    const std::string date = dateText(profile.qsoYear(qso.yearDigit), qso.month, qso.day);
    const std::string time = zeroPadded(qso.time, 4);
    const std::string stx = zeroPadded(qso.sentSerial, isWpx ? 3 : 1);
    const std::string srx = zeroPadded(qso.rcvdSerial, isWpx ? 3 : 1);
    const std::string dxcc = x.dxcc != 0 ? std::to_string(x.dxcc) : "";
    want("CALL", qso.call());
    want("QSO_DATE", date);
    want("TIME_ON", time);
    want("BAND", kBandCodes[qso.band].adif);
    want("MODE", qso.isPhone ? "SSB" : "CW");
    want("CONTEST_ID", rules.adifContestId);
    want("STATION_CALLSIGN", profile.call());
    want("RST_SENT", qso.isPhone ? rstPhone : rstCw);
    want("RST_RCVD", qso.isPhone ? rstPhone : rstCw);
    want("STX", stx);
    want("SRX", srx);
    want("STX_STRING", x.stxString);
    want("SRX_STRING", x.srxString);
    switch (context.contest) {
      case Contest::kWpx:
        if (!qso.wpxPrefix().empty() && x.prefix.empty()) {
          faults.push_back({record.line, "PFX", "no prefix for a record with a new prefix"});
        }
        want("PFX", x.prefix);
        break;
      case Contest::kSweepstakes:
        want("PRECEDENCE", x.adifPrecedence);
        want("CHECK", x.adifCheck);
        if (qso.sectionValid) {
          const DatedSection dated = sectionOnDate(qso.section, qsoDateNumber(qso, profile));
          want("ARRL_SECT", dated.adif);
          if (dated.adif.empty()) want("APP_KORVAL_ARRL_SECT", kSectionCodes[qso.section].logged);
        }
        want("MY_ARRL_SECT", me.adifSection);
        break;
      case Contest::kQsoParty:
        want("STATE", x.adifState);
        want("DXCC", dxcc);
        want("CNTY", x.adifCounty);
        want("MY_STATE", me.adifState);
        want("MY_DXCC", myDxcc);
        want("MY_CNTY", me.adifCounty);
        break;
      case Contest::kOldFormat:
        break;
    }
    if (qso.isDupe) want("APP_KORVAL_DUPE", "Y");

    std::size_t hint = 0;
    for (const auto& [name, value] : expected) {
      const std::string_view* got = record.find(name, hint);
      if (got == nullptr) {
        faults.push_back(
            {record.line, std::string(name), "missing, the log has '" + std::string(value) + "'"});
      } else if (*got != value) {
        faults.push_back(
            {record.line, std::string(name),
             "read back '" + std::string(*got) + "', the log has '" + std::string(value) + "'"});
      }
    }
    if (record.fields.size() > expected.size()) {
      for (const AdifField& f : record.fields) {
        const bool known = std::any_of(expected.begin(), expected.end(),
                                       [&](const auto& e) { return e.first == f.name; });
        if (!known) {
          faults.push_back({record.line, std::string(f.name),
                            "read back '" + std::string(f.value) + "', the log has none"});
        }
      }
    }
  }
  return faults;
}

}  // namespace korval
