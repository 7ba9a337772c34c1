#pragma once

// A tmux server of the test's own (a private socket) with one detached 80x25
// session, for end-to-end tests of the real terminal: keys go in with
// send-keys, the screen comes back with capture-pane. Every wait is bounded.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace korval::testing {

inline std::string quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

/// Runs a shell command and returns its standard output.
inline std::string run(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int result = pclose(pipe);
  if (status) *status = result;
  return output;
}

inline bool haveTmux() {
  int status = -1;
  run("tmux -V", &status);
  return status == 0;
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// One tmux server of our own with one 80x25 session running a script.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& script) {
    static int counter = 0;
    socket_ = "korval-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    tmux("new-session -d -x 80 -y 25 -s korval " + quote("sh -c " + quote(script)));
  }
  ~TmuxSession() { tmux("kill-server"); }

  std::string tmux(const std::string& arguments) const {
    return run("tmux -L " + socket_ + " -f /dev/null " + arguments);
  }
  void sendKeys(const std::string& keys) const { tmux("send-keys -t korval " + keys); }
  std::string capture(bool escapes = false) const {
    return tmux(std::string("capture-pane -p -N ") + (escapes ? "-e " : "") + "-t korval");
  }
  std::string row(int number) const {
    std::vector<std::string> lines = splitLines(capture());
    return number >= 1 && number <= static_cast<int>(lines.size()) ? lines[number - 1] : "";
  }

  /// Polls the screen until the condition holds, for at most a few seconds.
  bool waitFor(const std::function<bool(const std::string&)>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (condition(capture())) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  bool waitForText(const std::string& text) const {
    return waitFor(
        [&](const std::string& screen) { return screen.find(text) != std::string::npos; });
  }

  /// The process ids of the pane's shell's children.
  std::vector<int> paneChildren() const {
    const std::string pid = tmux("display-message -p -t korval '#{pane_pid}'");
    std::vector<int> children;
    std::ifstream in("/proc/" + std::to_string(std::atoi(pid.c_str())) + "/task/" +
                     std::to_string(std::atoi(pid.c_str())) + "/children");
    for (int child; in >> child;) children.push_back(child);
    return children;
  }

 private:
  std::string socket_;
};

}  // namespace korval::testing
