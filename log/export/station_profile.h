#pragma once

// The station profile: what a KMR log does not record (the own call, the
// sent exchange and the decade) and the Cabrillo header lines the operator
// wants in the exports.
//
// The file, LOGID.STN beside the log or any file given by name, is ASCII
// text of "TAG: value" lines. Tags are read without regard to case; blank
// lines and lines whose first non-blank character is "#" are skipped; blanks
// around the tag and the value are dropped. Tags:
//
//   CALLSIGN   the own call: letters, digits and at most two "/"
//   YEAR       four digits, 1930 or later; its decade dates the QSOs
//   EXCHANGE   the sent exchange: Sweepstakes "PREC CHECK SECTION"
//              (A 74 STX); QSO party the own county (in California) or the
//              own state, province or DX (outside). WPX sends only its
//              serial and takes no EXCHANGE.
//   CATEGORY-OPERATOR ... CATEGORY-OVERLAY   checked against the Cabrillo
//              3.0 value lists and written upper case
//   LOCATION CLUB NAME EMAIL ADDRESS (up to 6) ADDRESS-CITY
//   ADDRESS-STATE-PROVINCE ADDRESS-POSTALCODE ADDRESS-COUNTRY OPERATORS
//   SOAPBOX (repeatable, may be empty)   free text, passed through
//
// A tag the sponsors' log robots reject (GRID-LOCATOR, X-..., the Cabrillo 2
// ARRL-SECTION and CATEGORY) and a tag KORVAL writes itself (CONTEST,
// CLAIMED-SCORE, ...) are faults with that reason; so is any other tag.
//
// The --call, --year and --exchange options set one field each on top of the
// file, so the file itself is optional. Reading happens in two steps: the
// text alone (syntax, value lists), then against the loaded log (required
// tags, the exchange of its contest, YEAR against the first QSO's year digit).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/files/file_system.h"
#include "log/input/log_input.h"
#include "log/qso/context.h"
#include "log/rules/contest_rules.h"

namespace korval {

/// One fault in a profile: where it is and why.
struct ProfileFault {
  /// The profile file, or the option ("--year=1899") the value came from.
  std::string origin;
  /// 1-based line in the file; 0 for a fault of the whole file (a missing
  /// tag) or of an option.
  int line = 0;
  std::string reason;
  bool fromOption = false;
  /// Non-zero for a stand-in of that many faults not kept one by one (a
  /// file of thousands of bad lines keeps the first few).
  std::size_t omitted = 0;

  /// "FILE:LINE: reason", "FILE: reason", or "korval: --year=1899: reason".
  std::string text() const;
};

using ProfileFaults = std::vector<ProfileFault>;

/// A value of the profile and where it was given (for fault messages).
struct ProfileValue {
  std::string value;
  std::string origin;
  int line = 0;
  bool fromOption = false;
};

/// A Cabrillo header line passed through to the .LOG file, in file order.
struct CabrilloTag {
  std::string tag;    // upper case, e.g. "CATEGORY-POWER"
  std::string value;  // value-list tags upper case, free text as given
  int line = 0;
};

/// The sent exchange, split once the contest is known. Every code is kept
/// as given (upper case); the exports map it through export_codes.h.
struct SentExchange {
  // Sweepstakes
  char precedence = ' ';
  std::string check;    // two digits
  std::string section;  // a 1993 section or one of today's
  // QSO party: a county (1993 abbreviation or today's code) in California;
  // a state or province (1993 entry or today's code) or "DX" outside.
  std::string qth;
};

struct StationProfile {
  /// The file read; empty when there was none (options only).
  std::string fileName;
  /// The LOGID.STN looked for and not found, for the messages about what
  /// the options then have to give.
  std::string missingFileName;
  std::optional<ProfileValue> callSign;  // upper case
  std::optional<ProfileValue> year;      // four digits
  std::optional<ProfileValue> exchange;  // upper case, single blanks
  std::vector<CabrilloTag> cabrilloTags;
  /// Filled by checkAgainstLog.
  SentExchange sent;
  /// The tags (upper case) of lines or options that were refused, so that
  /// a tag given wrongly is one fault and not also a missing tag.
  std::vector<std::string> refusedTags;

  /// Whether a line or an option for that tag was refused.
  bool wasRefused(std::string_view tag) const;

