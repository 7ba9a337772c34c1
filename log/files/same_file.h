#pragma once

// Whether an output would land on the file it was made from: the output's
// name, resolved in its directory as a commit resolves it (the exact name,
// or an existing file of the same name in another case), and the log, each
// after symlinks, are the same file (device and inode).

#include <string>

#include "log/files/file_system.h"

namespace korval {

/// True when writing file would replace the file at sourceHostPath. A file
/// without a directory is compared by its name as a host path. False when
/// either cannot be looked at (nothing there to replace).
bool wouldReplaceFile(const FileToWrite& file, const std::string& sourceHostPath);

/// The message of such an output.
inline constexpr char kWouldReplaceLog[] = "would replace the log it was made from";

}  // namespace korval
