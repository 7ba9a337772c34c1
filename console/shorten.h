#pragma once

// Shortening a display text that holds a file name so that it fits the
// columns left for it: the screens show host paths that can be far longer
// than the 80 columns of a row.

#include <string>
#include <string_view>

namespace korval {

/// The text as it is when it has at most width characters; otherwise a text
/// of at most width characters with its middle replaced by "...". When the
/// text holds a file name (it has a '\' or '/'), what precedes the name (a
/// label such as "Log File ID: "), the name's start (the drive or first
/// directory: "C:\", "/home/", "./") and its end (the last directory and the
/// file name, or the file name alone, and whatever follows them) are kept
/// as far as they fit:
///   C:\KMR\A\B\C\93WPXCW.KMR  ->  C:\...\C\93WPXCW.KMR
/// A width of 3 or less keeps the text's first width characters.
std::string shortenToWidth(std::string_view text, std::size_t width);

}  // namespace korval
