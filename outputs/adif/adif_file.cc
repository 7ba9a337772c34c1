#include "outputs/adif/adif_file.h"

#include <cstdio>

#include "log/export_codes.h"
#include "outputs/adif/adif_reader.h"

namespace korval {
namespace {

void field(std::string& out, std::string_view name, std::string_view value) {
  out += '<';
  out += name;
  out += ':';
  out += std::to_string(value.size());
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
    const std::string* got = file.header.find(name);
    if (got == nullptr || *got != want) {
      faults.push_back({file.header.line, std::string(name),
                        got == nullptr
                            ? "missing from the header"
                            : "read back '" + *got + "', not '" + std::string(want) + "'"});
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
  for (std::size_t i = 0; i < file.records.size(); ++i) {
    const AdifRecord& record = file.records[i];
    const Qso& qso = context.qsos[i];
    const ExportQso& want = log.qsos[i];
    const auto is = [&](std::string_view name, std::string_view value) {
      const std::string* got = record.find(name);
      if (value.empty()) {
        if (got != nullptr) {
          faults.push_back(
              {record.line, std::string(name), "read back '" + *got + "', the log has none"});
        }
      } else if (got == nullptr) {
        faults.push_back(
            {record.line, std::string(name), "missing, the log has '" + std::string(value) + "'"});
      } else if (*got != value) {
        faults.push_back({record.line, std::string(name),
                          "read back '" + *got + "', the log has '" + std::string(value) + "'"});
      }
    };
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", profile.qsoYear(qso.yearDigit), qso.month,
                  qso.day);
    is("CALL", qso.call());
    is("QSO_DATE", date);
    is("TIME_ON", zeroPadded(qso.time, 4));
    is("BAND", kBandCodes[qso.band].adif);
    is("MODE", qso.isPhone ? "SSB" : "CW");
    is("CONTEST_ID", rules.adifContestId);
    is("STATION_CALLSIGN", profile.call());
    is("STX", context.contest == Contest::kWpx ? zeroPadded(qso.sentSerial, 3)
                                               : std::to_string(qso.sentSerial));
    is("SRX", context.contest == Contest::kWpx ? zeroPadded(qso.rcvdSerial, 3)
                                               : std::to_string(qso.rcvdSerial));
    is("RST_SENT", rules.exchangesRst ? (qso.isPhone ? "59" : "599") : "");
    is("RST_RCVD", rules.exchangesRst ? (qso.isPhone ? "59" : "599") : "");
    is("STX_STRING", want.stxString);
    is("SRX_STRING", want.srxString);
    is("PFX", want.prefix);
    is("PRECEDENCE", want.adifPrecedence);
    is("CHECK", want.adifCheck);
    if (qso.sectionValid) is("ARRL_SECT", kSectionCodes[qso.section].adif);
    is("ARRL_SECT", want.adifSection);
    is("STATE", want.adifState);
    is("DXCC", want.dxcc != 0 ? std::to_string(want.dxcc) : "");
    is("CNTY", want.adifCounty);
    is("APP_KORVAL_DUPE", qso.isDupe ? "Y" : "");
    if (context.contest == Contest::kWpx && !qso.wpxPrefix().empty() &&
        record.find("PFX") == nullptr) {
      faults.push_back({record.line, "PFX", "missing on a record with a new prefix"});
    }
  }
  return faults;
}

}  // namespace korval
