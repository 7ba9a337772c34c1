#pragma once

#include <string>
#include <string_view>

#include "log/call_prefix.h"
#include "log/contest_log.h"

namespace korval {

struct DxBaseOptions {
  bool deleteJapan = false;
  bool deleteUsa = false;
};

/// The ".SDF" import file: one 92-character line per QSO kept, in log order.
/// Shows its progress lines on rows 22 and 23.
OutputFile buildDxBaseFile(const Context& context, const DxBaseOptions& options,
                           Progress& progress);

}  // namespace korval
