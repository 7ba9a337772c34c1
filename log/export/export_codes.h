#pragma once

// The code lists behind the Cabrillo and ADIF exports. The log numbers its
// QSO-party multipliers and Sweepstakes sections by the 1993 lists of
// reference_tables.h; each table here has one row per entry of such a list,
// indexed by the same number, giving the code the sponsors and ADIF take
// today. Element 0 of every numbered table is unused.

#include <array>
#include <string_view>

#include "log/rules/reference_tables.h"

namespace korval {

/// A California county: its 1993 abbreviation, today's four-letter QSO-party
/// code and the official name (ADIF CNTY is "CA," then the name).
struct CountyCode {
  std::string_view logged;
  std::string_view party;
  std::string_view name;
};

/// A 1993 state or province entry: today's QSO-party code (empty for "CA",
/// which says "California" without naming a county), the ADIF STATE (empty
/// where the entry covers more than one ADIF subdivision) and the DXCC entity.
struct AreaCode {
  std::string_view logged;
  std::string_view party;
  std::string_view adifState;
  int dxcc = 0;
};

/// A 1993 Sweepstakes section and the ADIF ARRL_SECT valid for a QSO dated
/// in the 1990s (the 1993 code, except PQ, which ADIF spells QC).
struct SectionCode {
  std::string_view logged;
  std::string_view adif;
};

/// A 1993 section as the exports write it for a QSO of a given date. Four
/// 1993 codes are gone since: PQ and NWT were renamed (PQ is QC; NWT became
/// NT on 2003-11-01 and TER on 2023-01-01), ON and MAR were split (ON on
/// 2012-09-01 into ONE, ONN, ONS and GTA; MAR on 2023-01-01 into NB and NS),
/// so that no code of a later date can be told from the logged one.
struct DatedSection {
  /// The Cabrillo token: the logged code while it was valid, today's after a
  /// rename, the logged code after a split.
  std::string_view cabrillo;
  /// ADIF ARRL_SECT valid on the date; empty after a split.
  std::string_view adif;
  /// Set after a split: the date and what the code became.
  std::string_view splitOn;
  std::string_view splitInto;
};
/// The section 1..77 for a QSO dated yyyymmdd.
DatedSection sectionOnDate(int section, int yyyymmdd);

extern const std::array<CountyCode, kMultiplierCount + 1> kCountyCodes;
extern const std::array<AreaCode, kMultiplierCount + 1> kAreaCodes;
extern const std::array<SectionCode, kSectionCount + 1> kSectionCodes;

/// Today's ARRL sections (85).
extern const std::array<std::string_view, 85> kCurrentSections;

/// A band (bandIndex 1..8: 10, 15, 20, 40, 80, 160, 6, 2 m) in both
/// formats: the Cabrillo frequency (the band edge in kHz; 50 and 144 for the
/// VHF bands) and the ADIF BAND.
struct BandCode {
  std::string_view frequency;
  std::string_view adif;
};
extern const std::array<BandCode, 9> kBandCodes;

/// The DXCC entities the exports name.
constexpr int kDxccUsa = 291;
constexpr int kDxccCanada = 1;

/// Number 1..58 of a county given by its 1993 abbreviation or today's code
/// (exact, upper case); 0 when it is neither.
int countyNumber(std::string_view code);
/// Number 1..58 of a state or province given by its 1993 entry or today's
/// QSO-party code; 0 when it is neither. "CA" is entry 5.
int areaNumber(std::string_view code);
/// Number 1..77 of a 1993 section code; 0 when it is none.
int sectionNumberOf(std::string_view code);
/// True for a section of today's list.
bool isCurrentSection(std::string_view code);

}  // namespace korval
