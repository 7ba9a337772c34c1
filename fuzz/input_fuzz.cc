// Feeds any bytes to the readers of what today's loggers and the station
// files hold: the country file (then a lookup of calls made of its bytes),
// MASTER.SCP, a Cabrillo log and an ADIF log, each read as every contest.
// The first byte chooses the reader. None may crash, hang or trip a
// sanitizer; every fault names a line inside the file, and every QSO read
// is within its fields' ranges.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "log/format/log_format.h"
#include "log/input/log_input.h"
#include "log/stations/check_partial.h"
#include "log/stations/country_file.h"
#include "log/stations/wpx_points.h"

namespace {

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "input: %s\n", what);
    std::abort();
  }
}

int lineCount(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void checkFaults(const korval::LineFaults& faults, int lines) {
  for (const korval::LineFault& f : faults) {
    require(f.line >= 0 && f.line <= lines, "fault outside the file");
    require(!f.reason.empty(), "fault without a reason");
  }
}

void checkLog(const korval::InputLog& log, int lines) {
  checkFaults(log.faults, lines);
  for (const korval::InputQso& q : log.qsos) {
    require(q.line >= 1 && q.line <= lines, "QSO outside the file");
    require(q.band >= 1 && q.band <= 8, "band out of range");
    require(q.time >= 0 && q.time <= 2359 && q.time % 100 < 60, "time out of range");
    require(korval::isValidDate(q.date), "date that does not exist");
    require(!q.call.empty() && q.call.size() <= korval::kLongestCall, "call empty or too long");
    require(q.sentSerial >= 0 && q.rcvdSerial >= 0, "negative serial");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korval;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const int lines = lineCount(text);
  const std::optional<LogContest> contests[] = {
      std::nullopt,
      LogContest{Contest::kWpx, ContestMode::kCw},
      LogContest{Contest::kWpx, ContestMode::kPhone},
      LogContest{Contest::kSweepstakes, ContestMode::kCw},
      LogContest{Contest::kSweepstakes, ContestMode::kPhone},
      LogContest{Contest::kQsoParty, ContestMode::kBoth},
  };
  switch (data[0] % 4) {
    case 0: {
      LineFaults faults;
      const CountryFile cty = CountryFile::read(text, faults);
      checkFaults(faults, lines);
      // Calls made of the bytes themselves, a few characters at a time.
      std::optional<CallCountry> previous;
      for (std::size_t at = 0; at < text.size() && at < 4096; at += 7) {
        const auto match = cty.countryOf(text.substr(at, 9));
        if (match) {
          require(match->country >= 0 &&
                      static_cast<std::size_t>(match->country) < cty.countries().size(),
                  "country index out of range");
          if (previous) {
            const int points =
                wpxQsoPoints(*previous, *match, 1 + static_cast<int>(at % 8), at % 2 == 0);
            require(points >= 0 && points <= 6, "points out of range");
          }
          previous = match;
        }
      }
      break;
    }
    case 1: {
      LineFaults faults;
      const CheckPartialList list = CheckPartialList::read(text, faults);
      checkFaults(faults, lines);
      require(list.size() <= static_cast<std::size_t>(lines), "more calls than lines");
      break;
    }
    case 2:
      for (const auto& contest : contests) checkLog(readCabrilloLog(text, contest), lines);
      break;
    default:
      for (const auto& contest : contests) checkLog(readAdifLog(text, contest), lines);
      break;
  }
  return 0;
}
