#pragma once

#include <string>
#include <string_view>

#include "log/qso/contest_log.h"
#include "log/rules/call_prefix.h"

namespace korval {

struct DxBaseOptions {
  bool deleteJapan = false;
  bool deleteUsa = false;
};

/// The ".SDF" import file: one 92-character line per QSO kept, in log order.
/// Reports a stage naming the file and each log entry as an item.
OutputFile buildDxBaseFile(const Context& context, const DxBaseOptions& options,
                           Progress& progress);

}  // namespace korval
