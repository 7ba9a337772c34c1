#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR --prefix PREFIX` installs, under
# $DESTDIR if set. The list of files comes from a trial install into a
# scratch directory, so it always matches the install rules, whatever
# install was run last. Directories are removed only when left empty and
# only KORVAL's own (share/doc/korval).
# Usage: tools/uninstall.sh BUILD_DIR PREFIX
set -euo pipefail

build=$1
prefix=$2
[[ $prefix == /* ]] || { echo "uninstall: PREFIX must be an absolute path: $prefix" >&2; exit 2; }
[[ -e $build/cmake_install.cmake ]] || {
  echo "uninstall: $build: not a configured build directory" >&2
  exit 2
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null

destdir=${DESTDIR:-}
while IFS= read -r -d '' file; do
  target=$destdir${file#"$scratch"}
  if [[ -e $target || -L $target ]]; then
    rm -f -- "$target"
    echo "-- Removed: $target"
  fi
done < <(find "$scratch" \( -type f -o -type l \) -print0)
rmdir -- "$destdir$prefix/share/doc/korval" 2>/dev/null || true
