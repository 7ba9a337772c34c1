// Loads any bytes as a log of each contest kind, then runs every generator's
// file-writing core into memory (the DX-Base file with all four deletion
// choices) and checks the fixed line widths the formats promise; then both
// exports, whose read-back must pass on every log whose records form lines,
// and the log check in both forms.

#include <cstdint>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korval::hardening::runFuzzInput(data, size, "outputs", [](korval::Context& context) {
    return korval::hardening::checkAllOutputs(context);
  });
}
