#!/usr/bin/env bash
# The check mode against a batch run of the same library: the batch on all
# processors writing its outputs, --check (writes nothing) and --check with a
# review list, each RUNS times (hyperfine, medians). The check must take no
# longer than the batch. Run by hand:
#   bench/check.sh                      # 25,000 entries, 5 runs each
#   ENTRIES=2500 RUNS=10 bench/check.sh  # a smaller library
# BENCH_DIR (default /tmp/change_case_library) holds the generated library,
# shared with bench/library.sh.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
entries="${ENTRIES:-25000}"
runs="${RUNS:-5}"
work="${BENCH_DIR:-/tmp/change_case_library}"
build="${root}/build-bench"
jobs="$(nproc 2>/dev/null || echo 2)"

"${root}/tools/apt_need.sh" hyperfine libcli11-dev
cmake -S "${root}" -B "${build}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "${build}" -j "${jobs}" --target change_case >/dev/null
exe="${build}/change_case"

library="${work}/lib${entries}"
if [[ ! -d "${library}" ]]; then
  echo "generating ${entries} entries ..." >&2
  mkdir -p "${work}"
  rm -rf "${library}.part"
  python3 "${root}/bench/generate_library.py" "${entries}" "${library}.part" >&2
  mv "${library}.part" "${library}"
fi

# --check exits 1 when files would be converted: "|| true" keeps hyperfine
# from taking that for a failed run.
out="${work}/out"
hyperfine --style basic --runs "${runs}" --warmup 1 \
  --export-json "${work}/hyperfine_check.json" \
  -n "batch" --prepare "rm -rf '${out}' && sync" \
  "'${exe}' -q -o '${out}' '${library}'" \
  -n "check" --prepare "sync" \
  "'${exe}' -q --check '${library}' > /dev/null || true" \
  -n "check with review" --prepare "sync" \
  "'${exe}' -q --check --review '${work}/review.txt' '${library}' > /dev/null || true" >&2
rm -rf "${out}"

python3 - "${work}/hyperfine_check.json" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
batch = results["batch"]
for name, median in results.items():
    print("%-18s median %6.3f s  %.2f of the batch" % (name, median, median / batch))
print("--check / batch: %.2f (target <= 1)" % (results["check"] / batch))
PY
