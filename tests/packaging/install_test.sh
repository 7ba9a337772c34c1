#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR for a few prefixes and checks the
# tree file by file, that the installed program runs, that nothing is
# written outside DESTDIR, and that tools/uninstall.sh takes it all away.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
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

# check_prefix PREFIX ZSH_DIR: install under PREFIX and check the tree.
check_prefix() {
  local prefix=$1 zsh_dir=$2
  local dest=$work/dest
  rm -rf "$dest"
  if ! DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1; then
    fail "install to $prefix failed: $(cat "$work/log")"
    return
  fi
  local want got
  want=$(printf '%s\n' \
    "$prefix/bin/korval" \
    "$prefix/share/bash-completion/completions/korval" \
    "$prefix/share/doc/korval/README.md" \
    "$prefix/share/doc/korval/changelog.gz" \
    "$prefix/share/doc/korval/check.schema.json" \
    "$prefix/share/doc/korval/copyright" \
    "$prefix/share/doc/korval/cross-check.schema.json" \
    "$prefix/share/doc/korval/korval-summary.schema.json" \
    "$prefix/share/man/man1/korval.1.gz" \
    "$prefix/share/zsh/$zsh_dir/_korval" | LC_ALL=C sort)
  got=$(cd "$dest" && find . \( -type f -o -type l \) | sed 's/^\.//' | LC_ALL=C sort)
  [[ $got == "$want" ]] || fail "prefix $prefix: installed
$got
want
$want"

  local root=$dest$prefix
  [[ -x $root/bin/korval ]] || fail "prefix $prefix: bin/korval is not executable"
  local installed
  installed=$("$root/bin/korval" --version 2>&1 | head -n 1)
  [[ $installed == "$version" ]] ||
    fail "prefix $prefix: installed korval --version says '$installed', want '$version'"
  gzip -t "$root/share/man/man1/korval.1.gz" 2>/dev/null ||
    fail "prefix $prefix: the manual is not a valid gzip file"
  gzip -dc "$root/share/man/man1/korval.1.gz" 2>/dev/null | grep -q '^\.TH KORVAL 1' ||
    fail "prefix $prefix: the installed manual is not korval(1)"
  # The manual points to the schemas and the README where they are installed.
  local manual
  manual=$(gzip -dc "$root/share/man/man1/korval.1.gz" 2>/dev/null)
  for doc in check.schema.json 'korval\-summary.schema.json' README.md; do
    grep -qF -- "$prefix/share/doc/korval/$doc" <<<"$manual" ||
      fail "prefix $prefix: the installed manual does not name $prefix/share/doc/korval/$doc"
  done
  if [[ $prefix != /usr ]] && grep -q '/usr/share/doc' <<<"$manual"; then
    fail "prefix $prefix: the installed manual names /usr/share/doc"
  fi
  cmp -s "$source_dir/completions/korval.bash" "$root/share/bash-completion/completions/korval" ||
    fail "prefix $prefix: the bash completion differs from completions/korval.bash"
  [[ $(stat -c %a "$root/share/doc/korval/copyright") == 644 ]] ||
    fail "prefix $prefix: the copyright file is not mode 644"

  if ! DESTDIR=$dest "$source_dir/tools/uninstall.sh" "$build" "$prefix" >"$work/log" 2>&1; then
    fail "uninstall from $prefix failed: $(cat "$work/log")"
    return
  fi
  local left
  left=$(cd "$dest" && find . \( -type f -o -type l \) | sed 's/^\.//')
  [[ -z $left ]] || fail "prefix $prefix: uninstall left $left"
  [[ ! -e $root/share/doc/korval ]] || fail "prefix $prefix: uninstall left share/doc/korval"
}

# make install (tools/install.sh) notes the directories it makes; make
# uninstall removes them once empty and leaves the ones that were there.
check_made_directories() {
  local prefix=$1
  local dest=$work/made
  rm -rf "$dest"
  mkdir -p "$dest$prefix/bin" "$dest$prefix/share/man"
  local before
  before=$(cd "$dest" && find . -type d | LC_ALL=C sort)
  if ! DESTDIR=$dest "$source_dir/tools/install.sh" "$build" "$prefix" >"$work/log" 2>&1; then
    fail "tools/install.sh to $prefix failed: $(cat "$work/log")"
    return
  fi
  # A second install over the first must not forget what the first made.
  DESTDIR=$dest "$source_dir/tools/install.sh" "$build" "$prefix" >"$work/log" 2>&1 ||
    fail "a second tools/install.sh to $prefix failed: $(cat "$work/log")"
  [[ -x $dest$prefix/bin/korval ]] || fail "tools/install.sh to $prefix: no bin/korval"
  if ! DESTDIR=$dest "$source_dir/tools/uninstall.sh" "$build" "$prefix" >"$work/log" 2>&1; then
    fail "uninstall from $prefix failed: $(cat "$work/log")"
    return
  fi
  local after
  after=$(cd "$dest" && find . -type d | LC_ALL=C sort)
  [[ $after == "$before" ]] || fail "prefix $prefix: after install and uninstall the directories are
$after
want, as before
$before"
}
check_made_directories /usr/local
check_made_directories /home/op/.local

check_prefix /usr/local site-functions
check_prefix /usr vendor-completions
check_prefix /home/op/.local site-functions

# The prefix is only ever a path below DESTDIR.
absent=/korval-install-test-$$
check_prefix "$absent" site-functions
[[ ! -e $absent ]] || fail "install wrote to $absent outside DESTDIR"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "install: all checks passed"
