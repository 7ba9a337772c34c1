#include "log/qso/context.h"

#include "log/text/plain_text.h"

namespace korval {

Context::Context() : logStore(kMaxQsoRecords + 1) {
  // Start values of a run: every count and sum is zero (the members' own
  // initialisers), the log day starts at 1 and every worked flag is "N".
  tallies.wpxPrefixes.assign(kMaxWpxPrefixes + 1, std::string());
  tallies.dayNumber = 1;
  tables.multiplierWorked.fill('N');
  tables.sectionWorked.fill('N');
}

std::string Context::logFileName() const {
  const std::string& extension = !openedExtension.empty() ? openedExtension
                                 : !logExtension.empty()  ? logExtension
                                                          : std::string(".KMR");
  return logPath + logId + extension;
}

std::string Context::logNameForFiles() const {
  const std::string name = logFileName();
  return !typedLogName.empty() && sameIgnoringCase(typedLogName, name) ? typedLogName : name;
}

std::string Context::besideLog(const std::string& extension) const {
  const std::string name = logId + extension;
  if (logHostPath.empty()) return outputName(extension);
  if (logHostPath.find('/') == std::string::npos) return name;
  const std::string directory = hostDirectoryOf(logHostPath);
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::vector<std::string> Context::logFileCandidates() const {
  if (!logExtension.empty()) return {logNameForFiles()};
  static const std::string kExtensions[] = {".KMR", ".LOG", ".CBR", ".ADI", ".ADIF"};
  std::vector<std::string> names;
  // The typed spelling ends in ".KMR" when no extension was typed; each
  // other extension is tried with the typed spelling of the rest.
  const std::string kmr = logPath + logId + ".KMR";
  const bool typed = !typedLogName.empty() && sameIgnoringCase(typedLogName, kmr);
  const std::string stem =
      typed ? typedLogName.substr(0, typedLogName.size() - 4) : logPath + logId;
  for (const std::string& extension : kExtensions) names.push_back(stem + extension);
  return names;
}

std::vector<FileToWrite> Context::filesToWrite(const OutputFiles& outputs) const {
  std::vector<FileToWrite> files;
  files.reserve(outputs.size());
  for (const OutputFile& output : outputs) {
    if (logHostPath.empty()) {
      files.push_back(FileToWrite{outputName(output.extension), output.bytes, {}});
    } else {
      files.push_back(
          FileToWrite{logId + output.extension, output.bytes, hostDirectoryOf(logHostPath)});
    }
  }
  return files;
}

}  // namespace korval
