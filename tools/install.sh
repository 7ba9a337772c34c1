#!/usr/bin/env bash
# Installs BUILD_DIR under PREFIX (and $DESTDIR, if set) with cmake --install,
# and notes the directories the install made, so that tools/uninstall.sh can
# remove them again once they are empty. The note is the file
# share/doc/korval/installed-directories; a second install adds to it.
# Usage: tools/install.sh BUILD_DIR PREFIX
set -euo pipefail

build=$1
prefix=$2
[[ $prefix == /* ]] || { echo "install: PREFIX must be an absolute path: $prefix" >&2; exit 2; }
[[ -e $build/cmake_install.cmake ]] || {
  echo "install: $build: not a configured build directory" >&2
  exit 2
}

destdir=${DESTDIR:-}
note=$destdir$prefix/share/doc/korval/installed-directories

# The directories the files go to, and every directory above them, that do
# not exist yet: a trial install into a scratch directory lists the files.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null
made=$scratch.made
: >"$made"
trap 'rm -rf "$scratch" "$made"' EXIT
while IFS= read -r -d '' file; do
  dir=$(dirname -- "${file#"$scratch"}")
  while [[ $dir != / && ! -e $destdir$dir ]]; do
    printf '%s\n' "$dir" >>"$made"
    dir=$(dirname -- "$dir")
  done
done < <(find "$scratch" \( -type f -o -type l \) -print0)
[[ -f $note ]] && cat -- "$note" >>"$made"

cmake --install "$build" --prefix "$prefix"
LC_ALL=C sort -u -o "$note" -- "$made"
