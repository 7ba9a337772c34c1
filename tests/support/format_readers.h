#pragma once

// The data files read back by real readers outside the program: Python's csv
// module and the jsonschema package, through tests/support/formats_check.py
// run by the distribution's Python.

#include <optional>
#include <string>
#include <vector>

namespace korval::testing {

using CsvRows = std::vector<std::vector<std::string>>;

/// The rows of a CSV file as Python's csv module reads them; nullopt with a
/// test failure when the file does not read, has a record not ended by
/// CR LF, or rows of different lengths.
std::optional<CsvRows> readCsvWithPython(const std::string& path);

/// The JSON file is valid against the schema file by the jsonschema package.
/// Skips when the package is not installed (python3-jsonschema).
void expectValidAgainstSchema(const std::string& schemaPath, const std::string& jsonPath);

}  // namespace korval::testing
