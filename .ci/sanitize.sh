#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them; any sanitizer report fails the run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${root}/build-sanitize"
jobs="$(nproc 2>/dev/null || echo 2)"

# Leaks count, the first report stops the process, and reports carry a stack.
# abort_on_error makes a report end the process by a signal, so that an
# end-to-end test that expects exit status 1 from the tool cannot mistake a
# sanitizer's own exit status 1 for it.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:abort_on_error=1"

"${root}/tools/apt_need.sh" libcli11-dev
cmake -S "${root}" -B "${build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHANGE_CASE_SANITIZE=ON -DBUILD_TESTING=ON -DCHANGE_CASE_WERROR=ON
cmake --build "${build}" -j "${jobs}"
ctest --test-dir "${build}" --output-on-failure --no-tests=error -j "${jobs}"
