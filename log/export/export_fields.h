#pragma once

// What the Cabrillo and the ADIF export write, worked out once per QSO from
// the normalised QSO, the contest's rules row and the station profile. Both
// writers read these values and nothing else, so the two files cannot
// disagree about a field, and the read-back checks compare each file with
// the same values.
//
// Codes: a QSO-party QTH is written in today's code (export_codes.h); a
// Sweepstakes section as logged, the 1993 code, since that is what was
// exchanged (ADIF spells PQ as QC), as long as the code was valid on the
// QSO's date. A code renamed since is written as the code of that date; one
// split since is written as logged in Cabrillo, left out of ADIF ARRL_SECT
// (kept in APP_KORVAL_ARRL_SECT) and warned about. An exchange with no mapping is written
// as logged, trimmed and upper case, "?" when nothing was logged, and the
// QSO gets a warning; the ADIF record then leaves the enumerated fields out.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "log/export/cabrillo_layout.h"
#include "log/export/export_codes.h"
#include "log/export/station_profile.h"
#include "log/qso/context.h"

namespace korval {

/// The own side: from the profile, through the same code tables.
struct ExportStation {
  std::string call;
  // Sweepstakes
  std::string precedence;
  std::string check;
  std::string section;      // as given
  std::string adifSection;  // MY_ARRL_SECT; empty when no code of the date is certain
  // QSO party
  std::string qth;         // today's code
  std::string adifState;   // MY_STATE; empty when none is certain
  int dxcc = 0;            // MY_DXCC; 0 for none
  std::string adifCounty;  // MY_CNTY, "CA,<name>"
  /// LOCATION when the profile gives none: the own section (Sweepstakes) or
  /// the own QTH (QSO party); empty for WPX.
  std::string location;
};

struct ExportQso {
  int number = 0;
  /// Not a band of the contest: written as an X-QSO: line.
  bool isExtra = false;
  bool isDupe = false;
  std::string date;  // yyyy-mm-dd; the ADIF date is it without the dashes
  std::string time;  // hhmm
  std::string_view frequency;
  std::string_view band;  // ADIF BAND
  bool isPhone = false;
  std::string call;
  std::string sentSerial;  // Cabrillo text
  std::string rcvdSerial;
  std::string_view sentRst;  // WPX only: "599" or "59"
  std::string_view rcvdRst;
  // The received exchange as the Cabrillo line writes it.
  std::string precedence;
  std::string check;
  std::string section;
  std::string qth;
  // ADIF fields of the received exchange; empty (0) when left out.
  std::string adifPrecedence;
  std::string adifCheck;
  std::string adifSection;
  /// The logged section when ARRL_SECT cannot hold it (a code split since).
  std::string appSection;
  std::string adifState;
  int dxcc = 0;
  std::string adifCounty;
  std::string prefix;
  std::string stxString;
  std::string srxString;
  /// Why the QSO is not written as clean as the sponsor wants it.
  std::vector<std::string> warnings;
};

/// A record that cannot form a QSO line: its number, the field and value.
struct UnformableQso {
  int number = 0;
  std::string field;
  std::string value;
};

struct ExportLog {
  ExportStation station;
  /// A deque, not one block: the ExportQsos of a full log take about 1.7 MB,
  /// which as one block is mapped afresh from the system on every export.
  std::deque<ExportQso> qsos;
  std::vector<UnformableQso> unformable;
  /// Why the own exchange is not written as clean as the sponsor wants it.
  std::vector<std::string> stationWarnings;
  /// CATEGORY-MODE from the log: CW or SSB, for the QSO party MIXED when
  /// the log holds both modes.
  std::string_view categoryMode;
  /// The score of the summary sheet.
  long claimedScore = 0;
};

/// Works out every QSO of a loaded log. profile must have passed
/// checkAgainstLog for this log.
ExportLog prepareExport(const Context& context, const StationProfile& profile);

/// The value a Cabrillo column holds for a QSO.
std::string_view columnValue(const ExportQso& qso, const ExportStation& station, QsoField field);

/// An exchange as logged, for a field with no mapping: trimmed, upper case,
/// every blank or byte that is not printable ASCII inside it shown as "?"
/// so that it stays one token; "?" for nothing at all.
std::string asLoggedText(std::string_view text);
/// 'text', for a warning, odd bytes shown as \xNN.
std::string quotedText(std::string_view text);
/// How a warning ends for a value with no mapping: "written as logged" when
/// the file holds the logged text (upper case), else what it holds instead.
std::string writtenAsText(std::string_view logged, const std::string& written);
/// The warning for a section split on a date into sections the log cannot
/// tell apart.
std::string splitWarning(std::string_view logged, const DatedSection& dated);

/// Text of a number with at least digits digits ("001").
std::string zeroPadded(int value, int digits);

/// A date as yyyymmdd, or with separator between the parts (yyyy-mm-dd);
/// the year is taken as four digits, month and day as two.
std::string dateText(int year, int month, int day, char separator = '\0');

/// The yyyymmdd number of a QSO's date in the profile's decade (0 for a
/// record without a date).
int qsoDateNumber(const Qso& qso, const StationProfile& profile);

}  // namespace korval
