/*
 * Writes a log as ADIF text and checks such text against the log. writeAdif puts down the header
 * and one record per QSO; checkAdif runs readAdif, whose callback pairs the nth record with the
 * nth QSO, has ExpectedRecord list that QSO's fields and lets compareRecord note the differences.
 * Both sides call the contest's adifFields, each with its own FieldSink. A record field added to
 * writeAdif therefore needs its counterpart in ExpectedRecord::of, or the check reports it.
 */
#include "outputs/adif/adif_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <utility>

#include "log/contests/contest_behaviour.h"
#include "log/export/export_codes.h"
#include "outputs/adif/adif_reader.h"

namespace korval {
namespace {

// Digits are filled in from the end of the buffer, which has room for the 20 of a 64-bit size; the
// do-while gives an empty value its "0". "CW" under MODE becomes "<MODE:2>CW ", where the closing
// blank is not counted in the length.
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
    // Other bytes outside printable ASCII go too, because the reader reports them in the header
    // text; a letter of two UTF-8 bytes becomes "__".
    if (u < 0x20 || u >= 0x7f || c == '<') c = '_';
  }
  return "KORVAL ADIF export of log " + name + " (" + std::string(context.rules().cabrilloContest) +
         ")\r\n";
}

/// Writes each field of the contest's exchange that has a value.
class FieldWriter final : public FieldSink {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}
  void field(std::string_view name, std::string_view value) override {
    if (!value.empty()) korval::field(out_, name, value);
  }

 private:
  std::string& out_;
};

/// Adds each field of the contest's exchange that has a value to the fields
/// a record must hold, keeping a copy of the value for the record's check.
class ExpectedFields final : public FieldSink {
 public:
  explicit ExpectedFields(std::vector<std::pair<std::string_view, std::string_view>>& expected)
      : expected_(expected) {}
  void startRecord() { used_ = 0; }
  void field(std::string_view name, std::string_view value) override {
    if (value.empty()) return;
    if (used_ == values_.size()) return;  // more fields than any contest writes
    // The value need not outlive this call, so the list views a copy; the name is not copied and
    // must last until the comparison.
    std::string& copy = values_[used_++];
    copy.assign(value);
    expected_.emplace_back(name, copy);
  }

 private:
  std::vector<std::pair<std::string_view, std::string_view>>& expected_;
  // A fixed array keeps the strings in place; in a growing vector they could move and leave the
  // views in expected_ dangling.
  std::array<std::string, 8> values_;
  std::size_t used_ = 0;
};

}  // namespace

