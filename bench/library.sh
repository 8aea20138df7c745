#!/usr/bin/env bash
# A whole library converted at once: the batch on all processors, the batch
# with -j 1, a shell loop that runs the dialogue once per file, and cp -r of
# the library (the plain copy floor), side by side in one run, each RUNS
# times (hyperfine, medians); then the same without the loop on a library a
# tenth the size (time per file: linear?), and the peak resident memory of
# the batch with GNU time. Run by hand:
#   bench/library.sh                      # 25,000 entries, 3 runs each
#   ENTRIES=2500 RUNS=5 bench/library.sh  # a smaller library
# BENCH_DIR (default /tmp/change_case_library) holds the generated libraries.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
entries="${ENTRIES:-25000}"
small_entries=$((entries / 10))
runs="${RUNS:-3}"
work="${BENCH_DIR:-/tmp/change_case_library}"
build="${root}/build-bench"
jobs="$(nproc 2>/dev/null || echo 2)"

"${root}/tools/apt_need.sh" hyperfine time libcli11-dev
cmake -S "${root}" -B "${build}" -DCMAKE_BUILD_TYPE=Release -DCHANGE_CASE_TESTS=OFF >/dev/null
cmake --build "${build}" -j "${jobs}" --target change_case >/dev/null
exe="${build}/change_case"

# A library is made once and reused; one cut short is not.
make_library() {
  local library="${work}/lib$1"
  if [[ ! -d "${library}" ]]; then
    echo "generating $1 entries ..." >&2
    rm -rf "${library}.part"
    python3 "${root}/bench/generate_library.py" "$1" "${library}.part" >&2
    mv "${library}.part" "${library}"
  fi
  echo "${library}"
}
library="$(make_library "${entries}")"
small="$(make_library "${small_entries}")"

# Each command writes a fresh copy; the preparation removes the last one and
# syncs, so that no run pays for writing back the pages of the one before.
out="${work}/out"
loop="${work}/loop.sh"
cat > "${loop}" <<LOOP
cd '${out}' && for f in */*; do
  d=\${f%/*}; printf '%s\n' "\${f##*/}" | (cd "\$d" && '${exe}' > /dev/null)
done
LOOP
timed() {  # LIBRARY JSON [with the dialogue loop]
  local extra=()
  if [[ $# -gt 2 ]]; then
    extra=(-n "dialogue loop" --prepare "rm -rf '${out}' && cp -r '$1' '${out}' && sync"
           "bash '${loop}'")
  fi
  hyperfine --style basic --runs "${runs}" --export-json "$2" \
    -n "batch -j ${jobs}" --prepare "rm -rf '${out}' && sync" \
    "'${exe}' -q -o '${out}' '$1'" \
    -n "batch -j 1" --prepare "rm -rf '${out}' && sync" \
    "'${exe}' -q -j 1 -o '${out}' '$1'" \
    "${extra[@]}" \
    -n "cp -r" --prepare "rm -rf '${out}' && sync" \
    "cp -r '$1' '${out}'" >&2
}
timed "${library}" "${work}/hyperfine.json" with-loop
timed "${small}" "${work}/hyperfine_small.json"

# Peak resident memory of one batch run (GNU time reports kilobytes).
peak_kb() {
  rm -rf "${out}" && sync
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}
rss_one="$(peak_kb "${exe}" -q -j 1 -o "${out}" "${library}")"
rss_all="$(peak_kb "${exe}" -q -o "${out}" "${library}")"
rm -rf "${out}"

python3 - "${work}" "${library}" "${small}" "${jobs}" "${rss_one}" "${rss_all}" <<'PY'
import json, os, sys
work, library, small, jobs = sys.argv[1:5]
rss_one, rss_all = int(sys.argv[5]), int(sys.argv[6])

def sizes(folder):
    files = total = 0
    for path, _, names in os.walk(folder):
        for name in names:
            files += 1
            total += os.path.getsize(os.path.join(path, name))
    return files, total

def medians(name):
    results = json.load(open(os.path.join(work, name)))["results"]
    return {r["command"]: r["median"] for r in results}

big, little = medians("hyperfine.json"), medians("hyperfine_small.json")
files, size = sizes(library)
small_files, small_size = sizes(small)
print("library: %d files, %.0f MB; small library: %d files, %.0f MB"
      % (files, size / 1e6, small_files, small_size / 1e6))
for name, median in big.items():
    print("%-16s median %8.2f s  %7.0f MB/s" % (name, median, size / 1e6 / median))
batch, one, loop, copy = (big[n] for n in big)
print("dialogue loop / batch: %.1f (target >= 10)" % (loop / batch))
print("batch / cp -r: %.2f (target <= 1)" % (batch / copy))
print("batch -j 1 / cp -r: %.2f (target <= 1.5)" % (one / copy))
for name in little:
    per_file = big[name] / files * 1e6
    per_file_small = little[name] / small_files * 1e6
    print("%-16s %6.1f us a file (%d files), %6.1f us a file (%d files): ratio %.2f"
          % (name, per_file, files, per_file_small, small_files,
             per_file / per_file_small))
print("peak RSS: batch -j 1 %.1f MiB (target <= 5), batch -j %s %.1f MiB (target <= %d)"
      % (rss_one / 1024, jobs, rss_all / 1024, 4 + int(jobs)))
PY
