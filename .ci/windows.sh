#!/usr/bin/env bash
# Cross-builds change_case.exe and its tests with MinGW-w64 and runs them
# under Wine through ctest, among them whole runs compared byte for byte with
# the Linux build's. Installs the compiler, Wine and the GoogleTest sources
# first when they are missing. Needs no display and no console input; the
# first run makes the build's Wine prefix (a few seconds).
#   LINUX_BUILD_DIR  the native build whose change_case the runs are compared
#                    with (default build; configured when missing)
# Run from anywhere; exits non-zero when a step or a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# CLI11 is header-only, so the host's package serves the cross build; so do
# the GoogleTest sources, built with MinGW.
tools/apt_need.sh g++-mingw-w64-x86-64-posix wine wine64 libcli11-dev googletest

jobs=$(nproc 2>/dev/null || echo 2)

# The Linux executable that the whole runs are compared with.
linux_build=${LINUX_BUILD_DIR:-build}
[[ -f $linux_build/CMakeCache.txt ]] || cmake -S . -B "$linux_build"
cmake --build "$linux_build" -j "$jobs" --target change_case

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DBUILD_TESTING=ON -DCHANGE_CASE_WERROR=ON \
  -DCHANGE_CASE_LINUX_EXECUTABLE="$(realpath "$linux_build")/change_case"
cmake --build build-windows -j "$jobs"
# The build's Wine server stops with the tests.
trap 'WINEPREFIX="$PWD/build-windows/wineprefix" wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir build-windows --output-on-failure --no-tests=error -j "$jobs" </dev/null
