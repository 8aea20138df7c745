#!/usr/bin/env bash
# Checks that every C++ source of the repository is formatted as the root
# .clang-format wants; prints each deviation and exits non-zero when there is
# one. Changes no file: `clang-format -i FILE` formats one.
#   CLANG_FORMAT  the clang-format to use (default clang-format)
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
command -v "${clang_format}" >/dev/null || tools/apt_need.sh clang-format

# The files git tracks, so that build trees and scratch files are left out.
mapfile -t sources < <(git ls-files -- '*.cc' '*.h' '*.cpp' '*.hpp')
[[ ${#sources[@]} -gt 0 ]] || { echo "format.sh: no sources found" >&2; exit 1; }

if "${clang_format}" --style=file --dry-run -Werror "${sources[@]}"; then
  echo "format.sh: ${#sources[@]} files formatted"
else
  echo "format.sh: files deviate from .clang-format (clang-format -i FILE)" >&2
  exit 1
fi
