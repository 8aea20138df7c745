#!/usr/bin/env bash
# Throughput of change_case on EXFOR files, side by side (hyperfine) with
#   - io_floor (bench/io_floor.cc): the floor of the tool's own I/O pattern,
#     128 KiB reads, lines split and written with CR LF in aligned 256 KiB
#     writes to a file whose blocks it reserves as the tool does, no
#     conversion;
#   - `cat input > output` to a fresh file (cat copies inside the kernel);
#   - `cat input > output` over the file of the run before.
# Every output but the last is removed, and the disk synced, before each run,
# outside the timing. The four take turns in ROUNDS rounds (default 2) of RUNS
# runs each (default 5). Prints the median wall times over all rounds, the
# ratios of the tool to the floor and to cat, and the peak resident memory
# (GNU time). Run by hand:
#   bench/throughput.sh              # sizes 10 and 100 (MB)
#   SIZES="10 100 1000" ROUNDS=4 RUNS=5 bench/throughput.sh
#   BASELINE=/path/to/other/change_case bench/throughput.sh
# BASELINE names a second build of the tool (an older engine, say), timed in
# the same rounds on the same files, with its ratio to this one.
# Each size is run on the long-line file of bench/generate_exfor.py, on the
# real-like file of bench/generate_real_exfor.py and, when REAL_DIR names a
# folder of real entries, on those concatenated (repeated up to the size).
# BENCH_DIR (default /tmp/change_case_bench) holds the generated files;
# CMAKE_ARGS are passed to the configuration of the tool's build.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${BENCH_DIR:-/tmp/change_case_bench}"
sizes="${SIZES:-10 100}"
runs="${RUNS:-5}"
rounds="${ROUNDS:-2}"
build="${root}/build-bench"

"${root}/tools/apt_need.sh" hyperfine time libcli11-dev

# shellcheck disable=SC2086  # CMAKE_ARGS is a list of arguments
cmake -S "${root}" -B "${build}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  ${CMAKE_ARGS:-} >/dev/null
cmake --build "${build}" -j 4 --target change_case >/dev/null
exe="${build}/change_case"
floor="${build}/io_floor"
# Linked like the tool (its runtimes linked in, -static-pie where the linker
# has it), so that neither loads a shared library.
"${CXX:-c++}" -std=c++17 -O2 -static-pie -o "${floor}" "${root}/bench/io_floor.cc" \
  2>/dev/null ||
  "${CXX:-c++}" -std=c++17 -O2 -static-libstdc++ -static-libgcc -o "${floor}" \
    "${root}/bench/io_floor.cc"

mkdir -p "${work}"
summary="${work}/summary.txt"
: > "${summary}"
kinds="generated real-like"
if [[ -n "${REAL_DIR:-}" ]]; then kinds+=" real"; fi

