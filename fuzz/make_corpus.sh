#!/bin/sh
# Builds the fuzz seed corpus: the sample logs and the logs of the golden
# test fixtures, each behind a selector byte that keeps its own header, plus
# each forced to every contest kind.
#   make_corpus.sh KMRGEN SOURCE_DIR OUT_DIR
set -eu
kmrgen=$1
source=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# Selector byte: 0..5 force a contest code, 6 keeps the header as it is.
seed() {
  name=$1
  log=$2
  for selector in 0 1 2 3 4 5 6; do
    { printf "\\$(printf '%03o' "$selector")"; cat "$log"; } >"$out/$name-$selector"
  done
}

for log in "$source"/samples/*.KMR; do
  seed "sample-$(basename "$log" .KMR)" "$log"
done
for text in "$source"/tests/golden/*/log.txt "$source"/tests/hardening/fixtures/*.txt \
  "$source"/tests/outputs/check/fixtures/*.txt; do
  [ -e "$text" ] || continue
  "$kmrgen" encode "$text" "$tmp"
  case=$(basename "$(dirname "$text")")
  [ "$case" = fixtures ] && case=$(basename "$(dirname "$(dirname "$text")")")-$(basename "$text" .txt)
  seed "$case" "$tmp"
done

# The text readers' seeds (readers_fuzz): selector 0 reads a station profile,
# 1 a Cabrillo file, 2 an ADIF file.
for file in "$source"/tests/golden/*/*.STN "$source"/tests/golden/*/expected.LOG \
    "$source"/tests/golden/*/expected.ADI; do
  [ -e "$file" ] || continue
  case $file in
    *.STN) selector=0 ;;
    *.LOG) selector=1 ;;
    *) selector=2 ;;
  esac
  name=text-$(basename "$(dirname "$file")")-$(basename "$file")
  { printf "\\$(printf '%03o' "$selector")"; cat "$file"; } >"$out/$name"
done
