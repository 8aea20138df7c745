#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on
# its seeds: the conversion pass on fuzz/corpus and the test fixtures, then
# the whole tool on fuzz/start_up_corpus (console input). Any crash,
# sanitizer report or violated property fails the run and leaves the input
# that found it in build-fuzz/artifacts/.
#   FUZZ_SECONDS  time of the pass run (default 60; the start-up run half)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${root}/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"
jobs="$(nproc 2>/dev/null || echo 2)"

# libFuzzer's runtime comes with Debian's libclang-rt-14-dev.
"${root}/tools/apt_need.sh" clang libclang-rt-14-dev

"${root}/tools/apt_need.sh" libcli11-dev
CXX=clang++ CC=clang cmake -S "${root}" -B "${build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHANGE_CASE_FUZZ=ON -DBUILD_TESTING=OFF -DCHANGE_CASE_SANITIZE=OFF -DCHANGE_CASE_WERROR=ON
cmake --build "${build}" -j "${jobs}"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Runs one target for `seconds`; new inputs go to a scratch corpus, so the
# seeds in the repository stay as they are.
fuzz() {
  local target="$1" seconds="$2"
  shift 2
  local seeds=()
  for dir in "$@"; do [[ -d "${dir}" ]] && seeds+=("${dir}"); done
  mkdir -p "${build}/corpus/${target}" "${build}/artifacts"
  echo "fuzz.sh: ${target} for ${seconds} s"
  if ! "${build}/fuzz/${target}" "${build}/corpus/${target}" "${seeds[@]}" \
      -max_total_time="${seconds}" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="${build}/artifacts/${target}-" -print_final_stats=1; then
    echo "fuzz.sh: ${target} FAILED; the input that found it:" >&2
    ls -l "${build}/artifacts/" >&2
    exit 1
  fi
}

fuzz pass_fuzzer "${seconds}" "${root}/fuzz/corpus" "${root}/tests/fixtures"
if [[ -x "${build}/fuzz/start_up_fuzzer" ]]; then
  fuzz start_up_fuzzer "$((seconds / 2))" "${root}/fuzz/start_up_corpus"
fi
echo "fuzz.sh: no finding"
