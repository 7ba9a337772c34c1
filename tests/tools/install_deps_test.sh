#!/usr/bin/env bash
# tools/install-deps against a fake system: the files it checks live under a
# scratch root, and apt-get, sudo and npm are recorders that write their
# arguments to a log. Each case sets up the root, runs the script and
# compares what was called and how it ended.
# Usage: install_deps_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
script=$source_dir/tools/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Recorders: each appends "NAME ARGS" to $work/calls.
mkdir -p "$work/bin"
for tool in apt-get sudo npm; do
  cat >"$work/bin/$tool" <<REC
#!/usr/bin/env bash
echo "$tool \$*" >>"$work/calls"
[[ $tool != sudo ]] || exec "\$@"
REC
  chmod +x "$work/bin/$tool"
done

# A fake root on which every package of both levels is present.
full_root() {
  local r=$1
  rm -rf "$r"
  mkdir -p "$r/usr/bin"
  local cmd
  for cmd in cmake g++ make tmux xmllint chromium node npm mandoc groff zsh dpkg-shlibdeps \
    lintian file clang-format clang++ hyperfine python3 time; do
    touch "$r/usr/bin/$cmd"
    chmod +x "$r/usr/bin/$cmd"
  done
  local f
  for f in /usr/include/ncursesw/curses.h /usr/include/nlohmann/json.hpp \
    /usr/share/hamradio-files/cty.dat /usr/include/gtest/gtest.h /usr/include/gmock/gmock.h \
    /usr/include/zlib.h /usr/lib/python3/dist-packages/jsonschema/__init__.py \
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/bash-completion/bash_completion \
    /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a \
    /usr/include/benchmark/benchmark.h; do
    mkdir -p "$r$(dirname "$f")"
    touch "$r$f"
  done
  mkdir -p "$r/src/tests/interop/node_modules/adif-parser-ts"
}

# run_case NAME LEVEL UID SUDO REMOVE... -- WANT_STATUS WANT_CALLS
# REMOVE are paths under the root to delete first; WANT_CALLS is the
# recorders' log, lines joined by ';'.
run_case() {
  local name=$1 level=$2 uid=$3 sudo=$4
  shift 4
  local r=$work/root
  full_root "$r"
  while [[ $1 != -- ]]; do
    rm -rf "${r:?}$1"
    shift
  done
  shift
  local want_status=$1 want_calls=$2
  rm -f "$work/calls"
  local status=0
  KORVAL_DEPS_ROOT=$r KORVAL_DEPS_APT=$work/bin/apt-get KORVAL_DEPS_NPM=$work/bin/npm \
    KORVAL_DEPS_SUDO=$sudo KORVAL_DEPS_UID=$uid KORVAL_DEPS_SOURCE=$r/src \
    PATH=$work/bin:$PATH "$script" "$level" >"$work/out" 2>"$work/err" || status=$?
  local calls=""
  [[ -e $work/calls ]] && calls=$(sed "s|$work/bin/||g" "$work/calls" | paste -sd ';')
  [[ $status == "$want_status" ]] || fail "$name: exit status $status, want $want_status ($(cat "$work/err"))"
  [[ $calls == "$want_calls" ]] || fail "$name: calls '$calls', want '$want_calls'"
  [[ ! -s $work/out ]] || fail "$name: wrote to standard output: $(cat "$work/out")"
  if [[ $want_status == 2 ]]; then
    grep -q "missing packages: " "$work/err" || fail "$name: no message naming the packages"
    grep -q "install them with: sudo apt-get install " "$work/err" || fail "$name: no install command"
  fi
}

install="apt-get install -y --no-install-recommends"
run_case "nothing missing (run)" run 1000 "" -- 0 ""
run_case "nothing missing (test)" test 1000 "" -- 0 ""
run_case "one header missing, as root" run 0 "" /usr/include/nlohmann -- \
  0 "apt-get update;$install nlohmann-json3-dev"
run_case "one header missing, through sudo" run 1000 "$work/bin/sudo" /usr/include/nlohmann -- \
  0 "sudo apt-get update;apt-get update;sudo $install nlohmann-json3-dev;$install nlohmann-json3-dev"
run_case "run level asks for no test package" run 0 "" /usr/include/gtest /usr/bin/chromium -- 0 ""
run_case "test level asks for both" test 0 "" /usr/include/gtest /usr/bin/chromium /usr/bin/cmake -- \
  0 "apt-get update;$install cmake libgtest-dev chromium"
run_case "either curses header will do" run 0 "" /usr/include/ncursesw -- \
  0 "apt-get update;$install libncurses-dev"
run_case "not root and no sudo" run 1000 "" /usr/include/nlohmann -- 2 ""
run_case "the npm parser is missing" test 0 "" /src/tests/interop/node_modules -- \
  0 "npm ci --prefix $work/root/src/tests/interop --no-audit --no-fund"

# A failing install: the message, exit 2.
cat >"$work/bin/apt-get" <<REC
#!/usr/bin/env bash
echo "apt-get \$*" >>"$work/calls"
[[ \$1 == update ]]
REC
run_case "the install fails" run 0 "" /usr/bin/make -- 2 "apt-get update;$install make"

# make stops before CMake when the script stops: with a package missing and
# no way to install it, `make build` ends with the message, and a recorder
# standing in for cmake is never called.
cat >"$work/bin/cmake" <<REC
#!/usr/bin/env bash
echo "cmake \$*" >>"$work/calls"
REC
chmod +x "$work/bin/cmake"
full_root "$work/root"
rm -rf "$work/root/usr/include/nlohmann" "$work/calls"
status=0
KORVAL_DEPS_ROOT=$work/root KORVAL_DEPS_UID=1000 KORVAL_DEPS_SUDO="" PATH=$work/bin:$PATH \
  make -s -C "$source_dir" build >"$work/out" 2>&1 || status=$?
[[ $status != 0 ]] || fail "make build: exit status 0 with a package missing"
[[ ! -e $work/calls ]] || fail "make build: called $(cat "$work/calls")"
grep -q "missing packages: nlohmann-json3-dev" "$work/out" || fail "make build: no message: $(cat "$work/out")"
! grep -qi "cmake error" "$work/out" || fail "make build: CMake errors shown"

if ((failures > 0)); then
  echo "install-deps: $failures failed"
  exit 1
fi
echo "install-deps: all checks passed"
