/*
 * Finds and runs outside programs for the tests and writes the files they work on. A run starts
 * the program in a process group of its own with both output streams on one pipe, reads that pipe
 * until every writer has closed it or the deadline passes, then reaps the program and kills what
 * is left of the group. A program that cannot be found or started comes back as a value, while a
 * failed file write fails the test itself.
 */
#include "tests/support/external_tool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace korval::testing {

ToolRun runTool(const std::vector<std::string>& argv, int timeoutSeconds) {
  ToolRun run;
  if (argv.empty()) return run;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return run;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  // Both streams must be duplicated from the write end before that descriptor is closed. Standard
  // input becomes /dev/null, so a program that asks for input gets end of file instead of waiting.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so that a browser's helper processes end with it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, argv[0].c_str(), &actions, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent's own write end has to go, or read would never report end of file after the program
  // exits.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return run;
  }

  // One deadline covers the whole run, however often output arrives; a poll that times out loops
  // back to this check.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd reader{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&reader, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeEnds[0]);
  if (timedOut) {
    // A negative pid addresses the group, whose id equals the child's because setpgroup was given
    // 0.
    kill(-child, SIGKILL);
    run.output += "\n(ended after " + std::to_string(timeoutSeconds) + " s)";
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The program may have left helpers in its group behind.
  kill(-child, SIGKILL);
  // POSIX lets a failed exec surface as exit status 127 of the child, so 127 without output counts
  // as not started.
  run.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && run.output.empty());
  run.status = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::optional<std::string> findProgram(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  const std::string directories = path ? path : "/usr/bin:/bin";
  // Name order outranks PATH order: a later name is tried only after the earlier ones failed in
  // every directory.
  for (const std::string& name : names) {
    if (name.find('/') != std::string::npos) {
      if (access(name.c_str(), X_OK) == 0) return name;
      continue;
    }
    std::size_t start = 0;
    while (start <= directories.size()) {
      std::size_t end = directories.find(':', start);
      if (end == std::string::npos) end = directories.size();
      const std::string candidate = directories.substr(start, end - start) + "/" + name;
      struct stat info {};
      // Directories can pass the execute check too, hence the regular-file test; end > start skips
      // empty PATH entries.
      if (end > start && stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
      start = end + 1;
    }
  }
  return std::nullopt;
}

std::string systemPython() {
  if (access("/usr/bin/python3", X_OK) == 0) return "/usr/bin/python3";
  return "python3";
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still shows in the stream state checked
  // next.
  out.close();
  ASSERT_TRUE(out) << "cannot write " << path;
}

std::string makeTempDirectory(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace korval::testing
