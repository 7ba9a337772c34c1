/*
 * Supplies the Sweepstakes rules to the general log code through one shared object without state
 * of its own. Decoding comes first: it cuts the stored exchange text into precedence and section
 * and notes whether the section number is in range, and tallying, printing, export and the
 * cross-check build on those fields. Import runs the other way, packing a read QSO into the same
 * fixed layout of one, two and two characters. Sections newer than the numbered list have no
 * number to store, so their codes travel beside the records. The log check is a separate object
 * made for a run, and it turns a QSO's section into a multiplier key.
 */
#include "log/contests/sweepstakes.h"

#include <algorithm>

#include "log/export/export_codes.h"
#include "log/export/export_fields.h"
#include "log/export/station_profile.h"
#include "log/input/log_input.h"
#include "log/qso/progress.h"
#include "log/qso/qso.h"
#include "log/qso/tallies.h"
#include "log/qso/tally_loop.h"
#include "log/rules/sponsor_rules.h"

namespace korval {
namespace {

// Compares characters directly, so a negative char value is simply no digit; std::isdigit would
// not allow one.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Fills two sets of fields. The plain ones get a text even for a bad value, with a warning, while
// the adif ones are set only from a value that passed, so a malformed precedence or check never
// reaches an ADIF field.
void sweepstakesExchange(ExportQso& out, const Qso& qso, int date, std::string_view readSection) {
  // Returning here gives one warning for a blank exchange instead of one for each of its three
  // parts.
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
    out.precedence = asLoggedText(std::string_view(&p, 1));
    out.warnings.push_back("precedence " + quotedText(std::string_view(&p, 1)) + " is no letter; " +
                           writtenAsText(std::string_view(&p, 1), out.precedence));
  }
  const std::string_view check = qso.check();
  if (check.size() == 2 && check[0] >= '0' && check[0] <= '9' && check[1] >= '0' &&
      check[1] <= '9') {
    out.check = check;
    out.adifCheck = out.check;
  } else {
    out.check = asLoggedText(check);
    out.warnings.push_back("check " + quotedText(check) + " is not two digits; " +
                           writtenAsText(check, out.check));
  }
  if (qso.sectionValid) {
    // The numbered section is written with the code that was valid on the QSO's date, which can
    // differ between Cabrillo and ADIF. If the section has since been split, the code as logged is
    // kept in appSection too.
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
    // The section number stands in characters 4 and 5, offset 3. The untrimmed pair goes into the
    // output text, the trimmed one into the warning.
    const std::string_view raw = qso.exchange().substr(3, 2);
    out.section = asLoggedText(raw);
    out.warnings.push_back("section " + quotedText(trim(raw)) + " is outside 1-77; " +
                           writtenAsText(raw, out.section));
  }
}

// A section in one spelling for both sides of the cross-check: a section of
// the 1-77 numbering by its table entry (Quebec's QC as PQ, as the loader
// numbers it), one of today's as given.
std::string_view crossSection(std::string_view code) {
  // A code without a number comes back as the same view, so the result may be used only as long as
  // the caller's text lives.
  const int number = sectionNumberOf(code == "QC" ? "PQ" : code);
  return number > 0 ? kArrlSections[static_cast<std::size_t>(number)] : code;
}

// Reports faults in precedence, check and section and gives the QSO's multiplier key. It keeps a
// view of the precedences and a pointer to today's sections, not copies, so what they refer to
// must outlive the object.
class SweepstakesExchangeCheck final : public ExchangeCheck {
 public:
  SweepstakesExchangeCheck(std::string_view precedences, int year,
                           const std::vector<std::string>* todaysSections)
      : precedences_(precedences), year_(year), todaysSections_(todaysSections) {}

