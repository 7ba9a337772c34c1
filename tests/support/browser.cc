#include "tests/support/browser.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/external_tool.h"

namespace korval::testing {

Screenshot screenshotFile(const std::string& path, int width, int height) {
  Screenshot shot;
  std::vector<std::string> names;
  if (const char* chosen = std::getenv("KORVAL_CHROMIUM"); chosen && *chosen) {
    names.push_back(chosen);
  }
  names.insert(names.end(), {"chromium", "chromium-browser"});
  const std::optional<std::string> browser = findProgram(names);
  if (!browser) {
    shot.whyNot = "no chromium in PATH (Debian package chromium; .ci/run installs it)";
    return shot;
  }
  const std::string work = makeTempDirectory("korval-browser");
  if (work.empty()) {
    shot.whyNot = "no temporary directory for the browser's profile";
    return shot;
  }
  const std::string png = work + "/shot.png";
  std::vector<std::string> argv{
      *browser,
      "--headless",
      "--disable-gpu",
      "--hide-scrollbars",
      "--no-first-run",
      "--mute-audio",
      "--force-device-scale-factor=1",
      "--user-data-dir=" + work + "/profile",
      "--window-size=" + std::to_string(width) + "," + std::to_string(height),
      "--screenshot=" + png};
  // The sandbox refuses to run for root.
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.push_back("file://" + std::filesystem::absolute(path).string());

  const ToolRun run = runTool(argv, 90);
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  if (!run.started || (run.status != 0 && bytes.empty())) {
    shot.whyNot = "chromium did not start (status " + std::to_string(run.status) +
                  "): " + run.output.substr(0, 600);
    return shot;
  }
  std::string error;
  shot.image = decodePng(bytes, error);
  if (!shot.image) {
    shot.failed = true;
    shot.whyNot = "chromium ran but gave no usable screenshot: " + error;
  }
  return shot;
}

}  // namespace korval::testing
