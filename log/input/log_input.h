#pragma once

// Logs as today's loggers write them: Cabrillo (2.0 and 3.0) and ADIF 3,
// read into one neutral form that the loader turns into the log's QSOs.
//
// Both readers are strict: a line that cannot be read is a fault with its
// line and the reason, and is left out; nothing is guessed. What is read
// holds copies, not views into the bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/rules/contest_rules.h"
#include "log/rules/sponsor_rules.h"
#include "log/text/line_fault.h"

namespace korval {

enum class LogFormat { kKmr, kCabrillo, kAdif };

/// The format told from the bytes: Cabrillo when the first line that is not
/// blank is "START-OF-LOG:" (any case), ADIF when the text starts with a
/// data specifier ("<") or holds "<EOH>" or "<EOR>" (any case) and the bytes
/// are text; a KMR file otherwise.
LogFormat formatOfBytes(std::string_view bytes);
/// "KMR", "Cabrillo", "ADIF".
std::string_view formatName(LogFormat format);

/// A contest as Cabrillo's CONTEST: and ADIF's CONTEST_ID name it.
struct LogContest {
  Contest contest = Contest::kOldFormat;
  ContestMode mode = ContestMode::kNone;
  friend bool operator==(const LogContest&, const LogContest&) = default;
};
/// The contest of an id, without regard to case and blanks around it.
std::optional<LogContest> contestOfId(std::string_view id);
/// The ids KORVAL reads, for the message that refuses another one:
/// "CQ-WPX-CW, CQ-WPX-SSB, ARRL-SS-CW, ARRL-SS-SSB, CA-QSO-PARTY".
std::string knownContestIds();
/// The id of a contest (its Cabrillo CONTEST: value).
std::string_view contestId(const LogContest& contest);

/// One QSO as read. The exchange fields of other contests stay empty.
struct InputQso {
  // Written out, not defaulted: a reader makes each QSO in its place in the
  // list (emplace_back), which would otherwise zero all its bytes before the
  // members' own initialisers set them.
  InputQso() {}

  /// The line of the QSO: line (Cabrillo) or of the record's first field
  /// (ADIF).
  int line = 0;
  /// A Cabrillo "X-QSO:" line: read, but no part of any figure or score.
  bool isExtra = false;
  CivilDate date;
  int time = 0;  // HHMM
  int band = 0;  // 1..8: 10, 15, 20, 40, 80, 160, 6, 2 m
  /// The frequency logged, whole kHz, kept for the exports; 0 when the
  /// file gives only the band (a BAND field, 50 or 144 for 6 and 2 m).
  int kilohertz = 0;
  bool isPhone = false;
  std::string call;     // upper case
  std::string ownCall;  // upper case; empty when the file gives none
  int sentSerial = 0;
  int rcvdSerial = 0;
  // Sweepstakes, both sides.
  char sentPrecedence = ' ';
  std::string sentCheck;
  std::string sentSection;
  char precedence = ' ';
  std::string check;
  std::string section;
  // QSO party, both sides.
  std::string sentQth;
  std::string qth;
};

/// A header value: a Cabrillo tag or the ADIF field it stands for.
struct InputHeader {
  std::string tag;  // upper case Cabrillo tag ("CALLSIGN", "NAME", ...)
  std::string value;
  int line = 0;
};

struct InputLog {
  LogFormat format = LogFormat::kCabrillo;
  /// Cabrillo: the START-OF-LOG: version ("3.0"); ADIF: ADIF_VER, if given.
  std::string version;
  /// The contest id as the file names it (empty when it names none), and the
  /// contest the QSOs were read as (the option's, else the file's).
  std::string contestName;
  int contestLine = 0;
  std::optional<LogContest> contest;
  /// Cabrillo header lines in file order, "QSO:" lines not among them; for
  /// ADIF the station fields of the first record, as the Cabrillo tags they
  /// stand for (CALLSIGN from STATION_CALLSIGN or OPERATOR, NAME from
  /// MY_NAME, ...).
  std::vector<InputHeader> headers;
  std::vector<InputQso> qsos;
  /// How many of qsos are X-QSO: lines (the readers count them, so that a
  /// log without one is not gone through to find none).
  std::size_t extraQsoCount = 0;
  /// Every line that could not be read.
  LineFaults faults;

