/*
 * Hands written files to a Python script and turns its exit status and output into test results.
 * Both checks start their programs through runTool, so a timeout arrives as status -1 and fails
 * like any other nonzero status.
 */
#include "tests/support/format_readers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/external_tool.h"

namespace korval::testing {
namespace {

std::string checker() { return std::string(KORVAL_SOURCE_DIR) + "/tests/support/formats_check.py"; }

}  // namespace

std::optional<CsvRows> readCsvWithPython(const std::string& path) {
  const ToolRun run = runTool({systemPython(), checker(), "csv-rows", path});
  if (!run.started) {
    ADD_FAILURE() << "cannot run " << systemPython();
    return std::nullopt;
  }
  if (run.status != 0) {
    ADD_FAILURE() << "Python's csv module does not read " << path << ":\n" << run.output;
    return std::nullopt;
  }
  // With exceptions off, bad JSON gives a discarded value that is not an array. Standard error
  // shares this output, so a stray warning also ends up here.
  const nlohmann::json rows = nlohmann::json::parse(run.output, nullptr, false);
  if (!rows.is_array()) {
    ADD_FAILURE() << "unexpected reader output: " << run.output;
    return std::nullopt;
  }
  return rows.get<CsvRows>();
}

void expectValidAgainstSchema(const std::string& schemaPath, const std::string& jsonPath) {
  // Probing the import first separates a missing package, which skips, from an invalid file, which
  // fails.
  const ToolRun probe = runTool({systemPython(), "-c", "import jsonschema"});
  if (probe.status != 0) {
    GTEST_SKIP() << "no jsonschema for " << systemPython()
                 << " (Debian package python3-jsonschema; .ci/run installs it)";
  }
  const ToolRun run = runTool({systemPython(), checker(), "validate", schemaPath, jsonPath});
  EXPECT_EQ(run.status, 0) << jsonPath << " is not valid against " << schemaPath << ":\n"
                           << run.output;
}

}  // namespace korval::testing
