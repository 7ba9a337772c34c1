// Loads any bytes as a log of each contest kind, checks its tallies, then
// runs one output chosen by the input's last byte, which the log does not
// hold: a generator's file-writing core into memory (the DX-Base file with
// one of its four deletion choices) with the fixed line widths its format
// promises, both exports (whose read-back must pass on every log whose
// records form lines), or the log check in both forms. One output an input
// keeps each run short, so that the target reaches the executions the other
// targets do; the mutations of the last byte reach every output.

#include <cstdint>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t choice = data[size - 1];
  return korval::hardening::runFuzzInput(
      data, size - 1, "outputs", [choice](korval::Context& context) {
        return korval::hardening::checkOneOutput(context, choice);
      });
}
