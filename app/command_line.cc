#include "app/command_line.h"

namespace korval {

std::string normalizeCommandLine(std::string_view tail) {
  std::size_t start = tail.find_first_not_of(' ');
  std::string line =
      start == std::string_view::npos ? std::string() : std::string(tail.substr(start));
  for (char& c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return line;
}

std::string joinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

LogName splitCommandLine(std::string_view commandLine) {
  std::string text(commandLine);
  const std::size_t separator = text.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  // Drop the extension of the final name only: a "." in a directory name
  // (..\LOGS\93WPX, ./logs/93wpx) is part of the path.
  const std::size_t dot = text.rfind('.');
  if (dot != std::string::npos && dot >= nameStart &&
      text.find_first_not_of('.', nameStart) != std::string::npos) {
    text.erase(dot);
  }
  if (separator == std::string::npos) return {std::string(kDefaultLogPath), text};
  LogName name{text.substr(0, separator + 1), text.substr(separator + 1)};
  if (text[separator] == ':') name.logPath += '\\';
  return name;
}

std::string typedLogFileName(std::string_view tail) {
  const std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const std::string text(tail.substr(start));
  const LogName name = splitCommandLine(text);
  const std::size_t separator = text.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = text.rfind('.');
  std::string extension = ".KMR";
  if (dot != std::string::npos && dot >= nameStart && text.size() - dot == 4) {
    const std::string typed = text.substr(dot);
    if (normalizeCommandLine(typed) == ".KMR") extension = typed;
  }
  return name.logPath + name.logId + extension;
}

}  // namespace korval
