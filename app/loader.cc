#include <memory>

#include "app/console_progress.h"
#include "app/shell.h"

namespace korval {
namespace {

// Runs one file operation on the log with the open-error handler armed: a
// failure is reported, and the operation is tried again for as long as the
// handler returns (it throws to start over or end).
template <typename Operation>
void guarded(Context& context, Console& console, Operation operation) {
  for (;;) {
    const FileError error = operation();
    if (error == FileError::kNone) return;
    openErrorHandler(context, console, error);
  }
}

// Opens the log for reading and closes it again: a missing file fails here.
void probe(Context& context, Console& console, FileSystem& files, const std::string& name) {
  guarded(context, console, [&] {
    std::unique_ptr<ReadableFile> file;
    return files.openForReading(name, file);
  });
}

std::unique_ptr<ReadableFile> open(Context& context, Console& console, FileSystem& files,
                                   const std::string& name) {
  std::unique_ptr<ReadableFile> file;
  guarded(context, console, [&] { return files.openForReading(name, file); });
  context.logHostPath = file->hostPath();
  return file;
}

// Reads bytes [offset, offset + count) or as many as the file has.
std::string readBytes(Context& context, Console& console, ReadableFile& file, std::uint64_t offset,
                      std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t got = 0;
  guarded(context, console, [&] {
    return file.read(offset, count, reinterpret_cast<std::uint8_t*>(bytes.data()), got);
  });
  bytes.resize(got);
  return bytes;
}

// A framed box in 0 on 7 over rows 10 to 14; waits for a key and ends the
// program.
[[noreturn]] void refuse(Console& console, std::string_view line1, std::string_view line2,
                         std::string_view line3) {
  console.drawBox(10, 2, 5, 78, kBlack, kLightGrey, BoxStyle::kAsterisk);
  console.setColor(kBlack, kLightGrey);
  auto padded = [](std::string_view text) {
    std::string line(text.substr(0, 76));
    line.resize(76, ' ');
    return line;
  };
  console.writeAt(11, 3, padded(line1));
  console.writeAt(12, 3, padded(line2));
  console.writeAt(13, 3, padded(line3));
  console.hideCursor();
  console.waitKey();
  throw ProgramEnd{1};
}

// The two-choice question for a QSO-party log that does not record where
// the station was. Returns false when the operator asks to start over.
bool askLocation(Context& context, Console& console) {
  console.setColor(kLightGrey, kBlack);
  console.writeAt(13, 5, std::string(72, ' '));
  console.writeAt(12, 20, "(Use TAB key to change, ENTER to select)");
  console.writeAt(11, 15, "Was KMR Station in Calif?:");
  console.setColor(kBlack, kLightGrey);
  console.writeAt(11, 43, "YES");
  console.hideCursor();
  console.setColor(kLightGrey, kBlack);
  console.writeAt(11, 49, "NO");
  for (;;) {
    const Key key = console.waitKey();
    if (key == kKeyF1) return false;
    if (key == kKeyEsc) throw ProgramEnd{0};
    if (key == kKeyTab) {
      context.inCalifornia = !context.inCalifornia;
      const bool yes = context.inCalifornia;
      console.setColor(yes ? kBlack : kLightGrey, yes ? kLightGrey : kBlack);
      console.writeAt(11, 43, "YES");
      console.setColor(yes ? kLightGrey : kBlack, yes ? kBlack : kLightGrey);
      console.writeAt(11, 49, "NO");
    } else if (key == kKeyEnter) {
      return true;
    } else {
      console.bell();
    }
  }
}

}  // namespace

void loadLog(Context& context, Console& console, FileSystem& files) {
  context.startOver = false;
  if (context.firstLoad) {
    context.tables.fill();
    context.firstLoad = false;
  }
  context.logHostPath.clear();
  const std::string name = context.logNameForFiles();

  probe(context, console, files, name);
  {
    std::unique_ptr<ReadableFile> file = open(context, console, files, name);
    const std::string header = readBytes(context, console, *file, 0, kRecordSize);
    context.headerBuffer = LogHeader{};
    for (std::size_t i = 0; i < header.size(); ++i) {
      context.headerBuffer.bytes[i] = static_cast<std::uint8_t>(header[i]);
    }
  }

  const HeaderInfo info = detectContest(context.headerBuffer);
  if (info.contest == Contest::kOldFormat) {
    refuse(console, "The chosen log file was produced with version 3.5 or earlier of KMR.",
           "It must be converted to current format. Press any key to exit,",
           "then load the log file into KMR ver 4.5 or later and convert it.");
  }
  applyHeader(context, info);
  if (info.contest == Contest::kQsoParty && info.location == StationLocation::kNotRecorded &&
      !askLocation(context, console)) {
    context.startOver = true;
    return;
  }

  console.setColor(kLightGrey, kBlack);
  console.clear();
  drawMainMenuScreen(console, context);
  console.writeAt(10, 29, "Contest:");
  console.writeAt(10, 38, context.isQsoParty ? "KMR" : context.isWpx ? "WPX" : "SS");
  if (!context.isQsoParty) {
    console.writeAt(11, 32, "Mode:");
    console.writeAt(11, 38, context.isCw ? "CW" : "PHONE");
  }

  probe(context, console, files, name);
  std::string bytes;
  {
    std::unique_ptr<ReadableFile> file = open(context, console, files, name);
    console.setColor(kLightGrey, kBlack);
    console.writeAt(22, 15, " Loading record #");
    std::uint64_t length = 0;
    guarded(context, console, [&] { return file->length(length); });
    const int records = recordCountForLength(length);
    if (records - 1 > kMaxQsoRecords) {
      refuse(console,
             "The log holds " + std::to_string(records - 1) +
                 " QSO records; KORVAL handles at most " + std::to_string(kMaxQsoRecords) + ".",
             "Nothing has been written. Press any key to exit.", "");
    }
    bytes.reserve(static_cast<std::size_t>(records) * kRecordSize);
    for (int k = 0; k < records; ++k) {
      bytes += readBytes(context, console, *file, static_cast<std::uint64_t>(k) * kRecordSize,
                         kRecordSize);
    }
  }
  storeRecords(context, bytes);
  if (const CapacityError error = checkCapacity(context); error != CapacityError::kNone) {
    refuse(console, capacityMessage(context, error),
           "Nothing has been written. Press any key to exit.", "");
  }
  ConsoleProgress progress(console);
  tallyPass(context, progress);
}

}  // namespace korval
