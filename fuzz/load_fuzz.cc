// Loads any bytes as a log of each contest kind and runs the tally pass; the
// tallies must satisfy their invariants whatever the records hold.

#include <cstdint>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korval::hardening::runFuzzInput(data, size, "tallies", [](korval::Context& context) {
    return korval::hardening::checkTallies(context);
  });
}