# Writes the input of one kind and size.
make_input() {
  local kind="$1" size="$2" out="$3"
  case "${kind}" in
    generated) python3 "${root}/bench/generate_exfor.py" "${size}" "${out}" ;;
    real-like) python3 "${root}/bench/generate_real_exfor.py" "${size}" "${out}" ;;
    real)
      local limit=$((size * 1000 * 1000))
      : > "${out}"
      while (( $(stat -c %s "${out}") < limit )); do
        cat "${REAL_DIR}"/* >> "${out}"
      done ;;
  esac
}

for size in ${sizes}; do
for kind in ${kinds}; do
  dir="${work}/${size}mb"
  [[ "${kind}" == generated ]] || dir="${work}/${kind}-${size}mb"
  mkdir -p "${dir}"
  input="${dir}/12345.txt"
  if [[ ! -f "${input}" ]]; then
    echo "writing ${kind} ${size} MB ..."
    make_input "${kind}" "${size}" "${input}.part"
    mv "${input}.part" "${input}"  # a file cut short by a failure is not reused
  fi
  printf '12345\n' > "${dir}/answer"
  bytes="$(stat -c %s "${input}")"

  fresh() { echo "rm -f $*; sync"; }
  cat "${input}" > "${dir}/cat_over.out"
  # Rounds take turns, so that a busy spell of the machine falls on every
  # program rather than on the one whose runs it happens to meet.
  rm -f "${dir}"/hyperfine.*.json
  # The baseline runs right after the tool, so that the two see the same
  # machine.
  baseline=()
  if [[ -n "${BASELINE:-}" ]]; then
    baseline=(-n "baseline ${size} MB" --prepare "$(fresh "'${dir}/12345.exf'")"
              "cd '${dir}' && '${BASELINE}' < answer > /dev/null")
  fi
  for round in $(seq "${rounds}"); do
    hyperfine --style basic --warmup 1 --runs "${runs}" \
      --export-json "${dir}/hyperfine.${round}.json" \
      -n "change_case ${size} MB" --prepare "$(fresh "'${dir}/12345.exf'")" \
      "cd '${dir}' && '${exe}' < answer > /dev/null" "${baseline[@]}" \
      -n "io_floor ${size} MB" --prepare "$(fresh "'${dir}/floor.out'")" \
      "'${floor}' '${input}' '${dir}/floor.out'" \
      -n "cat fresh ${size} MB" --prepare "$(fresh "'${dir}/cat.out'")" \
      "cat '${input}' > '${dir}/cat.out'" \
      -n "cat over ${size} MB" --prepare "sync" \
      "cat '${input}' > '${dir}/cat_over.out'"
  done

  # GNU time measures the process it starts, so it starts the tool itself.
  rss_tool="$(cd "${dir}" && /usr/bin/time -v "${exe}" < answer 2>&1 >/dev/null |
              awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }')"
  rss_floor="$(/usr/bin/time -v "${floor}" "${input}" "${dir}/floor.out" 2>&1 |
               awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }')"
  out_bytes="$(stat -c %s "${dir}/12345.exf")"
  rm -f "${dir}/12345.exf" "${dir}/floor.out" "${dir}/cat.out" "${dir}/cat_over.out"

  python3 - "${kind} ${size}" "${bytes}" "${out_bytes}" "${rss_tool}" "${rss_floor}" \
      "${dir}"/hyperfine.*.json >> "${summary}" <<'PY'
import json, statistics, sys
size, in_bytes, out_bytes, rss_tool, rss_floor, *paths = sys.argv[1:]
# The median of every run of a program, over all rounds.
times = {}
for path in paths:
    for r in json.load(open(path))["results"]:
        name = " ".join(r["command"].split()[:-2])  # without the size
        times.setdefault(name, []).extend(r["times"])
median = {name: statistics.median(t) for name, t in times.items()}
tool, floor = median["change_case"], median["io_floor"]
cat, cat_over = median["cat fresh"], median["cat over"]
baseline = (f"; baseline {median['baseline'] * 1000:.1f} ms, "
            f"change_case / baseline {tool / median['baseline']:.3f}"
            if "baseline" in median else "")
print(f"{size:>15} MB ({int(in_bytes)} B in, {int(out_bytes)} B out): "
      f"change_case {tool * 1000:.1f} ms ({int(in_bytes) / tool / 1e6:.0f} MB/s), "
      f"io_floor {floor * 1000:.1f} ms, cat fresh {cat * 1000:.1f} ms, "
      f"cat over {cat_over * 1000:.1f} ms; "
      f"ratio to floor {tool / floor:.2f}, to cat fresh {tool / cat:.2f}; "
      f"peak RSS change_case {int(rss_tool) / 1024:.2f} MiB, "
      f"io_floor {int(rss_floor) / 1024:.2f} MiB{baseline}")
PY
done
done

echo
echo "median wall times (hyperfine, ${rounds} rounds of ${runs} runs), peak RSS (GNU time -v):"
cat "${summary}"
