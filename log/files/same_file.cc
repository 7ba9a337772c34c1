/*
 * Tells files apart by device and inode instead of by path, so a symlink or another spelling of
 * the log's path still matches. The output's exact name is tried first, then the directory's
 * entries that differ from it only in case.
 */
#include "log/files/same_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "log/text/plain_text.h"

namespace korval {
namespace {

bool sameInode(const std::string& path, const struct stat& source) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && info.st_dev == source.st_dev &&
         info.st_ino == source.st_ino;
}

}  // namespace

bool wouldReplaceFile(const FileToWrite& file, const std::string& sourceHostPath) {
  if (sourceHostPath.empty()) return false;
  struct stat source {};
  if (::stat(sourceHostPath.c_str(), &source) != 0) return false;
  if (file.directory.empty()) return sameInode(file.name, source);
  const std::string directory =
      file.directory.back() == '/' ? file.directory : file.directory + "/";
  if (sameInode(directory + file.name, source)) return true;
  // A file of the same name in another case is the one a commit replaces.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(file.directory.c_str()), &::closedir);
  if (!dir) return false;
  // The search goes on past a matching name that is another file, since several entries can differ
  // only in case.
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (sameIgnoringCase(name, file.name) && sameInode(directory + name, source)) return true;
  }
  return false;
}

}  // namespace korval
