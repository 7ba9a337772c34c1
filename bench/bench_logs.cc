/*
 * Makes full logs for the benchmarks in stages: text, binary bytes, then a file on disk or a
 * loaded context. The bytes, the path and the shared context sit in static maps keyed by contest
 * code, so only the first request for a code pays for the work. The maps take no lock, so calls
 * must come from one thread at a time. A refused conversion or load aborts the process.
 */
#include "bench/bench_logs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "log/qso/contest_log.h"
#include "tools/kmr_text.h"
#include "tools/sample_log.h"

namespace korval::bench {

std::string fullLogText(std::string_view contestCode) {
  return sampleLogText(contestCode, kMaxQsoRecords);
}

const std::string& fullLogBytes(std::string_view contestCode) {
  static std::map<std::string, std::string, std::less<>> made;
  auto found = made.find(contestCode);
  if (found == made.end()) {
    std::string binary;
    std::string error;
    if (!kmrTextToBinary(fullLogText(contestCode), binary, error)) std::abort();
    found = made.emplace(std::string(contestCode), std::move(binary)).first;
  }
  // Entries of a std::map do not move when others are added, so the reference stays valid while
  // further codes are made.
  return found->second;
}

const std::string& fullLogPath(std::string_view contestCode) {
  static std::map<std::string, std::string, std::less<>> written;
  auto found = written.find(contestCode);
  if (found == written.end()) {
    std::string name = "korval_bench_" + std::string(contestCode) + ".KMR";
    // The code may hold a blank: "SS CW" gives korval_bench_SS_CW.KMR.
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    const std::string& bytes = fullLogBytes(contestCode);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
    found = written.emplace(std::string(contestCode), path).first;
  }
  return found->second;
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // The stream is opened at its end, so its position is the file size; the seek back must come
  // before the read.
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

Context loadedLog(std::string_view contestCode) {
  Context context;
  // Only names the log; its bytes are handed over from memory below.
  context.logPath = "C:\\KMR\\";
  context.logId = "BENCH";
  SilentProgress progress;
  if (loadFromBytes(context, fullLogBytes(contestCode), std::nullopt, progress) !=
      LoadOutcome::kLoaded) {
    std::abort();
  }
  return context;
}

const Context& sharedLoadedLog(std::string_view contestCode) {
  static std::map<std::string, Context, std::less<>> loaded;
  auto found = loaded.find(contestCode);
  if (found == loaded.end()) {
    found = loaded.emplace(std::string(contestCode), loadedLog(contestCode)).first;
  }
  return found->second;
}

}  // namespace korval::bench
