#pragma once

#include <string>
#include <vector>

namespace korval {

/// One generated file: its extension (with the dot, e.g. ".ASC") and its
/// complete contents. Generators build the bytes; the caller writes them
/// through the file layer, so the menu and batch mode write identical files.
struct OutputFile {
  std::string extension;
  std::string bytes;
};

using OutputFiles = std::vector<OutputFile>;

}  // namespace korval
