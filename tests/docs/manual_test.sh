#!/usr/bin/env bash
# Checks the manual page korval(1) as the build installs it: it renders
# without warnings, it carries the version korval --version prints, and every
# option `korval --help` lists has its own entry.
# Usage: manual_test.sh KORVAL_BINARY MANUAL_PAGE
set -uo pipefail

korval=$1
manual=$2
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if command -v mandoc >/dev/null; then
  lint=$(mandoc -T lint -W warning "$manual" 2>&1) || fail "mandoc -T lint: $lint"
fi
if command -v groff >/dev/null; then
  lint=$(groff -man -ww -z "$manual" 2>&1)
  [[ -z $lint ]] || fail "groff -ww: $lint"
fi
command -v mandoc >/dev/null || command -v groff >/dev/null ||
  fail "neither mandoc nor groff is installed"

if command -v mandoc >/dev/null; then
  text=$(mandoc -T ascii -O width=100 "$manual" | col -b)
else
  text=$(groff -man -T ascii -rLL=100n -P-cbou "$manual")
fi
grep -q '@' <<<"$text" && fail "unfilled placeholder: $(grep '@' <<<"$text" | head -n 1)"

# What the program does beyond the printed pages is said where a new user
# looks first: the manual's description and --help.
description=$(sed -n '/^DESCRIPTION/,/^[A-Z]/p' <<<"$text")
usage=$("$korval" --help)
for word in Cabrillo ADIF --check; do
  grep -qF -- "$word" <<<"$description" || fail "the manual's DESCRIPTION does not mention $word"
  grep -qF -- "$word" <<<"$(sed -n '/^Turns/,/^$/p' <<<"$usage")" ||
    fail "the description in korval --help does not mention $word"
done

version=$("$korval" --version | head -n 1)
version=${version#korval }
grep -qE "korval ${version//./\\.}([^0-9.]|\$)" <<<"$text" || fail "the manual does not carry version $version"

help=$("$korval" --help)
options=$(grep -oE -- '(^|[][ ,|])--?[a-zA-Z0-9][a-zA-Z0-9-]*=?' <<<"$help" |
  sed -E 's/^[][ ,|]//' | LC_ALL=C sort -u)
[[ $options ]] || fail "no options found in korval --help"
# An entry is a line of the OPTIONS section that starts with the option,
# alone or in a list such as "--help, -h".
entries=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$text" | grep -E '^ {3,}-')
for option in $options; do
  if [[ $option == *= ]]; then
    pattern="(^ +|, )${option}"
  else
    pattern="(^ +|, )${option}([ ,=|[]|\$)"
  fi
  grep -qE -- "$pattern" <<<"$entries" ||
    fail "option $option of korval --help has no entry in the manual"
done

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "manual: all checks passed"