  // Returns 1 to kSectionCount for a numbered section, a higher key for one of today's, or -1 for
  // neither. Faults in precedence or check are reported but do not change the key. The exchange
  // must have its full five characters, since they are read by position.
  int check(int k, const Qso& qso, std::string_view, FindingSink& sink) override {
    const std::string_view x = qso.exchange();
    checkPrecedence(k, x, sink);
    if (!isDigit(x[1]) || !isDigit(x[2])) {
      Finding& finding = sink.add(Severity::kError, k, "ss-check",
                                  "check '" + shownText(x.substr(1, 2)) + "' is not two digits");
      FindingSink::value(finding, "check", shownText(x.substr(1, 2)));
    }
    // Characters 4-5 read as the summary sheet reads them.
    const int section = qso.section;
    // QSOs count from 1 but the list from 0, hence k - 1. The list may end before the last QSO,
    // because SweepstakesRecords extends it only as far as the last QSO that needs an entry.
    if ((section < 1 || section > kSectionCount) && todaysSections_ != nullptr &&
        static_cast<std::size_t>(k - 1) < todaysSections_->size()) {
      // A section of today's list read from a Cabrillo or ADIF log: a
      // multiplier key of its own after the 1-77 of the records.
      const std::string& code = (*todaysSections_)[static_cast<std::size_t>(k - 1)];
      // The binary search needs kCurrentSections in ascending order. It returns the first entry
      // not less than the code, so equality is still tested; with 77 numbered sections the first
      // current one gets key 77 + 1 + 0 = 78. An empty code marks a QSO with no section of today's
      // list.
      const auto found = std::lower_bound(kCurrentSections.begin(), kCurrentSections.end(), code);
      if (!code.empty() && found != kCurrentSections.end() && *found == code) {
        return kSectionCount + 1 + static_cast<int>(found - kCurrentSections.begin());
      }
    }
    if (section < 1 || section > kSectionCount) {
      Finding& finding =
          sink.add(Severity::kError, k, "ss-section",
                   "section " + shownText(trim(x.substr(3, 2))) + " is no ARRL section (1-77)");
      FindingSink::value(finding, "section", shownText(x.substr(3, 2)));
      return -1;
    }
    return section;
  }

  std::size_t multiplierKeys() const override {
    // The highest key is kSectionCount plus the size of the current list. One more makes room for
    // key 0, which check never returns, so that keys can index an array directly.
    return kSectionCount + 1 + kCurrentSections.size();
  }

 private:
  void checkPrecedence(int k, std::string_view x, FindingSink& sink) {
    const char precedence = x[0];
    // A blank is a fault even if the list of precedences should contain one.
    if (precedence != ' ' && precedences_.find(precedence) != std::string_view::npos) return;
    // The text depends on the letter alone: made once per letter.
    std::string& text = texts_[static_cast<unsigned char>(precedence)];
    if (text.empty()) {
      text = "precedence '" + shownText(x.substr(0, 1)) + "' is not valid in " +
             std::to_string(year_) + " (";
      // Lists the allowed letters: with precedences AB and year 1990 the text ends in "1990 (A,
      // B)".
      for (std::size_t i = 0; i < precedences_.size(); ++i) {
        if (i > 0) text += ", ";
        text += precedences_[i];
      }
      text += ")";
    }
    Finding& finding = sink.add(Severity::kError, k, "ss-precedence", text);
    FindingSink::value(finding, "precedence", shownText(x.substr(0, 1)));
  }

  std::string_view precedences_;
  int year_;
  const std::vector<std::string>* todaysSections_;
  std::array<std::string, 256> texts_;
};

// Every QSO that is no dupe scores 2 points; the exchange is precedence,
// check and the section's number in the 1-77 list, blanks for a section of
// today's list, which the facts keep instead.
class SweepstakesRecords final : public RecordWriter {
 public:
  // Builds the text that decodeExchanges later takes apart by position. The check must be two
  // characters long, or the section number would not start at offset 3.
  bool fill(const InputQso& qso, bool dupe, int stored, QsoRecord& record,
            InputLogFacts& facts) override {
    record.qsoPoints = dupe ? '0' : '2';
    const int section = sectionNumberOf(qso.section == "QC" ? "PQ" : qso.section);
    std::string text = std::string(1, qso.precedence) + qso.check;
    if (section > 0) {
      // Two digits with a leading zero: section 7 gives "07" and section 42 gives "42".
      text += static_cast<char>('0' + section / 10 % 10);
      text += static_cast<char>('0' + section % 10);
    } else {
      text += "  ";
    }
    putRecordExchange(record.exchange, text);
    if (section == 0) {
      // The list grows to just this record, and the skipped ones get empty strings, which the
      // check reads as no entry. Records must arrive in rising order of stored, because resizing
      // to a smaller number would drop later entries.
      facts.todaysSections.resize(static_cast<std::size_t>(stored + 1));
      facts.todaysSections[static_cast<std::size_t>(stored)] = qso.section;
    }
    return true;
  }
};

class Sweepstakes final : public ContestBehaviour {
 public:
  // Precedence, check (two characters) and section number (two).
  void decodeExchanges(std::span<Qso> qsos) const override {
    // The range test is what makes section usable as a table index, so the other methods look at
    // sectionValid before they index with it. The precedence is taken as it stands, valid or not.
    for (Qso& q : qsos) {
      const std::string_view text = q.exchange();
      q.precedence = text[0];
      q.section = readNumber(text.substr(3, 2));
      q.sectionValid = q.section >= 1 && q.section <= kSectionCount;
    }
  }

