#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch directory (or takes
# the one given) and inspects it: its name, control fields and declared
# dependencies, its contents and their owners and modes, that the program
# inside runs, and lintian (when installed) reports no error or warning.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR [PACKAGE.deb]
set -uo pipefail

source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

version=$("$build/korval" --version | head -n 1)
version=${version#korval }
arch=$(dpkg --print-architecture)
if (($# >= 3)); then
  deb=$3
else
  if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/log" 2>&1; then
    echo "FAIL: cpack: $(cat "$work/log")"
    exit 1
  fi
  deb=$work/out/korval_${version}_${arch}.deb
fi
[[ $(basename "$deb") == "korval_${version}_${arch}.deb" ]] ||
  fail "package named $(basename "$deb"), want korval_${version}_${arch}.deb"
[[ -f $deb ]] || { echo "FAIL: no package $deb"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == korval ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), want $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Section) == hamradio ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) == *'<'*@*'>' ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
# The C++ runtime is linked into the program; curses and the C library are
# the system's.
for library in libncursesw6 libtinfo6 libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends does not name $library: $depends"
done
# The country file and MASTER.SCP come from Debian's package.
[[ $depends == *hamradio-files* ]] || fail "Depends does not name hamradio-files: $depends"
description=$(field Description)
[[ $(head -n 1 <<<"$description") == *KMR* ]] || fail "Description synopsis: $description"
(($(wc -l <<<"$description") > 3)) || fail "no extended description: $description"
for word in Cabrillo ADIF --check; do
  grep -qF -- "$word" <<<"$description" || fail "the description does not mention $word"
done

# Contents: exactly these files, owned by root, executables 755 and the rest
# 644, with the manual page and changelog compressed.
want=$(printf '%s\n' \
  "-rwxr-xr-x root/root ./usr/bin/korval" \
  "-rw-r--r-- root/root ./usr/share/bash-completion/completions/korval" \
  "-rw-r--r-- root/root ./usr/share/doc/korval/README.md" \
  "-rw-r--r-- root/root ./usr/share/doc/korval/changelog.gz" \
  "-rw-r--r-- root/root ./usr/share/doc/korval/check.schema.json" \
  "-rw-r--r-- root/root ./usr/share/doc/korval/copyright" \
  "-rw-r--r-- root/root ./usr/share/doc/korval/cross-check.schema.json" \
  "-rw-r--r-- root/root ./usr/share/doc/korval/korval-summary.schema.json" \
  "-rw-r--r-- root/root ./usr/share/man/man1/korval.1.gz" \
  "-rw-r--r-- root/root ./usr/share/zsh/vendor-completions/_korval")
got=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort -k3)
[[ $got == "$want" ]] || fail "contents
$got
want
$want"
bad_dirs=$(dpkg-deb --contents "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
[[ -z $bad_dirs ]] || fail "directories with other modes or owners: $bad_dirs"

dpkg-deb --extract "$deb" "$work/root"
inside=$("$work/root/usr/bin/korval" --version 2>&1 | head -n 1)
[[ $inside == "korval $version" ]] || fail "packaged korval --version says '$inside'"
if command -v file >/dev/null; then
  file "$work/root/usr/bin/korval" | grep -q 'stripped' &&
    ! file "$work/root/usr/bin/korval" | grep -q 'not stripped' ||
    fail "the packaged binary is not stripped"
fi
changelog=$(gzip -dc "$work/root/usr/share/doc/korval/changelog.gz" | head -n 1)
[[ $changelog == "korval ($version) "* ]] ||
  fail "the changelog's first entry is '$changelog', want version $version"

if command -v lintian >/dev/null; then
  if ! lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1; then
    fail "lintian: $(grep -E '^[EW]:' "$work/lintian" || cat "$work/lintian")"
  fi
else
  echo "lintian is not installed; skipping it"
fi

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "package: all checks passed"
