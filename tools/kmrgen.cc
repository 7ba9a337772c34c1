// kmrgen: turns the text form of a KMR log into the log file and back.
//
//   kmrgen encode IN.txt OUT.KMR   writes the binary log
//   kmrgen decode IN.KMR           prints the text form
//   kmrgen sample CODE QSOS VARIANT OUT.KMR
//                                  writes a made-up log of that contest
//   kmrgen samples QSOS COUNT DIR  writes COUNT made-up logs DIR/L0001.KMR ...,
//                                  the contests taken in turn
//   kmrgen cabrillo CODE QSOS OUT.LOG
//                                  writes a large Cabrillo log of today (CODE
//                                  WPXCW or "SS CW", up to 20000 QSOs)
//   kmrgen contest ID LOGS QSOS DIR [faults] [cabrillo|adif|mixed]
//                                  writes a simulated contest (ID wpx-cw,
//                                  wpx-phone, ss-cw, ss-phone or qso-party):
//                                  DIR/L0001.KMR and L0001.STN ..., with a few
//                                  busted calls, exchanges, dropped QSOs and
//                                  dupes in each log and one slow clock when
//                                  "faults" is given; as Cabrillo files
//                                  (L0001.LOG), ADIF files (L0001.ADI) or the
//                                  three formats in turn when asked

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "tools/kmr_text.h"
#include "tools/sample_log.h"
#include "tools/simulated_contest.h"

