#pragma once

// Where a station profile says what the log it serves does not bear out:
// a CATEGORY-MODE or CATEGORY-BAND that the log's QSOs do not fit, or an
// EXCHANGE not in the contest's form. None of them stops an export (the
// header says what the operator wrote); each is worth a warning, since the
// sponsor classes the entry by the header.

#include <string>
#include <string_view>
#include <vector>

#include "log/export/station_profile.h"
#include "log/qso/context.h"

namespace korval {

struct ProfileMisfit {
  /// The profile file, or the option the value came from.
  std::string origin;
  /// 1-based line in the file; 0 for an option.
  int line = 0;
  bool fromOption = false;
  std::string_view rule;  // "profile-category" or "profile-exchange"
  std::string reason;

  /// "FILE:LINE: warning: reason", or "korval: --exchange=X: warning: reason".
  std::string text() const;
  /// "FILE:LINE" or "--exchange=X".
  std::string where() const;
};

/// CATEGORY-MODE and CATEGORY-BAND against the modes and bands of the
/// log's QSOs (dupes included; records with a band-mode code outside 1-16
/// are no QSO on any band). A log without QSOs fits any category.
std::vector<ProfileMisfit> categoryMisfits(const StationProfile& profile, const Context& context);

/// The EXCHANGE, when one is given, against the form the log's contest
/// sends (for a reader that does not need the exchange, such as the check).
std::vector<ProfileMisfit> exchangeMisfits(const StationProfile& profile,
                                           const ProfileLogFacts& facts);

}  // namespace korval
