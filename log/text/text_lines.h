#pragma once

#include <cstddef>
#include <string_view>

namespace korval {

/// Reads a text line by line: a line ends at LF, and a CR before the LF is
/// not part of it. A last line without LF is a line too.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}

  /// The next line; false at the end of the text.
  bool next(std::string_view& line) {
    if (start_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', start_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(start_, end - start_);
    start_ = end + 1;
    ++number_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }
  /// The number of the line next gave last, counted from 1.
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  int number_ = 0;
};

}  // namespace korval