  void appendAsciiExchange(std::string& line, const Qso& qso, const MultiplierTables& tables,
                           MultiplierNumbering& numbering) const override {
    const std::string_view x = qso.exchange();
    line += x[0];
    line += "   ";
    line.append(x.substr(1, 2));
    line += "   ";
    if (qso.sectionValid) {
      appendPadded(line, tables.sectionNames[static_cast<std::size_t>(qso.section)], 3);
    } else {
      // A section outside the list names nothing and brings no multiplier.
      line += "   ";
    }
    line += "  ";
    // Zero stands for no multiplier; an out-of-range number must not enter the numbering.
    numbering.appendIfNew(line, qso.sectionValid ? qso.section : 0);
    line += "  ";
  }

  std::unique_ptr<RecordWriter> recordWriter(const RecordSetup&) const override {
    return std::make_unique<SweepstakesRecords>();
  }

  std::string profileExchange(const ExchangeText& sent) const override {
    // A partly filled exchange gives an empty text, not one with gaps; a full one reads like "A 74
    // STX".
    if (sent.precedence == ' ' || sent.check.empty() || sent.section.empty()) return {};
    return std::string(1, sent.precedence) + " " + std::string(sent.check) + " " +
           std::string(sent.section);
  }

  void exportStation(ExportStation& s, const SentExchange& sent, const ExportDate& when,
                     std::vector<std::string>& warnings) const override {
    s.precedence = std::string(1, sent.precedence);
    s.check = sent.check;
    s.section = sent.section;
    // The section as sent stands unless it has a number; then the codes valid on the date of the
    // log replace it.
    s.adifSection = sent.section;
    if (const int number = sectionNumberOf(sent.section); number > 0) {
      const DatedSection dated = sectionOnDate(number, when.date);
      s.section = std::string(dated.cabrillo);
      s.adifSection = std::string(dated.adif);
      if (!dated.splitOn.empty()) warnings.push_back("own " + splitWarning(sent.section, dated));
    }
    // Copied last so that the location also gets the code adjusted to the date.
    s.location = s.section;
  }

  void exportExchange(ExportQso& out, const Qso& qso, const ExportDate& when,
                      const ExportStation& station) const override {
    // This has to run before srxString is put together, which reads the three parts it sets. With
    // no exchange logged and serial 12, the received string becomes "12 ? ? ?".
    sweepstakesExchange(out, qso, when.date, when.readSection);
    out.stxString =
        out.sentSerial + " " + station.precedence + " " + station.check + " " + station.section;
    out.srxString = out.rcvdSerial + " " + out.precedence + " " + out.check + " " + out.section;
  }

  std::string_view sentExchangeWanted(bool) const override {
    return "the sent Sweepstakes exchange, PREC CHECK SECTION";
  }

  // Only a wrong number of parts ends the reading early and leaves sent untouched. The three parts
  // are then tested independently, so one call can report several faults.
  void readSentExchange(std::string_view value, const std::vector<std::string>& parts, bool,
                        SentExchange& sent, std::vector<std::string>& faults) const override {
    if (parts.size() != 3) {
      faults.push_back("exchange " + profileQuoted(value) +
                       " is not PREC CHECK SECTION (for example A 74 STX)");
      return;
    }
    constexpr std::string_view kPrecedences = "ABMQSU";
    // The length is tested first, which also keeps an empty part from being indexed.
    if (parts[0].size() != 1 || kPrecedences.find(parts[0][0]) == std::string_view::npos) {
      faults.push_back("precedence " + profileQuoted(parts[0]) + " is none of A, B, M, Q, S, U");
    }
    if (parts[1].size() != 2 || !isDigit(parts[1][0]) || !isDigit(parts[1][1])) {
      faults.push_back("check " + profileQuoted(parts[1]) + " is not two digits");
    }
    if (sectionNumberOf(parts[2]) == 0 && !isCurrentSection(parts[2])) {
      faults.push_back("section " + profileQuoted(parts[2]) + " is no ARRL section");
    }
    // The parts are stored even when faults were found, so the caller must go by faults and not by
    // whether sent is filled. An empty precedence becomes a blank, the value profileExchange takes
    // as missing.
    sent.precedence = parts[0].empty() ? ' ' : parts[0][0];
    sent.check = parts[1];
    sent.section = parts[2];
  }

