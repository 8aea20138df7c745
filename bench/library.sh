#!/usr/bin/env bash
# A whole library converted at once: the batch on all processors, the batch
# with -j 1, a shell loop that runs the dialogue once per file, and cp -r of
# the library (the plain copy floor), side by side in one run, each RUNS
# times (hyperfine, medians). Run by hand:
#   bench/library.sh                      # 25,000 entries, 3 runs each
#   ENTRIES=2500 RUNS=5 bench/library.sh  # a smaller library
# BENCH_DIR (default /tmp/change_case_library) holds the generated library.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
entries="${ENTRIES:-25000}"
runs="${RUNS:-3}"
work="${BENCH_DIR:-/tmp/change_case_library}"
build="${root}/build-bench"

"${root}/tools/apt_need.sh" hyperfine libcli11-dev
cmake -S "${root}" -B "${build}" -DCMAKE_BUILD_TYPE=Release -DCHANGE_CASE_TESTS=OFF >/dev/null
cmake --build "${build}" -j "$(nproc 2>/dev/null || echo 2)" --target change_case >/dev/null
exe="${build}/change_case"

library="${work}/lib${entries}"
if [[ ! -d "${library}" ]]; then
  echo "generating ${entries} entries ..."
  rm -rf "${library}.part"
  python3 "${root}/bench/generate_library.py" "${entries}" "${library}.part"
  mv "${library}.part" "${library}"  # a library cut short is not reused
fi
files="$(find "${library}" -type f | wc -l)"
bytes="$(du -sb "${library}" | cut -f1)"

# Each command writes a fresh copy; the preparation removes the last one.
out="${work}/out"
loop="${work}/loop.sh"
cat > "${loop}" <<LOOP
cd '${out}' && for f in */*; do
  d=\${f%/*}; printf '%s\n' "\${f##*/}" | (cd "\$d" && '${exe}' > /dev/null)
done
LOOP
hyperfine --style basic --runs "${runs}" --export-json "${work}/hyperfine.json" \
  -n "batch -j $(nproc)" --prepare "rm -rf '${out}'" \
  "'${exe}' -q -o '${out}' '${library}'" \
  -n "batch -j 1" --prepare "rm -rf '${out}'" \
  "'${exe}' -q -j 1 -o '${out}' '${library}'" \
  -n "dialogue loop" --prepare "rm -rf '${out}' && cp -r '${library}' '${out}'" \
  "bash '${loop}'" \
  -n "cp -r" --prepare "rm -rf '${out}'" \
  "cp -r '${library}' '${out}'"
rm -rf "${out}"

python3 - "${work}/hyperfine.json" "${files}" "${bytes}" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
files, size = int(sys.argv[2]), int(sys.argv[3])
print("library: %d files, %.0f MB" % (files, size / 1e6))
for name, median in results.items():
    print("%-16s median %8.2f s  %7.0f MB/s" % (name, median, size / 1e6 / median))
names = list(results)
batch, one, loop, copy = (results[n] for n in names)
print("dialogue loop / batch: %.1f (target >= 10)" % (loop / batch))
print("batch / cp -r: %.2f (target <= 1)" % (batch / copy))
print("batch -j 1 / cp -r: %.2f (target <= 1.5)" % (one / copy))
PY
