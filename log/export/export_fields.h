#pragma once

// What the Cabrillo and the ADIF export write, worked out per QSO from the
// normalised QSO, the contest's rules row and the station profile. Both
// writers read these values and nothing else, so the two files cannot
// disagree about a field, and the read-back checks compare each file with
// the same values. A QSO's values are worked out when a writer or a check
// asks for them and dropped after: a large log's values all at once would
// take far more room than the log itself.
//
// Codes: a QSO-party QTH is written in today's code (export_codes.h); a
// Sweepstakes section as logged, the 1993 code, since that is what was
// exchanged (ADIF spells PQ as QC), as long as the code was valid on the
// QSO's date. A code renamed since is written as the code of that date; one
// split since is written as logged in Cabrillo, left out of ADIF ARRL_SECT
// (kept in APP_KORVAL_ARRL_SECT) and warned about. An exchange with no mapping is written
// as logged, trimmed and upper case, "?" when nothing was logged, and the
// QSO gets a warning; the ADIF record then leaves the enumerated fields out.

#include <cstddef>
#include <initializer_list>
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
  /// Cabrillo: the kHz logged, else the band's own frequency ("7000").
  std::string frequency;
  std::string_view band;  // ADIF BAND
  /// ADIF FREQ, MHz ("7.025"): only for a QSO whose file gave its kHz.
  std::string adifFrequency;
  bool isPhone = false;
  /// The log's own text: valid as long as the log's QSOs.
  std::string_view call;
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

class ExportLog {
 public:
  ExportStation station;
  std::vector<UnformableQso> unformable;
  /// Why the own exchange is not written as clean as the sponsor wants it.
  std::vector<std::string> stationWarnings;
  /// CATEGORY-MODE from the log: CW or SSB, for the QSO party MIXED when
  /// the log holds both modes.
  std::string_view categoryMode;
  /// The score of the summary sheet.
  long claimedScore = 0;

  /// The QSOs of the log, one per record.
  std::size_t qsoCount() const;
  /// What the files write for the log's QSO i (0-based, in log order),
  /// worked out afresh on every call. Meant for a log with no unformable
  /// QSO; its call refers to the log's QSO.
  ExportQso qso(std::size_t i) const;

 private:
  friend ExportLog prepareExport(const Context& context, const StationProfile& profile);
  const Context* context_ = nullptr;
  const StationProfile* profile_ = nullptr;
};

/// The own side of the export of a loaded log, the QSOs that cannot form a
/// QSO line, and the log's QSOs to be worked out one at a time. profile
/// must have passed checkAgainstLog for this log; the ExportLog refers to
/// context and profile, which must outlive it.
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
/// The same into out, replacing what it held.
void setZeroPadded(std::string& out, int value, int digits);

/// out becomes the words with one blank between them ("001 A 74 SCV").
void joinWords(std::string& out, std::initializer_list<std::string_view> words);

/// A date as yyyymmdd, or with separator between the parts (yyyy-mm-dd);
/// the year is taken as four digits, month and day as two.
std::string dateText(int year, int month, int day, char separator = '\0');
/// The same into out, replacing what it held.
void setDateText(std::string& out, int year, int month, int day, char separator = '\0');

/// The yyyymmdd number of a QSO's date in the profile's decade (0 for a
/// record without a date).
int qsoDateNumber(const Qso& qso, const StationProfile& profile);

}  // namespace korval