  std::string_view sentExchangeHelp(bool) const override {
    return "PREC CHECK SECTION: precedence A B M Q S U, two digits, section (A 74 SCV)";
  }

  void adifFields(const ExportQso& qso, const ExportStation& station,
                  FieldSink& sink) const override {
    // Takes the adif values, not the plain ones, which may hold question marks or the logged text
    // of a bad value.
    sink.field("PRECEDENCE", qso.adifPrecedence);
    sink.field("CHECK", qso.adifCheck);
    sink.field("ARRL_SECT", qso.adifSection);
    // Only a code split since the QSO's date has this field.
    if (!qso.appSection.empty()) sink.field("APP_KORVAL_ARRL_SECT", qso.appSection);
    sink.field("MY_ARRL_SECT", station.adifSection);
  }

  std::unique_ptr<ExchangeCheck> exchangeCheck(const ExchangeCheckSetup& setup) const override {
    return std::make_unique<SweepstakesExchangeCheck>(setup.rules->precedences, setup.year,
                                                      setup.todaysSections);
  }

  void tallyQsos(Context& context, Progress& progress) const override {
    // Passing the object with its own type lets the loop call tallyQso and inSecondHourTable,
    // which are not declared as overrides.
    tallyEachQso(context, progress, *this);
  }

  void tallyQso(const Qso& q, int, LoadTallies& t, MultiplierTables& tables, bool) const {
    // A flag, not a count: three QSOs with one section leave a single 'Y'. Dupes set it too. Zero
    // points is the only mark by which a dupe is counted here.
    if (q.sectionValid) tables.sectionWorked[q.section] = 'Y';
    if (q.points == 0) addToTally(t.ssDupes, 1);
  }

  bool inSecondHourTable(const Qso&) const { return false; }

  void finishTallies(LoadTallies& t, const MultiplierTables& tables, Progress&) const override {
    // Needs the flags of the whole pass. Counting starts at 1 because sections are numbered from 1
    // and element 0 belongs to none.
    t.multiplierCount = static_cast<std::int16_t>(
        std::count(tables.sectionWorked.begin() + 1, tables.sectionWorked.end(), 'Y'));
  }

  MultiplierListView multiplierList(const LoadTallies&, const MultiplierTables& tables,
                                    bool) const override {
    return {"sections", tables.sectionNames, tables.sectionWorked};
  }

  // Precedence, check and section.
  void crossExchange(const ExchangeText& given, CrossExchange& fields) const override {
    // A blank precedence becomes an empty view, here and in crossReceived, so a missing one looks
    // the same on both sides. The fields are built from views into given, which must stay alive
    // while they are made.
    fields[0] = std::string_view(&given.precedence, given.precedence == ' ' ? 0 : 1);
    fields[1] = given.check;
    fields[2] = crossSection(given.section);
  }

  void crossReceived(const Qso& q, std::string_view todays, bool, CrossQso& c) const override {
    c.rcvd[0] = std::string_view(&q.precedence, q.precedence == ' ' ? 0 : 1);
    c.rcvd[1] = trim(q.check());
    // The table entry comes first, then today's code, and the raw characters only when neither is
    // there. This gives the same spelling as crossSection does for the other side.
    c.rcvd[2] = q.sectionValid    ? kArrlSections[static_cast<std::size_t>(q.section)]
                : !todays.empty() ? todays
                                  : trim(q.exchange().substr(3, 2));
    if (!todays.empty()) c.multiplier = todays;
    // Assigned after today's code so that a valid number wins. With neither, the multiplier is
    // left as it was, and the raw characters do not become one.
    if (q.sectionValid) c.multiplier = kArrlSections[static_cast<std::size_t>(q.section)];
  }

  int sponsorPoints(const Qso&) const override { return 2; }

  // Zero points alone puts a record among the dupes in tallyQso, so one that repeats no earlier
  // contact is reported here.
  void zeroPointsFinding(int k, const SponsorRules&, FindingSink& sink) const override {
    sink.add(Severity::kWarning, k, "ss-zero-not-dupe",
             "marked as a dupe (points 0) but not worked before: it loses two points");
  }

  std::int64_t claimedScore(const LoadTallies& tallies) const override {
    // Widened before multiplying, so that the product is formed in 64 bits.
    return static_cast<std::int64_t>(tallies.totalQsoPoints) * tallies.multiplierCount;
  }
};

}  // namespace

const ContestBehaviour* sweepstakesBehaviour() {
  // Built on the first call and kept until the program ends; callers share it and must not delete
  // it.
  static const Sweepstakes sweepstakes;
  return &sweepstakes;
}

}  // namespace korval
