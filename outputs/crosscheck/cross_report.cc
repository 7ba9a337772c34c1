/*
 * Turns the cross-check result of one log into a text report, a JSON object and a one-line
 * summary, all built as strings in memory. A Reader picks the log and its result by the same index
 * and follows an outcome to the QSO it names in another log. Text and JSON take times, bands,
 * modes and wrong fields from the same helpers, so the two forms agree. Outcome k must belong to
 * QSO k of the log, since both are walked with one index.
 */
#include "outputs/crosscheck/cross_report.h"

#include "log/rules/reference_tables.h"

namespace korval {
namespace {

constexpr int kDayMinutes = 24 * 60;

std::string twoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

struct MinuteParts {
  CivilDate date;
  int hour = 0;
  int minute = 0;
};

// Splits a count of minutes into a civil date and a time of day; the count may be negative.
MinuteParts partsOf(std::int64_t minute) {
  // Division in C++ rounds toward zero, so a negative minute is first shifted to round down.
  // Minute -1 gives (-1 - 1439) / 1440 = -1, and the next line gives 1439, which is 23:59 of the
  // day before. Without the shift the day would be 0 and the time negative.
  const std::int64_t days = (minute >= 0 ? minute : minute - kDayMinutes + 1) / kDayMinutes;
  const auto ofDay = static_cast<int>(minute - days * kDayMinutes);
  return {civilFromDays(days), ofDay / 60, ofDay % 60};
}

std::string dateText(const CivilDate& d) {
  return std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
}

// "1993-05-29 0012", or "undated".
std::string timeText(const CrossQso& q) {
  if (!q.dated) return "undated";
  const MinuteParts p = partsOf(q.minute);
  return dateText(p.date) + " " + twoDigits(p.hour) + twoDigits(p.minute);
}

std::string bandText(const CrossQso& q) {
  static constexpr const char* kBands[] = {"?",   "10m",  "15m", "20m", "40m",
                                           "80m", "160m", "6m",  "2m"};
  // The band is an index into the table, and the range test keeps a value outside 1 to 8 from
  // reading past it.
  return q.band >= 1 && q.band <= 8 ? kBands[q.band] : "?";
}

std::string modeText(const CrossQso& q) { return q.phone ? "PH" : "CW"; }

// Pads with blanks but never cuts: a text already as wide as its column comes back whole and
// pushes the rest of the line to the right.
std::string padded(std::string text, std::size_t width, bool right = false) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

// Zero counts as positive and reads "+0"; a negative number brings its own sign from to_string.
std::string offsetText(int offset) { return (offset >= 0 ? "+" : "") + std::to_string(offset); }

// Holds only a reference, so the subject must outlive it. The functions taking an outcome index
// with its otherLog and otherQso unchecked; call them only when otherLog is not negative.
struct Reader {
  const CrossReportSubject& s;
  const CrossLog& log() const { return s.logs[s.log]; }
  const CrossLogResult& result() const { return s.result.logs[s.log]; }
  const CrossLog& other(const CrossOutcome& o) const {
    return s.logs[static_cast<std::size_t>(o.otherLog)];
  }
  const CrossQso& otherQso(const CrossOutcome& o) const {
    return other(o).qsos[static_cast<std::size_t>(o.otherQso)];
  }
};

// What was copied and what was sent, for each wrong field.
struct WrongField {
  // A view, not a copy: the characters must outlive the vector of names that wrongFields() drops
  // on return.
  std::string_view name;
  std::string logged;
  std::string sent;
};

// Pairs what this log received with what the other log sent. Bit k of the mask stands for name k:
// bit 0 is the serial number, and bit k above it is exchange field k - 1. A mask of 5 (binary 101)
// thus gives the serial and rcvd[1] against sent[1]. Without a QSO in another log, or with an
// empty mask, the list is empty.
std::vector<WrongField> wrongFields(const Reader& r, const CrossQso& q, const CrossOutcome& o) {
  std::vector<WrongField> out;
  if (o.otherLog < 0 || o.wrongFields == 0) return out;
  const CrossQso& theirs = r.otherQso(o);
  const std::vector<std::string_view> names = crossFieldNames(*r.log().contest);
  for (std::size_t k = 0; k < names.size(); ++k) {
    if ((o.wrongFields & (1u << k)) == 0) continue;
    if (k == 0) {
      out.push_back({names[k], std::to_string(q.rcvdSerial), std::to_string(theirs.sentSerial)});
    } else {
      out.push_back(
          {names[k], std::string(q.rcvd[k - 1].view()), std::string(theirs.sent[k - 1].view())});
    }
  }
  return out;
}

// The other log's QSO as its line reads: "W1ABC QSO 17 (line 18): 1993-05-29
// 0012 20m CW W6XYZ sent 12 rcvd 5".
std::string otherQsoText(const Reader& r, const CrossOutcome& o) {
  const CrossQso& q = r.otherQso(o);
  // An X-QSO: line has no QSO number.
  const std::string which = q.qso > 0 ? " QSO " + std::to_string(q.qso) : " X-QSO";
  std::string text = r.other(o).call + which + " (line " + std::to_string(q.line) +
                     "): " + timeText(q) + " " + bandText(q) + " " + modeText(q) + " " + q.call +
                     " sent " + std::to_string(q.sentSerial);
  for (const ShortCode& field : q.sent) {
    // Unused exchange fields are skipped, so that they leave no double blanks in the line.
    if (!field.empty()) text += " " + std::string(field.view());
  }
  text += " rcvd " + std::to_string(q.rcvdSerial);
  for (const ShortCode& field : q.rcvd) {
    if (!field.empty()) text += " " + std::string(field.view());
  }
  return text;
}

// The words after a finding. The two busted cases quote the other log's QSO and therefore need an
// outcome with otherLog set; the rest need nothing but the QSO itself. A confirmed QSO gives an
// empty text.
std::string evidence(const Reader& r, const CrossQso& q, const CrossOutcome& o) {
  switch (o.status) {
    case CrossStatus::kBustedCall: {
      std::string text = "worked " + r.other(o).call;
      for (const WrongField& f : wrongFields(r, q, o)) {
        // A busted call can have wrong fields as well, and they follow the call: a name, then 5
        // for 12 when 5 was logged and 12 was sent.
        text += ", " + std::string(f.name) + " " + f.logged + " for " + f.sent;
      }
      return text + ": " + otherQsoText(r, o);
    }
    case CrossStatus::kBustedExchange: {
      std::string text;
      for (const WrongField& f : wrongFields(r, q, o)) {
        if (!text.empty()) text += ", ";
        text += std::string(f.name) + " logged " + f.logged + ", sent " + f.sent;
      }
      return text + ": " + otherQsoText(r, o);
    }
    case CrossStatus::kNotInLog:
      return "not in " + q.call + "'s log";
    case CrossStatus::kUnverified:
      return q.call + " sent no log";
    case CrossStatus::kUnique:
      return "no other log worked " + q.call + ", and it is not in MASTER.SCP";
    case CrossStatus::kDupe:
      return "a dupe by the sponsor's rule";
    case CrossStatus::kXQso:
      return "not claimed (X-QSO)";
    case CrossStatus::kConfirmed:
      break;
  }
  return {};
}

std::string statusText(CrossStatus status) { return std::string(crossStatusName(status)); }

// Whose log, which contest, the window and the clock.
void appendHeading(std::string& t, const CrossReportSubject& subject, const Reader& r) {
  const CrossLog& log = r.log();
  const CrossLogResult& res = r.result();
  t += "Log-checking report of " + log.call + " (" + log.logId + ")\n";
  // The list of logs includes the one reported on, hence one less here and the singular at a size
  // of 2.
  t += std::string(log.contest->title) + " " + std::to_string(log.year) +
       ", cross-checked against " + std::to_string(subject.logs.size() - 1) + " other log" +
       (subject.logs.size() == 2 ? "" : "s") + "\n";
  t += "Time window: " + std::to_string(subject.result.windowMinutes) +
       " minutes either side, both ends included\n";
  // The number of pairs is tested first, because an offset of 0 without any pairs would otherwise
  // be reported as a right clock.
  if (res.offsetPairs == 0) {
    t += "Clock: not measured (fewer than 5 QSOs with other logs within an hour)\n";
  } else if (res.clockOffset == 0) {
    t += "Clock: right (measured on " + std::to_string(res.offsetPairs) + " QSOs)\n";
  } else {
    t += "Clock: " + offsetText(res.clockOffset) +
         " minutes added to this log's times before matching (measured on " +
         std::to_string(res.offsetPairs) + " QSOs)\n";
  }
}

void appendTotals(std::string& t, const Reader& r) {
  t += "\nTotals\n";
  t += "  " + padded("QSOs", 18) + padded(std::to_string(r.log().qsos.size()), 7, true) + "\n";
  // Walks the statuses by number, which needs them to run from 0 without gaps up to
  // kCrossStatusCount. The JSON totals and the summary line rely on the same.
  for (std::size_t k = 0; k < kCrossStatusCount; ++k) {
    const auto status = static_cast<CrossStatus>(k);
    t += "  " + padded(statusText(status), 18) +
         padded(std::to_string(r.result().total(status)), 7, true) + "\n";
  }
}

// A line for each QSO not confirmed, under a heading; "none" for none.
void appendFindings(std::string& t, const Reader& r) {
  const CrossLog& log = r.log();
  t += "\nFindings\n";
  bool any = false;
  for (std::size_t k = 0; k < log.qsos.size(); ++k) {
    const CrossQso& q = log.qsos[k];
    const CrossOutcome& o = r.result().outcomes[k];
    if (o.status == CrossStatus::kConfirmed) continue;
    // The column heading waits for the first finding, so a log with all QSOs confirmed shows
    // "none" and no empty table.
    if (!any) {
      // These widths must stay equal to those of the rows below. A row adds a blank to the call
      // before padding it, so that even a call of 12 characters or more stands apart from the
      // band.
      t += "  " + padded("QSO", 5, true) + " " + padded("Line", 6, true) + "  " +
           padded("Call", 12) + padded("Band", 5) + padded("Mode", 5) + padded("UTC", 16) + " " +
           padded("Finding", 16) + " Evidence\n";
      any = true;
    }
    // An X-QSO: line has no QSO number.
    t += "  " + padded(q.qso > 0 ? std::to_string(q.qso) : "-", 5, true) + " " +
         padded(std::to_string(q.line), 6, true) + "  " + padded(q.call + " ", 12) +
         padded(bandText(q), 5) + padded(modeText(q), 5) + padded(timeText(q), 16) + " " +
         padded(statusText(o.status), 16) + " " + evidence(r, q, o) + "\n";
  }
  if (!any) t += "  none\n";
}

void appendScore(std::string& t, const Reader& r) {
  const CrossScore& s = r.result().score;
  t += "\nScore by the sponsor's rules after the cross-check\n";
  const auto line = [&](const std::string& name, std::int64_t value) {
    t += "  " + padded(name, 18) + padded(std::to_string(value), 9, true) + "\n";
  };
  line("QSOs credited", s.qsos);
  line("QSO points", s.points);
  line("penalty points", s.penalty);
  line("multipliers", s.multipliers);
  line("checked score", s.checked);
  line("claimed score", s.claimed);
  t += "  Rules: " + std::string(r.log().contest->crossScoringText) + "\n";
}

}  // namespace

// The sections appear in the order of these calls, each appending to the same string.
std::string crossReportText(const CrossReportSubject& subject) {
  const Reader r{subject};
  std::string t;
  appendHeading(t, subject, r);
  appendTotals(t, r);
  appendFindings(t, r);
  appendScore(t, r);
  return t;
}

namespace {

// JSON text written directly: a contest's reports hold millions of QSO
// objects, and building a tree of each first costs more than the check.
// Bytes outside ASCII are written as the code points of the same value, so
// that any call from a log gives valid JSON.
void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// One object's members, separated as the form asks.
class JsonObject {
 public:
  JsonObject(std::string& out, std::string_view indent) : out_(out), indent_(indent) {
    out_ += '{';
  }
  // Writes the comma, indent and name, then returns the output string for the caller to append
  // exactly one value. An empty indent also drops the blank after the colon.
  std::string& key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += indent_;
    appendJsonString(out_, name);
    out_ += ':';
    if (!indent_.empty()) out_ += ' ';
    return out_;
  }
  void text(std::string_view name, std::string_view value) { appendJsonString(key(name), value); }
  void number(std::string_view name, std::int64_t value) { key(name) += std::to_string(value); }
  // The closing brace stands one level further out than the members, so its indent is passed
  // separately.
  void close(std::string_view closingIndent) {
    out_ += closingIndent;
    out_ += '}';
  }

