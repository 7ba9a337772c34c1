// Many logs at once within a low limit of open files: no log is lost to
// "too many open files"; the run says once that it works on fewer logs at a
// time than --jobs asked for.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "hardening/hardening_support.h"

namespace korval::hardening {
namespace {

namespace fs = std::filesystem;

TEST(OpenFiles, JobsAreBoundedByTheOpenFileLimit) {
  ASSERT_TRUE(haveKorvalBinary()) << korvalBinary() << " missing: build the korval target";
  ScratchDirectory scratch;
  const std::string log = readFile(fs::path(KORVAL_SOURCE_DIR) / "samples" / "93WPXCW.KMR");
  constexpr int kLogs = 48;
  writeFile(scratch.path() / "ME.STN",
            "CALLSIGN: W6XYZ\nCATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-POWER: LOW\n");
  std::vector<std::string> words{korvalBinary(), "--batch", "--jobs=64", "--outputs=all",
                                 "--station=" + (scratch.path() / "ME.STN").string()};
  for (int i = 0; i < kLogs; ++i) {
    const std::string name = "L" + std::to_string(i) + ".KMR";
    writeFile(scratch.path() / name, log);
    words.push_back((scratch.path() / name).string());
  }
  struct Row {
    rlim_t soft;
    rlim_t hard;
    const char* message;
  };
  // The soft limit is raised to the hard one first; only a low hard limit
  // bounds the run.
  const Row rows[] = {
      {256, 256,
       "korval: --jobs=64: 3 logs at a time, as many as the limit of 256 open files "
       "allows\n"},
      {256, 4096, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("limits " + std::to_string(row.soft) + "/" + std::to_string(row.hard));
    const fs::path errorsPath = scratch.path() / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const struct rlimit limit { row.soft, row.hard };
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(125);
      if (std::freopen(errorsPath.c_str(), "w", stderr) == nullptr) ::_exit(126);
      if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    struct rlimit own {};
    ::getrlimit(RLIMIT_NOFILE, &own);
    if (own.rlim_max < row.hard) GTEST_SKIP() << "the hard limit here is below " << row.hard;
    EXPECT_EQ(waitStatus(pid), 0);
    EXPECT_EQ(readFile(errorsPath), row.message);
    for (int i = 0; i < kLogs; ++i) {
      EXPECT_TRUE(fs::exists(scratch.path() / ("L" + std::to_string(i) + ".LOG"))) << i;
    }
  }
}

}  // namespace
}  // namespace korval::hardening
