#pragma once

// Shared by the tests of the dupe sheets, the ASCII log and the DX-Base
// file: the golden cases of tests/golden/<case>/,
// each a log in text form (log.txt) and the expected files, named
// "expected" + extension (expected.20C, expected.ASC, expected-deleted.SDF).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "log/qso/contest_log.h"
#include "support/fixture.h"
#include "support/recording_progress.h"

namespace korval::testing {

/// The golden cases, each with the logId its expected DX-Base comment names.
struct GoldenCase {
  const char* name;
  const char* logId;
};

inline constexpr GoldenCase kGoldenCases[] = {
    {"party_in_california", "93CQPIN"},
    {"party_outside_california", "93CQPOS"},
    {"wpx_cw", "93WPXCW"},
    {"wpx_phone", "93WPXSSB"},
    {"sweepstakes", "93SSCW"},
};

inline std::filesystem::path goldenDir(const std::string& name) {
  return std::filesystem::path(KORVAL_TESTS_DIR) / "golden" / name;
}

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The case's log, loaded the way batch mode loads it, with its logId set.
inline Context loadGoldenCase(const GoldenCase& golden) {
  Context context = loadFixture(readBytes(goldenDir(golden.name) / "log.txt"));
  context.logPath = "C:\\KMR\\";
  context.logId = golden.logId;
  return context;
}

/// The expected files of a case whose names begin with stem, by extension
/// (the rest of the name, dot included).
inline std::map<std::string, std::string> expectedFiles(const std::string& name,
                                                        const std::string& stem = "expected") {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(goldenDir(name))) {
    const std::string fileName = entry.path().filename().string();
    if (fileName.rfind(stem + ".", 0) == 0)
      files[fileName.substr(stem.size())] = readBytes(entry.path());
  }
  return files;
}

}  // namespace korval::testing