 private:
  std::string& out_;
  std::string_view indent_;
  bool first_ = true;
};

void appendTotals(JsonObject& j, const Reader& r, std::string_view indent,
                  std::string_view closingIndent) {
  JsonObject totals(j.key("totals"), indent);
  totals.number("qsos", static_cast<std::int64_t>(r.log().qsos.size()));
  for (std::size_t k = 0; k < kCrossStatusCount; ++k) {
    const auto status = static_cast<CrossStatus>(k);
    totals.number(crossStatusName(status), r.result().total(status));
  }
  totals.close(closingIndent);
}

void appendScore(JsonObject& j, const Reader& r, std::string_view indent,
                 std::string_view closingIndent) {
  const CrossScore& s = r.result().score;
  JsonObject score(j.key("score"), indent);
  score.number("claimed", s.claimed);
  score.number("checked", s.checked);
  score.number("qsos", s.qsos);
  score.number("points", s.points);
  score.number("penalty", s.penalty);
  score.number("multipliers", s.multipliers);
  score.text("rules", r.log().contest->crossScoringText);
  score.close(closingIndent);
}

void appendWrongFields(JsonObject& e, const std::vector<WrongField>& wrong) {
  // This is the whole output string, not a separate one, so the brackets and the field objects
  // land right after the key.
  std::string& fields = e.key("fields");
  fields += '[';
  for (std::size_t f = 0; f < wrong.size(); ++f) {
    fields += f == 0 ? "" : ",";
    JsonObject field(fields, "");
    field.text("name", wrong[f].name);
    field.text("logged", wrong[f].logged);
    field.text("sent", wrong[f].sent);
    field.close("");
  }
  fields += ']';
}

// One QSO's object, on one line.
void appendQso(std::string& list, const Reader& r, const CrossQso& q, const CrossOutcome& o) {
  JsonObject e(list, "");
  e.number("qso", q.qso);
  e.number("line", q.line);
  e.text("call", q.call);
  e.text("band", bandText(q));
  e.text("mode", modeText(q));
  if (q.dated) {
    const MinuteParts p = partsOf(q.minute);
    e.text("time", dateText(p.date) + "T" + twoDigits(p.hour) + ":" + twoDigits(p.minute) + ":00Z");
  } else {
    // Appended through key(), as text() would put quotes around it and make it a string.
    e.key("time") += "null";
  }
  e.text("status", crossStatusName(o.status));
  // Read before the test of otherLog below, so a busted call must always come with the other log
  // set.
  if (o.status == CrossStatus::kBustedCall) e.text("worked", r.other(o).call);
  // The member "fields" is left out when there is nothing wrong, rather than written as an empty
  // list.
  if (const std::vector<WrongField> wrong = wrongFields(r, q, o); !wrong.empty()) {
    appendWrongFields(e, wrong);
  }
  if (o.otherLog >= 0) {
    JsonObject other(e.key("other"), "");
    other.text("log", r.other(o).logId);
    other.number("qso", r.otherQso(o).qso);
    other.close("");
  }
  e.close("");
}

}  // namespace