std::string adifTimestamp(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0, so a when of 0 gives "19700101 000000".
  std::snprintf(text, sizeof text, "%04d%02d%02d %02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string writeAdif(const ExportLog& log, const Context& context, std::string_view version,
                      std::time_t created) {
  const ContestRules& rules = context.rules();
  const ContestBehaviour& behaviour = rules.behaviour();
  const ExportStation& me = log.station;
  std::string b = preamble(context);
  FieldWriter writer(b);
  b.reserve(b.size() + 200 + log.qsoCount() * 320);
  field(b, "ADIF_VER", "3.1.6");
  field(b, "PROGRAMID", "KORVAL");
  field(b, "PROGRAMVERSION", version);
  field(b, "CREATED_TIMESTAMP", adifTimestamp(created));
  b += "<EOH>\r\n";
  for (std::size_t i = 0; i < log.qsoCount(); ++i) {
    const ExportQso q = log.qso(i);
    field(b, "CALL", q.call);
    const std::string_view date = q.date;  // yyyy-mm-dd
    // Skips the dashes at positions 4 and 7: "2024-11-03" becomes "20241103". The date must have
    // its ten characters, as the digits are taken by index.
    const char adifDate[8] = {date[0], date[1], date[2], date[3],
                              date[5], date[6], date[8], date[9]};
    field(b, "QSO_DATE", std::string_view(adifDate, sizeof adifDate));
    field(b, "TIME_ON", q.time);
    field(b, "BAND", q.band);
    if (!q.adifFrequency.empty()) field(b, "FREQ", q.adifFrequency);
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
    behaviour.adifFields(q, me, writer);
    if (q.isDupe) field(b, "APP_KORVAL_DUPE", "Y");
    b += "<EOR>\r\n";
  }
  return b;
}

namespace {

using ExpectedList = std::vector<std::pair<std::string_view, std::string_view>>;

// Values are compared exactly, so the two literals must change together with those in writeAdif.
// Program version and creation time are not compared, as checkAdif is not given them.
void checkHeader(const AdifFile& file, std::vector<AdifReadBackFault>& faults) {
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
}

// Each record's fields as the log says they must be, in the order written;
// the values are views of the log's own text or of numbers kept here in
// text, valid until the next record.
class ExpectedRecord {
 public:
  ExpectedRecord(const Context& context, const ExportLog& log, const StationProfile& profile)
      : rules_(context.rules()),
        behaviour_(rules_.behaviour()),
        log_(log),
        profile_(profile),
        contestFields_(expected_) {
    expected_.reserve(32);
  }

  // Call, date, time, band, mode and serials are worked out from the log's Qso, so a slip in the
  // ExportQso the file was written from shows up as a difference; frequency and the exchange
  // strings come from x itself.
  const ExpectedList& of(const Qso& qso, const ExportQso& x) {
    expected_.clear();
    setDateText(date_, profile_.qsoYear(qso.yearDigit), qso.month, qso.day);
    setZeroPadded(time_, qso.time, 4);
    setZeroPadded(stx_, qso.sentSerial, rules_.serialDigits);
    setZeroPadded(srx_, qso.rcvdSerial, rules_.serialDigits);
    const std::string_view rst = !rules_.exchangesRst ? "" : qso.isPhone ? "59" : "599";
    want("CALL", qso.call());
    want("QSO_DATE", date_);
    want("TIME_ON", time_);
    want("BAND", kBandCodes[qso.band].adif);
    want("FREQ", x.adifFrequency);
    want("MODE", qso.isPhone ? "SSB" : "CW");
    want("CONTEST_ID", rules_.adifContestId);
    want("STATION_CALLSIGN", profile_.call());
    want("RST_SENT", rst);
    want("RST_RCVD", rst);
    want("STX", stx_);
    want("SRX", srx_);
    want("STX_STRING", x.stxString);
    want("SRX_STRING", x.srxString);
    // Frees the eight value slots for this record. Without it they would stay used up after the
    // first records, and later exchange fields would be missing from the list. The old entries
    // view these slots, so the list has to be cleared first.
    contestFields_.startRecord();
    behaviour_.adifFields(x, log_.station, contestFields_);
    if (qso.isDupe) want("APP_KORVAL_DUPE", "Y");
    return expected_;
  }

 private:
  void want(std::string_view name, std::string_view value) {
    if (!value.empty()) expected_.emplace_back(name, value);
  }

  const ContestRules& rules_;
  const ContestBehaviour& behaviour_;
  const ExportLog& log_;
  const StationProfile& profile_;
  ExpectedList expected_;
  ExpectedFields contestFields_;
  std::string date_, time_, stx_, srx_;
};

// Every field expected is there with its value, and no other.
void compareRecord(const AdifRecord& record, const ExpectedList& expected,
                   std::vector<AdifReadBackFault>& faults) {
  // The list is in writing order, so the search normally hits at hint. A missing field leaves hint
  // unmoved, and the next search still starts at the right place.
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
  // The reader keeps a repeated name once, so when all expected fields were found, a record with
  // no more fields than the list holds no extra one. If one was missing, that fault is already
  // noted.
  if (record.fields.size() <= expected.size()) return;
  for (const AdifField& f : record.fields) {
    const bool known = std::any_of(expected.begin(), expected.end(),
                                   [&](const auto& e) { return e.first == f.name; });
    if (!known) {
      faults.push_back({record.line, std::string(f.name),
                        "read back '" + std::string(f.value) + "', the log has none"});
    }
  }
}

}  // namespace

std::vector<AdifReadBackFault> checkAdif(std::string_view bytes, const ExportLog& log,
                                         const Context& context, const StationProfile& profile) {
  std::vector<AdifReadBackFault> faults;
  LineFaults readFaults;
  // Each record is compared as it is read and not kept: a large log's
  // records would otherwise all be held at once beside the file.
  ExpectedRecord expected(context, log, profile);
  // Kept apart because they mean something only if the counts agree: with record 3 lost, record 4
  // would be held against QSO 3, and so on to the end, giving a list of false differences.
  std::vector<AdifReadBackFault> recordFaults;
  const bool sameCount = log.qsoCount() == context.qsos.size();
  std::size_t next = 0;
  const AdifFile file = readAdif(bytes, readFaults, [&](const AdifRecord& record) {
    if (sameCount && next < context.qsos.size()) {
      // The expected fields refer to the worked-out QSO: it stays until the
      // record is compared.
      const ExportQso want = log.qso(next);
      compareRecord(record, expected.of(context.qsos[next], want), recordFaults);
    }
    ++next;
  });
  for (const LineFault& f : readFaults) faults.push_back({f.line, "format", f.reason});
  checkHeader(file, faults);
  // On a wrong count the differences gathered per record are dropped and this one fault, placed at
  // the last record read, stands for them; format and header faults stay.
  if (file.recordCount != context.qsos.size() || !sameCount) {
    faults.push_back({file.lastRecordLine, "records",
                      std::to_string(file.recordCount) + " records read back for " +
                          std::to_string(context.qsos.size()) + " QSOs"});
    return faults;
  }
  faults.insert(faults.end(), std::make_move_iterator(recordFaults.begin()),
                std::make_move_iterator(recordFaults.end()));
  return faults;
}

}  // namespace korval
