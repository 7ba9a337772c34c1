#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR --prefix PREFIX` installs, under
# $DESTDIR if set. The list of files comes from a trial install into a
# scratch directory, so it always matches the install rules, whatever
# install was run last. Directories are removed only when left empty: the
# ones tools/install.sh (make install) noted as made by the install, and
# KORVAL's own share/doc/korval.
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
note=$destdir$prefix/share/doc/korval/installed-directories
made=()
if [[ -f $note ]]; then
  mapfile -t made <"$note"
  rm -f -- "$note"
  echo "-- Removed: $note"
fi
while IFS= read -r -d '' file; do
  target=$destdir${file#"$scratch"}
  if [[ -e $target || -L $target ]]; then
    rm -f -- "$target"
    echo "-- Removed: $target"
  fi
done < <(find "$scratch" \( -type f -o -type l \) -print0)
rmdir -- "$destdir$prefix/share/doc/korval" 2>/dev/null || true
# The deepest first, so that a parent is empty when its turn comes; only
# paths at or below the prefix, whatever the note says.
while IFS= read -r dir; do
  [[ $dir == "$prefix" || $dir == "$prefix"/* ]] || continue
  if rmdir -- "$destdir$dir" 2>/dev/null; then echo "-- Removed: $destdir$dir"; fi
done < <(for dir in "${made[@]}"; do printf '%d\t%s\n' "${#dir}" "$dir"; done | sort -rn | cut -f2-)