  /// The first header of that tag, or null.
  const InputHeader* find(std::string_view tag) const;
};

/// What a loaded Cabrillo or ADIF log keeps beyond its QSOs: its headers
/// for the exports and the check, its faults and notes.
struct InputLogFacts {
  std::vector<InputHeader> headers;
  /// The year of the first QSO (0 for a log without QSOs).
  int year = 0;
  /// The own call: CALLSIGN (ADIF: STATION_CALLSIGN), else the own call of
  /// the first QSO line.
  std::string ownCall;
  /// The sent exchange of the first QSO as a station profile's EXCHANGE
  /// takes it ("A 74 CT", "SCLA"); empty for WPX or when none is given.
  std::string sentExchange;
  /// Lines that could not be read, and what the loader found besides.
  LineFaults faults;
  /// The X-QSO: lines, left out of every figure.
  std::vector<int> extraLines;
  /// The X-QSO: lines as read: they confirm the other station's QSO in a
  /// cross-check.
  std::vector<InputQso> extraQsos;
  /// What the station sent, from the QSO lines: each entry holds from its
  /// QSO number (1-based) on, until the next; most logs have one, a mobile
  /// in the QSO party one per county. Empty when no line gives it.
  struct SentExchange {
    int fromQso = 1;
    char precedence = ' ';
    std::string check;
    std::string section;
    std::string qth;
    friend bool operator==(const SentExchange&, const SentExchange&) = default;
  };
  std::vector<SentExchange> sentExchanges;
  /// The sent exchange of QSO k's line, or null when no line gives one.
  const SentExchange* sentOf(int qso) const {
    const SentExchange* found = nullptr;
    for (const SentExchange& sent : sentExchanges) {
      if (sent.fromQso > qso) break;
      found = &sent;
    }
    return found;
  }
  /// The QSO number k (1-based) of the log stood on this line of the file.
  std::vector<int> qsoLines;
  /// The frequency QSO k was logged on, whole kHz, at k - 1; 0 for a QSO
  /// with the band alone, and empty when no QSO gives one.
  std::vector<std::int32_t> kilohertz;
  int kilohertzOf(int qso) const {
    const auto i = static_cast<std::size_t>(qso - 1);
    return qso >= 1 && i < kilohertz.size() ? kilohertz[i] : 0;
  }
  /// The calls longer than a record's ten characters, by QSO number
  /// (1-based), in QSO order; the tally pass puts them into the QSOs.
  std::vector<std::pair<int, std::string>> longCalls;
  /// Every WPX points value was worked out from the country file.
  bool pointsFromCountryFile = false;
  /// Sweepstakes: the received section of QSO k (1-based) when it is one of
  /// today's that the record's 1-77 numbering has no number for; else empty.
  std::vector<std::string> todaysSections;
  std::string_view sectionOf(int qso) const {
    const auto i = static_cast<std::size_t>(qso - 1);
    return qso >= 1 && i < todaysSections.size() ? std::string_view(todaysSections[i])
                                                 : std::string_view();
  }

  const InputHeader* find(std::string_view tag) const {
    for (const InputHeader& header : headers) {
      if (header.tag == tag) return &header;
    }
    return nullptr;
  }
};

/// Reads a Cabrillo log. The QSO lines are read by the template of the
/// contest: the one given, else the CONTEST: tag's. Without a contest the
/// log has one fault and no QSOs.
InputLog readCabrilloLog(std::string_view bytes, std::optional<LogContest> contest);
/// Reads an ADIF log the same way (the contest from CONTEST_ID).
InputLog readAdifLog(std::string_view bytes, std::optional<LogContest> contest);

/// The band index 1..8 of a Cabrillo frequency in kHz or a band designator
/// ("50", "144"); 0 for no band KORVAL knows.
int bandOfKilohertz(std::string_view text);
/// The band index of an ADIF BAND ("20m", any case) or FREQ (MHz); 0 for
/// none.
int bandOfAdifBand(std::string_view band);
int bandOfMegahertz(std::string_view frequency);
/// The frequency of a frequency text in kHz, whole kHz; 0 for a band
/// designator (50, 144) or a text in no band.
int loggedKilohertz(std::string_view text);

}  // namespace korval