namespace {

// Returns the exit status for a wrong command line, 2, so that callers can write return usage().
// Failures while doing the work give 1.
int usage() {
  std::cerr << "usage: kmrgen encode IN.txt OUT.KMR\n"
               "       kmrgen decode IN.KMR\n"
               "       kmrgen sample CODE QSOS VARIANT OUT.KMR\n"
               "       kmrgen samples QSOS COUNT DIR\n"
               "       kmrgen cabrillo CODE QSOS OUT.LOG\n"
               "       kmrgen contest ID LOGS QSOS DIR [faults] [cabrillo|adif|mixed]\n";
  return 2;
}

bool readFile(const std::string& name, std::string& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Reports its own failure, so callers only have to pass on the exit status. An existing file is
// emptied on opening.
bool writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a write that fails only then, as on a full disk, still
  // shows in the test below.
  out.close();
  if (!out) std::cerr << "kmrgen: cannot write " << name << "\n";
  return static_cast<bool>(out);
}

// A whole number from 0 to limit, or -1.
long long number(const std::string& text, long long limit) {
  // Signs and blanks are refused along with letters, which leaves -1 free to mean an error.
  // Eighteen digits always fit a long long, so stoll cannot throw for a number too large.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const long long value = std::stoll(text);
  return value <= limit ? value : -1;
}

// The sample is made as text and goes through the same conversion as encode, so the field checks
// there apply to it too.
int writeSample(const std::string& code, int qsos, unsigned long long variant,
                const std::string& name) {
  std::string binary;
  std::string error;
  if (!korval::kmrTextToBinary(korval::sampleLogText(code, qsos, variant), binary, error)) {
    std::cerr << "kmrgen: " << error << "\n";
    return 1;
  }
  return writeFile(name, binary) ? 0 : 1;
}

// The order matters: for kMixed, writeContest casts the log's index modulo 3 to this type, so the
// three real formats must keep the values 0 to 2 and kMixed must stay outside them.
enum class LogFormat { kKmr, kCabrillo, kAdif, kMixed };

int writeContest(const std::string& id, int logs, int qsos, const std::string& dir, bool faults,
                 LogFormat format) {
  using korval::Contest;
  using korval::ContestMode;
  const struct {
    const char* id;
    Contest contest;
    ContestMode mode;
  } kContests[] = {{"wpx-cw", Contest::kWpx, ContestMode::kCw},
                   {"wpx-phone", Contest::kWpx, ContestMode::kPhone},
                   {"ss-cw", Contest::kSweepstakes, ContestMode::kCw},
                   {"ss-phone", Contest::kSweepstakes, ContestMode::kPhone},
                   {"qso-party", Contest::kQsoParty, ContestMode::kBoth}};
  // Stays null when no table entry matches id, and that is how an unknown contest is told. It
  // holds an address, so the rules that rulesFor refers to must outlive the loop.
  const korval::ContestRules* known = nullptr;
  for (const auto& c : kContests) {
    if (id == c.id) known = &korval::rulesFor(c.contest, c.mode);
  }
  if (known == nullptr || logs < 1) return usage();
  korval::SimulatedContest contest(korval::contestOfSize(*known, logs, qsos));
  // The faults go in before logs() is called below, so that the list written out is taken from the
  // altered contest. Each log gets one of each kind, but only the first gets the slow clock; index
  // 0 exists because logs below 1 were turned away above.
  if (faults) {
    for (int l = 0; l < logs; ++l) {
      contest.bustCall(l);
      contest.bustExchange(l);
      contest.dropOtherSide(l);
      contest.addDupe(l);
    }
    contest.slowClock(0, 7);
  }
  const std::vector<korval::CrossLog> all = contest.logs();
  for (std::size_t l = 0; l < all.size(); ++l) {
    char name[32];
    // File numbers start at 1 and have at least four digits: index 0 gives L0001, and index 9999
    // gives L10000.
    std::snprintf(name, sizeof name, "L%04zu", l + 1);
    // Mixed output runs L0001.KMR, L0002.LOG, L0003.ADI, then L0004.KMR again.
    const LogFormat form = format == LogFormat::kMixed ? static_cast<LogFormat>(l % 3) : format;
    if (form == LogFormat::kCabrillo || form == LogFormat::kAdif) {
      const bool cabrillo = form == LogFormat::kCabrillo;
      if (!writeFile(dir + "/" + name + (cabrillo ? ".LOG" : ".ADI"),
                     cabrillo ? korval::simulatedCabrilloText(all[l])
                              : korval::simulatedAdifText(all[l]))) {
        return 1;
      }
      // The station profile below is written only beside a KMR file, so the other two formats are
      // finished here.
      continue;
    }
    std::string binary;
    std::string error;
    if (!korval::kmrTextToBinary(korval::simulatedKmrText(all[l]), binary, error)) {
      std::cerr << "kmrgen: " << name << ": " << error << "\n";
      return 1;
    }
    // The profile is not tried once the log itself has failed. Files of earlier logs stay in the
    // directory when a later one fails.
    if (!writeFile(dir + "/" + name + ".KMR", binary) ||
        !writeFile(dir + "/" + name + ".STN", korval::simulatedProfileText(all[l]))) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

// Each command is matched together with its argument count, so a known command with too few or too
// many arguments falls through to the usage text at the end.
int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "encode" && argc == 4) {
    std::string text;
    if (!readFile(argv[2], text)) {
      std::cerr << "kmrgen: cannot read " << argv[2] << "\n";
      return 1;
    }
    std::string binary;
    std::string error;
    // The whole text is converted before the output is opened, so a malformed line leaves an
    // existing OUT.KMR as it was.
    if (!korval::kmrTextToBinary(text, binary, error)) {
      std::cerr << "kmrgen: " << argv[2] << ": " << error << "\n";
      return 1;
    }
    return writeFile(argv[3], binary) ? 0 : 1;
  }
  if (command == "sample" && argc == 6) {
    // number gives -1 for malformed and too large values alike, so the test for a negative covers
    // both. The limits also keep the later casts to int in range.
    const long long qsos = number(argv[3], 2400);
    const long long variant = number(argv[4], 1000000000);
    if (!korval::isSampleContestCode(argv[2]) || qsos < 0 || variant < 0) return usage();
    return writeSample(argv[2], static_cast<int>(qsos), static_cast<unsigned long long>(variant),
                       argv[5]);
  }
  if (command == "samples" && argc == 5) {
    constexpr std::array<const char*, 6> kCodes = {"WPXCW", "WPXPH", "KMRIN",
                                                   "KMROS", "SS CW", "SS PH"};
    const long long qsos = number(argv[2], 2400);
    const long long count = number(argv[3], 9999);
    if (qsos < 0 || count < 0) return usage();
    // k serves as file number, variant and contest choice. As it starts at 1, L0001.KMR is a WPXPH
    // log and L0006.KMR the first WPXCW one. A COUNT of 0 writes nothing and still succeeds.
    for (long long k = 1; k <= count; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "L%04lld.KMR", k);
      const char* code = kCodes[static_cast<std::size_t>(k) % kCodes.size()];
      if (writeSample(code, static_cast<int>(qsos), static_cast<unsigned long long>(k),
                      std::string(argv[4]) + "/" + name) != 0)
        return 1;
    }
    return 0;
  }
  if (command == "cabrillo" && argc == 5) {
    const long long qsos = number(argv[3], 20000);
    if (qsos < 0) return usage();
    const std::string text = korval::sampleCabrilloText(argv[2], static_cast<int>(qsos));
    // An empty text counts as a wrong command line, so no file is created for it.
    if (text.empty()) return usage();
    return writeFile(argv[4], text) ? 0 : 1;
  }
  if (command == "decode" && argc == 3) {
    std::string binary;
    if (!readFile(argv[2], binary)) {
      std::cerr << "kmrgen: cannot read " << argv[2] << "\n";
      return 1;
    }
    std::cout << korval::kmrBinaryToText(binary);
    return std::cout ? 0 : 1;
  }
  // Six arguments are the required ones; up to two option words may follow, in either order.
  if (command == "contest" && argc >= 6 && argc <= 8) {
    const long long logs = number(argv[3], 100000);
    const long long qsos = number(argv[4], 2400);
    if (logs < 1 || qsos < 0) return usage();
    bool faults = false;
    // Left empty until a format word is seen, so a second one can be told from the first and
    // refused, as a repeated "faults" is. With no word at all the logs are KMR files.
    std::optional<LogFormat> format;
    for (int i = 6; i < argc; ++i) {
      const std::string word = argv[i];
      if (word == "faults" && !faults) {
        faults = true;
      } else if (!format && (word == "cabrillo" || word == "adif" || word == "mixed")) {
        format = word == "cabrillo" ? LogFormat::kCabrillo
                 : word == "adif"   ? LogFormat::kAdif
                                    : LogFormat::kMixed;
      } else {
        return usage();
      }
    }
    // The contest ID has not been checked yet; writeContest looks it up and shows the usage text
    // if it is unknown.
    return writeContest(argv[2], static_cast<int>(logs), static_cast<int>(qsos), argv[5], faults,
                        format.value_or(LogFormat::kKmr));
  }
  return usage();
}
