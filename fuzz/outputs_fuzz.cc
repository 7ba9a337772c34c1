// Loads any bytes as a log of each contest kind, then runs every generator's
// file-writing core into memory (the DX-Base file with all four deletion
// choices) and checks the fixed line widths the formats promise.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const korval::hardening::FuzzLog log = korval::hardening::fuzzLog(data, size);
  korval::Context context;
  korval::SilentProgress progress;
  if (korval::loadFromBytes(context, log.bytes, log.inCalifornia, progress) !=
      korval::LoadOutcome::kLoaded)
    return 0;
  const std::string problem = korval::hardening::checkAllOutputs(context);
  if (!problem.empty()) {
    std::fprintf(stderr, "outputs: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
