#!/usr/bin/env bash
# Loads the bash completion of korval into a non-interactive bash and checks
# what it offers: option names (every option `korval --help` lists), the
# values of --outputs (exactly the outputs the program accepts), the yes|no
# values of an option, and .KMR files in any case for the log.
# With ZSH_COMPLETION, also that the zsh completion offers the same outputs.
# Usage: korval_completion_test.sh KORVAL_BINARY COMPLETION_FILE [ZSH_COMPLETION]
set -uo pipefail

korval=$(realpath "$1")
completion=$(realpath "$2")
zsh_completion=${3:-}
bash_completion=/usr/share/bash-completion/bash_completion
[[ -r $bash_completion ]] || { echo "needs $bash_completion (bash-completion)"; exit 1; }
# shellcheck disable=SC1090
source "$bash_completion"
# shellcheck disable=SC1090
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$korval" "$work/bin/korval"
PATH=$work/bin:$PATH

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Splits LINE into COMP_WORDS as readline does with the default
# COMP_WORDBREAKS: blanks separate words, and a run of = or : is a word of
# its own. Then calls the completion and prints the candidates, one a line.
complete_line() {
  local line=$1 word= c i
  COMP_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ $c == ' ' ]]; then
      [[ $word ]] && COMP_WORDS+=("$word")
      word=
    elif [[ $c == [=:] ]]; then
      if [[ $word && $word != *[=:] ]]; then COMP_WORDS+=("$word"); word=; fi
      word+=$c
    else
      [[ $word == *[=:] ]] && { COMP_WORDS+=("$word"); word=; }
      word+=$c
    fi
  done
  COMP_WORDS+=("$word")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _korval korval "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# expect LINE CANDIDATE... : the completion of LINE is exactly these.
expect() {
  local line=$1
  shift
  local got want
  got=$(complete_line "$line")
  want=$( (($#)) && printf '%s\n' "$@" | LC_ALL=C sort)
  [[ $got == "$want" ]] || fail "'$line<TAB>' gave [${got//$'\n'/ }], want [${want//$'\n'/ }]"
}

# compopt only works inside a completion that readline runs; here it notes
# what the completion asks for.
compopt() { [[ $* == *"-o nospace"* ]] && nospace=yes; return 0; }

# expect_nospace LINE: the completion of LINE leaves no blank after it.
expect_nospace() {
  nospace=no
  local got
  got=$(complete_line "$1"; echo "nospace=$nospace")
  [[ $got == *nospace=yes ]] || fail "'$1<TAB>' adds a blank after the candidate"
}

expect 'korval --out' --outputs=
expect 'korval --del' --delete-japan --delete-usa
expect 'korval --outputs=du' dupes
expect 'korval --batch --outputs=dupes,as' dupes,ascii
expect 'korval --california=' no yes
expect 'korval --california=y' yes
expect 'korval --cross' --cross-check
expect 'korval --cross-check --win' --window=
expect 'korval --cross-check --format=' json text
expect 'korval --batch --report=' json
expect 'korval --check --format=' json text
expect_nospace 'korval --outputs=du'
expect_nospace 'korval --batch --outputs=dupes,as'

# Every option --help lists completes from its name (without the = of an
# option that takes a value).
help=$(korval --help)
options=$(grep -o -- '--[a-zA-Z0-9][a-zA-Z0-9-]*=\{0,1\}' <<<"$help" | LC_ALL=C sort -u)
[[ $options ]] || fail "no options found in korval --help"
for option in $options; do
  complete_line "korval ${option%=}" | grep -qxF -- "$option" ||
    fail "option $option of korval --help does not complete"
done

# The outputs: every word of the help that the program accepts as an output
# is offered after --outputs=, and every word offered is accepted.
accepted() {
  local errors
  errors=$(korval --batch "--outputs=$1" "$work/absent/LOG.KMR" 2>&1 >/dev/null)
  [[ $errors != *"unknown output"* ]]
}
accepted zzz-no-such-output &&
  fail "korval --batch --outputs=zzz-no-such-output does not say 'unknown output', so the outputs cannot be told apart"
offered=$(complete_line 'korval --outputs=')
[[ $offered ]] || fail "nothing offered after --outputs="
if [[ $zsh_completion ]]; then
  zsh_offered=$(sed -n 's/.*--outputs=.*compadd - \([a-z0-9 ]*\).*/\1/p' "$zsh_completion" |
    tr ' ' '\n' | grep . | LC_ALL=C sort)
  [[ $zsh_offered == "$offered" ]] ||
    fail "zsh offers outputs [${zsh_offered//$'\n'/ }], bash [${offered//$'\n'/ }]"
fi
for name in $offered; do
  accepted "$name" || fail "--outputs= offers $name, which korval does not accept"
done
for word in $(grep -o '[a-z][a-z0-9]*' <<<"$help" | LC_ALL=C sort -u); do
  if accepted "$word" && ! grep -qxF "$word" <<<"$offered"; then
    fail "output $word is accepted by korval but not offered after --outputs="
  fi
done

# The log: .KMR files in any case and directories, nothing else.
mkdir "$work/logs" "$work/logs/93" && cd "$work/logs" || exit 1
touch 93WPXCW.KMR 93ssph.kmr 93Cqp.Kmr notes.txt 93WPXCW.SUM
expect 'korval ' 93 93Cqp.Kmr 93WPXCW.KMR 93ssph.kmr
expect 'korval --batch --verbose 93s' 93ssph.kmr

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "bash completion: all checks passed"