std::string crossReportJson(const CrossReportSubject& subject, bool oneLine) {
  const Reader r{subject};
  const CrossLog& log = r.log();
  const CrossLogResult& res = r.result();
  std::string out;
  // An estimate to spare reallocations, not a limit: 1000 QSOs reserve 140200 bytes, and longer
  // output still grows.
  out.reserve(200 + log.qsos.size() * 140);
  // The file: a member a line, each QSO one line of its own.
  const std::string_view top = oneLine ? "" : "\n  ";
  const std::string_view inner = oneLine ? "" : "\n    ";
  // With oneLine both indents are empty, which removes every line break but the last one.
  JsonObject j(out, top);
  j.number("korval_cross_check", 1);
  j.text("log", log.logId);
  j.text("call", log.call);
  j.text("contest", log.contest->id);
  j.text("mode", log.contest->modeId);
  j.text("contest_name", log.contest->title);
  j.number("year", log.year);
  // Counts this log too, unlike the heading of the text report.
  j.number("logs_checked", static_cast<std::int64_t>(subject.logs.size()));
  j.number("window_minutes", subject.result.windowMinutes);
  j.number("clock_offset_minutes", res.clockOffset);
  j.number("clock_pairs", res.offsetPairs);
  appendTotals(j, r, inner, top);
  appendScore(j, r, inner, top);
  // Refers to the output itself; no other key of j may be written until the list is closed.
  std::string& list = j.key("qsos");
  list += '[';
  for (std::size_t k = 0; k < log.qsos.size(); ++k) {
    list += k == 0 ? "" : ",";
    list += inner;
    appendQso(list, r, log.qsos[k], res.outcomes[k]);
  }
  // An empty list closes at once as "[]"; otherwise the bracket goes on its own line in the
  // indented form.
  list += log.qsos.empty() ? "]" : std::string(top) + "]";
  j.close(oneLine ? "" : "\n");
  // Ends the one-line form as well, so such objects can be joined directly into JSON Lines.
  out += '\n';
  return out;
}

OutputFiles crossReportFiles(const CrossReportSubject& subject) {
  return {{".LCR", crossReportText(subject)}, {".LCR.JSON", crossReportJson(subject, false)}};
}

std::string crossSummaryLine(const CrossReportSubject& subject, const std::string& name) {
  const Reader r{subject};
  const CrossLogResult& res = r.result();
  const std::size_t qsos = r.log().qsos.size();
  std::string text =
      name + ": " + r.log().call + ": " + std::to_string(qsos) + (qsos == 1 ? " QSO: " : " QSOs: ");
  for (std::size_t k = 0; k < kCrossStatusCount; ++k) {
    const auto status = static_cast<CrossStatus>(k);
    text += (k == 0 ? "" : ", ") + std::to_string(res.total(status)) + " " + statusText(status);
  }
  text += "; clock " + offsetText(res.clockOffset) + "; score " +
          std::to_string(res.score.checked) + ", claimed " + std::to_string(res.score.claimed) +
          "\n";
  return text;
}

}  // namespace korval
