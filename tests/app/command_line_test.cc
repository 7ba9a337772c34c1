#include "app/command_line.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

TEST(CommandLine, NormalizesLeadingBlanksAndCase) {
  EXPECT_EQ(normalizeCommandLine("   93wpxcw"), "93WPXCW");
  EXPECT_EQ(normalizeCommandLine("d:\\logs\\x.kmr "), "D:\\LOGS\\X.KMR ");
  EXPECT_EQ(normalizeCommandLine("   "), "");
  EXPECT_EQ(joinArguments({"A", "B"}), "A B");
}

TEST(CommandLine, SplitsIntoPathAndIdentifier) {
  struct Case {
    const char* line;
    const char* path;
    const char* id;
  };
  const Case cases[] = {
      {"93WPXCW", "C:\\KMR\\", "93WPXCW"},
      {"D:\\LOGS\\93SSCW.KMR", "D:\\LOGS\\", "93SSCW"},
      {"A:LOG93", "A:\\", "LOG93"},
      {"C:\\LOGS\\", "C:\\LOGS\\", ""},
      // The extension is cut at the final name's last dot only.
      {"..\\LOGS\\93WPX", "..\\LOGS\\", "93WPX"},
      {"./LOGS/93WPXCW.KMR", "./LOGS/", "93WPXCW"},
      {"93WPX.OLD.KMR", "C:\\KMR\\", "93WPX.OLD"},
      {"/HOME/OP/93CQP.KMR", "/HOME/OP/", "93CQP"},
      {"LOGS.V2\\TEST", "LOGS.V2\\", "TEST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LogName name = splitCommandLine(c.line);
    EXPECT_EQ(name.logPath, c.path);
    EXPECT_EQ(name.logId, c.id);
  }
}

}  // namespace
}  // namespace korval
