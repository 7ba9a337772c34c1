// Feeds any bytes to the three text readers of the exports: the station
// profile (then checked against a log of each contest), the Cabrillo reader
// (each QSO line then checked against each contest's layout) and the ADIF
// reader. The first byte chooses the reader. None may crash, hang or trip a
// sanitizer, and every fault must name a line inside the file.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "log/export/cabrillo_layout.h"
#include "log/export/station_profile.h"
#include "outputs/adif/adif_reader.h"
#include "outputs/cabrillo/cabrillo_reader.h"

namespace {

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "readers: %s\n", what);
    std::abort();
  }
}

int lineCount(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korval;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const int lines = lineCount(text);
  switch (data[0] % 3) {
    case 0: {
      for (Contest contest : {Contest::kQsoParty, Contest::kWpx, Contest::kSweepstakes}) {
        for (bool inCalifornia : {false, true}) {
          ProfileFaults faults;
          StationProfile profile = parseStationProfile("P.STN", text, faults);
          checkAgainstLog(profile, {contest, inCalifornia, data[0] % 10}, faults);
          for (const ProfileFault& f : faults) {
            require(f.line >= 0 && f.line <= lines, "profile fault outside the file");
            require(f.text().find('\n') == std::string::npos, "profile fault of two lines");
          }
          if (faults.empty()) {
            require(!profile.call().empty(), "profile without a call accepted");
            require(profile.decade() >= 1930, "decade before 1930");
          }
        }
      }
      break;
    }
    case 1: {
      LineFaults faults;
      const CabrilloFile file = readCabrillo(text, faults);
      for (const CabrilloQsoLine& qso : file.qsos) {
        for (QsoLineLayout layout : {QsoLineLayout(kWpxQsoLine), QsoLineLayout(kSweepstakesQsoLine),
                                     QsoLineLayout(kPartyQsoLine)}) {
          if (checkQsoLayout(qso, layout, faults)) {
            require(!qsoToken(qso, layout, QsoField::kCall).empty(), "checked line without a call");
          }
        }
      }
      for (const LineFault& f : faults) require(f.line >= 1 && f.line <= lines, "bad line");
      break;
    }
    default: {
      LineFaults faults;
      const AdifFile file = readAdif(text, faults);
      std::size_t characters = 0;
      for (const AdifRecord& record : file.records) {
        for (const AdifField& field : record.fields) characters += field.value.size();
      }
      require(characters <= text.size(), "more data than bytes");
      for (const LineFault& f : faults) require(f.line >= 1 && f.line <= lines, "bad line");
      break;
    }
  }
  return 0;
}
