#!/usr/bin/env bash
# Cross-builds change_case.exe with MinGW-w64 and runs its tests under Wine,
# installing the compiler and Wine first when they are missing.
# Run from anywhere; exits non-zero when a step or a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The same CLI11 headers as the Linux build: header-only, so the host's copy
# serves the cross build.
tools/apt_need.sh g++-mingw-w64-x86-64-posix wine wine64 libcli11-dev

jobs=$(nproc 2>/dev/null || echo 2)

# The Windows executable and the platform-layer checks.
cmake -S . -B build-windows \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCHANGE_CASE_TESTS=OFF
cmake --build build-windows -j "$jobs"

# The Linux executable that the whole runs are compared with.
linux_build=${LINUX_BUILD_DIR:-build}
[[ -f $linux_build/CMakeCache.txt ]] || cmake -S . -B "$linux_build"
cmake --build "$linux_build" -j "$jobs" --target change_case

tests/windows/run_wine_tests.sh build-windows "$linux_build/change_case"
