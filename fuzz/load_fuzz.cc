// Loads any bytes as a log of each contest kind and runs the tally pass; the
// tallies must satisfy their invariants whatever the records hold.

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
  const std::string problem = korval::hardening::checkTallies(context);
  if (!problem.empty()) {
    std::fprintf(stderr, "tallies: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
