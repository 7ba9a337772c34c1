#include "console/shorten.h"

namespace korval {

namespace {

constexpr std::string_view kSeparators = "\\/";
constexpr std::string_view kDots = "...";
/// The least of a name's end worth keeping after its head: a DOS file name
/// with its extension and separator.
constexpr std::size_t kShortestEnd = 13;

/// Keeps front characters of the start and the rest of width from the end.
std::string cutMiddle(std::string_view text, std::size_t front, std::size_t width) {
  const std::size_t back = width - kDots.size() - front;
  std::string out(text.substr(0, front));
  out += kDots;
  out += text.substr(text.size() - back);
  return out;
}

}  // namespace

std::string shortenToWidth(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width <= kDots.size()) return std::string(text.substr(0, width));
  const std::size_t room = width - kDots.size();

  const std::size_t firstSeparator = text.find_first_of(kSeparators);
  if (firstSeparator != std::string_view::npos) {
    // The name begins after the last blank before its first separator; its
    // head runs through the first separator that follows a non-empty
    // component ("C:\", "/home/", "./").
    const std::size_t blank = text.rfind(' ', firstSeparator);
    std::size_t position = blank == std::string_view::npos ? 0 : blank + 1;
    while (position < firstSeparator && (text[position] == '\'' || text[position] == '"'))
      ++position;
    std::size_t headEnd = std::string_view::npos;
    for (;;) {
      const std::size_t separator = text.find_first_of(kSeparators, position);
      if (separator == std::string_view::npos) break;
      if (separator > position) {
        headEnd = separator + 1;
        break;
      }
      position = separator + 1;
    }
    const std::size_t lastSeparator = text.find_last_of(kSeparators);
    if (headEnd != std::string_view::npos) {
      // The tail is the last directory and the file name when they fit, else
      // the file name alone, each with the separator before it.
      const std::size_t previous = lastSeparator > 0
                                       ? text.find_last_of(kSeparators, lastSeparator - 1)
                                       : std::string_view::npos;
      for (const std::size_t tailStart : {previous, lastSeparator}) {
        if (tailStart == std::string_view::npos || tailStart < headEnd) continue;
        if (headEnd + (text.size() - tailStart) > room) continue;
        std::string out(text.substr(0, headEnd));
        out += kDots;
        out += text.substr(tailStart);
        return out;
      }
      // A file name too long for the row: keep the head and as much of the
      // end as there is room for, as long as that is a useful part of it.
      if (headEnd + kShortestEnd <= room) return cutMiddle(text, headEnd, width);
    }
  }
  return cutMiddle(text, room / 2, width);
}

}  // namespace korval
