#pragma once

#include <string>
#include <string_view>

#include "log/contest_log.h"

namespace korval {

struct DxBaseOptions {
  bool deleteJapan = false;
  bool deleteUsa = false;
};

/// The ".SDF" import file: one 92-character line per QSO kept, in log order.
/// Reports a stage naming the file and each log entry as an item.
OutputFile buildDxBaseFile(const Context& context, const DxBaseOptions& options,
                           Progress& progress);

/// The prefix of a call sign (no leading or trailing blanks).
std::string callPrefix(std::string_view call);
/// True when a prefix counts as a USA station.
bool isUsaPrefix(std::string_view prefix);

}  // namespace korval