  /// The first passed-through tag of that name (upper case), or null.
  const CabrilloTag* findTag(std::string_view tag) const;
  /// The own call; empty before CALLSIGN or --call was given.
  const std::string& call() const;
  /// First year of the decade the log's year digits count from: YEAR's
  /// decade, or 1990 without YEAR (the log's own "9Y" dates).
  int decade() const;
  /// The full year of a QSO from its stored year digit 0..9.
  int qsoYear(int yearDigit) const { return decade() + yearDigit; }
};

/// The three options that set one field each.
struct ProfileOverrides {
  std::optional<std::string> call;
  std::optional<std::string> year;
  std::optional<std::string> exchange;
};

/// What the profile is checked against: the loaded log's contest, location
/// and the year digit of its first QSO (none for a log without QSOs).
struct ProfileLogFacts {
  Contest contest = Contest::kWpx;
  bool inCalifornia = false;
  std::optional<int> firstYearDigit;
};

/// The facts of a loaded log: its contest, location and first year digit.
ProfileLogFacts profileFacts(const Context& context);

/// A value quoted for a profile fault, shortened so that one fault stays
/// one line.
std::string profileQuoted(std::string_view value);

/// Reads the text of a profile file: every line's syntax, tag and value.
/// Faults are appended; the lines that are sound are kept.
StationProfile parseStationProfile(std::string_view fileName, std::string_view text,
                                   ProfileFaults& faults);

/// Applies --call, --year and --exchange on top, checking each value.
void applyOverrides(StationProfile& profile, const ProfileOverrides& overrides,
                    ProfileFaults& faults);

/// Checks a profile against the log it serves: CALLSIGN present, the
/// exchange the contest needs (and none for WPX), YEAR's last digit equal to
/// the first QSO's year digit; fills profile.sent.
void checkAgainstLog(StationProfile& profile, const ProfileLogFacts& facts, ProfileFaults& faults);

/// The EXCHANGE alone against the log's contest, when one is given (a
/// missing one is no fault here); fills profile.sent.
void checkSentExchange(StationProfile& profile, const ProfileLogFacts& facts,
                       ProfileFaults& faults);

/// Where the profile comes from: the file named by --station (which must
/// exist), or else the log's LOGID.STN (optional: without it the options
/// must supply what is required).
struct ProfileSource {
  std::string stationOption;  // empty when --station was not given
  std::string defaultName;    // logPath + logId + ".STN"
};

/// Far beyond any station profile.
constexpr std::uint64_t kLongestProfile = std::uint64_t{1} << 20;

/// A profile file read and its lines parsed, before the options and the log
/// it serves: read once, it serves every log of a run.
struct ProfileFile {
  /// The file could not be used (faults say why, naming the host path).
  bool failed = false;
  /// ... since it could not be opened or read.
  bool cannotRead = false;
  /// The file's lines; missingFileName is set when the log's LOGID.STN does
  /// not exist.
  StationProfile parsed;
  /// The faults of the file alone.
  ProfileFaults faults;
  /// The file's text as read, for a caller that writes the file anew with
  /// its other lines kept (empty when none was read).
  std::string text;
};

/// Opens and parses the file of a source: --station's (which must exist) or
/// the log's LOGID.STN (which may be missing). A failure to open or read it
/// gives the system's reason ("permission denied", "is a directory",
/// "ambiguous: A.STN and a.stn"); messages name the host path.
ProfileFile readProfileFile(FileSystem& files, const ProfileSource& source);

/// The options and the check against the log on top of a file read: the
/// profile when there is no fault; else the faults (the file's first).
std::optional<StationProfile> completeProfile(const ProfileFile& file,
                                              const ProfileOverrides& overrides,
                                              const ProfileLogFacts& facts, ProfileFaults& faults);

/// YEAR's last digit against the year digit of the log's first QSO.
void checkYearAgainstLog(const StationProfile& profile, const ProfileLogFacts& facts,
                         ProfileFaults& faults);

/// The whole read: the file (if any) through the file layer, the options,
/// the check against the log. Returns the profile when there is no fault.
std::optional<StationProfile> readStationProfile(FileSystem& files, const ProfileSource& source,
                                                 const ProfileOverrides& overrides,
                                                 const ProfileLogFacts& facts,
                                                 ProfileFaults& faults);

/// How many faults a message lists before it counts the rest.
constexpr std::size_t kListedFaults = 20;

/// The faults as message lines: the first kListedFaults, then one line
/// "ORIGIN: and N more faults".
std::vector<std::string> faultLines(const ProfileFaults& faults);

/// The profile a Cabrillo or ADIF log gives of itself: CALLSIGN, the year
/// of its QSOs, the sent exchange of its QSO lines and the header lines a
/// profile takes (CATEGORY-*, LOCATION, NAME, ADDRESS, ...). A header whose
/// value a profile would refuse is left out. origin names the log in
/// messages.
StationProfile profileFromLog(const InputLogFacts& log, std::string_view origin);

/// The Cabrillo 3.0 values of a value-list tag (upper case), or null for a
/// free-text tag; the exports' reader checks headers with the same lists.
const std::vector<std::string_view>* cabrilloValueList(std::string_view tag);

}  // namespace korval
