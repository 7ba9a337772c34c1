/* durable_write: the least a program can do to write a set of files so that
 * each survives a power loss whole: for every file a temporary file in the
 * target directory, write, fsync, close, rename over the final name; then
 * one fsync of the directory so that the renames are on disk too.
 *
 *   durable_write DIR FILE...   writes a copy of each FILE into DIR
 *   durable_write --version     prints a version line (start-up reference)
 *
 * It is the reference the whole-process benchmark holds a batch run against:
 * the same bytes, the same durability, no computation. Each FILE is read
 * whole first, as a program that built the bytes in memory would have them.
 */

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const char *name, const char *what) {
  fprintf(stderr, "durable_write: %s: %s: %s\n", name, what, strerror(errno));
  return 1;
}

static const char *baseName(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash != NULL ? slash + 1 : path;
}

static int writeAll(int fd, const char *bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    bytes += n;
    size -= (size_t)n;
  }
  return 0;
}

static int copyDurably(const char *directory, const char *source) {
  int in = open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(source, "open");
  struct stat st;
  if (fstat(in, &st) != 0) return fail(source, "stat");
  size_t size = (size_t)st.st_size;
  char *bytes = malloc(size > 0 ? size : 1);
  if (bytes == NULL) return fail(source, "malloc");
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(in, bytes + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(source, "read");
    got += (size_t)n;
  }
  close(in);

  char final[4096];
  char temporary[4096];
  snprintf(final, sizeof final, "%s/%s", directory, baseName(source));
  snprintf(temporary, sizeof temporary, "%s/.%s.XXXXXX", directory, baseName(source));
  int out = mkstemp(temporary);
  if (out < 0) return fail(temporary, "mkstemp");
  if (writeAll(out, bytes, size) != 0 || fsync(out) != 0 || close(out) != 0) {
    unlink(temporary);
    return fail(temporary, "write");
  }
  free(bytes);
  if (rename(temporary, final) != 0) {
    unlink(temporary);
    return fail(final, "rename");
  }
  return 0;
}

int main(int argc, char **argv) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    puts("durable_write 1.0");
    return 0;
  }
  if (argc < 3) {
    fputs("usage: durable_write DIR FILE...\n", stderr);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    if (copyDurably(argv[1], argv[i]) != 0) return 1;
  }
  int dir = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) return fail(argv[1], "fsync");
  close(dir);
  return 0;
}
