#pragma once

// The station profile form of the extras screen: the fields the Cabrillo and
// ADIF files need that LOGID.STN does not give (the own call, the year, the
// sent exchange, and the category fields with their defaults), one field a
// row in the field editor, with the allowed values shown on row 23.

#include <optional>
#include <string>

#include "console/console.h"
#include "log/export/station_profile.h"
#include "log/files/file_system.h"
#include "log/qso/context.h"

namespace korval {

/// The text of a station profile file and whether there was one.
struct ProfileText {
  std::string text;
  bool exists = false;
};

/// A profile completed in the form: the file's text with the fields set, and
/// the profile read from that text and checked against the log.
struct CompletedProfile {
  std::string text;
  StationProfile profile;
};

/// Shows the form over the whole screen, each field filled with what the
/// file gives or its default. Enter, Tab and arrow down go to the next field,
/// Shift-Tab and arrow up to the one before (Tab and arrow down stay on the
/// last field); Enter on the last field or F10 ends the form. A value the profile refuses puts its
/// reason on row 23 and the cursor back in its field. Returns nothing when the operator leaves with
/// Esc or F1. overrides are the command line's fields: they fill their fields in place of the
/// file's values.
std::optional<CompletedProfile> runProfileForm(Console& console, const Context& context,
                                               const std::string& fileName,
                                               const ProfileText& original,
                                               const ProfileOverrides& overrides = {});

}  // namespace korval
