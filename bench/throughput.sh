#!/usr/bin/env bash
# Throughput of change_case against `cat input > output` on generated EXFOR
# files of 10 MB and 100 MB: median wall times side by side (hyperfine), their
# ratio, and the peak resident memory of each (GNU time). cat copies inside
# the kernel (copy_file_range), so a plain read/write copy with 64 KiB blocks
# (dd) runs beside them as the floor for a program that handles the bytes
# itself. Run by hand:
#   bench/throughput.sh              # sizes 10 and 100 (MB)
#   SIZES="10 100 300" RUNS=5 bench/throughput.sh
#   BASELINE=/path/to/other/change_case bench/throughput.sh
# BASELINE names a second build of the tool (an older engine, say), timed in
# the same hyperfine run on the same files, with its ratio to this one.
# BENCH_DIR (default /tmp/change_case_bench) holds the generated files.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${BENCH_DIR:-/tmp/change_case_bench}"
sizes="${SIZES:-10 100}"
runs="${RUNS:-10}"
build="${root}/build-bench"

"${root}/tools/apt_need.sh" hyperfine time libcli11-dev

cmake -S "${root}" -B "${build}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "${build}" -j "$(nproc 2>/dev/null || echo 2)" --target change_case >/dev/null
exe="${build}/change_case"

mkdir -p "${work}"
summary="${work}/summary.txt"
: > "${summary}"
for size in ${sizes}; do
  dir="${work}/${size}mb"
  mkdir -p "${dir}"
  input="${dir}/12345.txt"
  if [[ ! -f "${input}" ]]; then
    echo "generating ${size} MB ..."
    python3 "${root}/bench/generate_exfor.py" "${size}" "${input}.part"
    mv "${input}.part" "${input}"  # a file cut short by a failure is not reused
  fi
  printf '12345\n' > "${dir}/answer"
  bytes="$(stat -c %s "${input}")"

  # The tool replaces its old output at each run; cat overwrites its own.
  tool="cd '${dir}' && '${exe}' < answer > /dev/null"
  copy="cat '${input}' > '${dir}/cat.out'"
  blocks="dd if='${input}' of='${dir}/dd.out' bs=64K status=none"
  # The baseline runs right after the tool, so that the two see the same
  # machine: what cat and dd write may still go to disk during the next runs.
  baseline=()
  if [[ -n "${BASELINE:-}" ]]; then
    baseline=(-n "baseline ${size} MB" "cd '${dir}' && '${BASELINE}' < answer > /dev/null")
  fi
  hyperfine --style basic --warmup 2 --runs "${runs}" \
    --export-json "${dir}/hyperfine.json" \
    -n "change_case ${size} MB" "${tool}" "${baseline[@]}" \
    -n "cat ${size} MB" "${copy}" -n "dd ${size} MB" "${blocks}"

  # GNU time measures the process it starts, so it starts the tool itself.
  rss_tool="$(cd "${dir}" && /usr/bin/time -v "${exe}" < answer 2>&1 >/dev/null |
              awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }')"
  rss_cat="$(/usr/bin/time -v cat "${input}" 2>&1 >"${dir}/cat.out" |
             awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }')"
  out_bytes="$(stat -c %s "${dir}/12345.exf")"

  python3 - "${dir}/hyperfine.json" "${size}" "${bytes}" "${out_bytes}" \
      "${rss_tool}" "${rss_cat}" >> "${summary}" <<'EOF'
import json, sys
path, size, in_bytes, out_bytes, rss_tool, rss_cat = sys.argv[1:]
median = {r["command"].split()[0]: r["median"]
          for r in json.load(open(path))["results"]}
tool, cat, dd = median["change_case"], median["cat"], median["dd"]
baseline = (f"; baseline {median['baseline'] * 1000:.1f} ms, "
            f"change_case / baseline {tool / median['baseline']:.3f}"
            if "baseline" in median else "")
print(f"{size:>4} MB ({int(in_bytes)} B in, {int(out_bytes)} B out): "
      f"change_case {tool * 1000:.1f} ms ({int(in_bytes) / tool / 1e6:.0f} MB/s), "
      f"cat {cat * 1000:.1f} ms, dd {dd * 1000:.1f} ms; "
      f"ratio to cat {tool / cat:.2f}, to dd {tool / dd:.2f}; "
      f"peak RSS change_case {int(rss_tool) / 1024:.1f} MiB, "
      f"cat {int(rss_cat) / 1024:.1f} MiB{baseline}")
EOF
done

echo
echo "median wall times (hyperfine, ${runs} runs), peak RSS (GNU time -v):"
cat "${summary}"
