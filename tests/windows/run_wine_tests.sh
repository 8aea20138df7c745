#!/usr/bin/env bash
# End-to-end tests of the Windows executable under Wine: the layer checks,
# the start-up lines, file naming with drive letters and "\", the "does not
# exist" dialogue, and whole runs whose console and output bytes must equal
# those of the Linux build.
#
# usage: tests/windows/run_wine_tests.sh WINDOWS_BUILD_DIR LINUX_CHANGE_CASE
#
# The Wine prefix lives in WINDOWS_BUILD_DIR/wineprefix (or $WINEPREFIX when
# set); its first start takes a few seconds. In it, C:\exfor\work is a
# directory under drive_c and D: is mapped to a scratch directory, so the
# names of the examples can be typed as they are.
set -u

if [[ $# -ne 2 ]]; then
  echo "usage: $0 WINDOWS_BUILD_DIR LINUX_CHANGE_CASE" >&2
  exit 2
fi
win_build=$(cd "$1" && pwd) || exit 2
linux_exe=$(realpath "$2") || exit 2
exe=$win_build/change_case.exe
layer_check=$win_build/tests/windows/windows_platform_check.exe
fixture=$(cd "$(dirname "$0")/../fixtures" && pwd)/wine_run.txt
for file in "$exe" "$layer_check" "$linux_exe" "$fixture"; do
  [[ -f $file ]] || { echo "missing: $file" >&2; exit 2; }
done

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers
export WINEPREFIX=${WINEPREFIX:-$win_build/wineprefix}
unset DISPLAY WAYLAND_DISPLAY               # a console run needs no window

# The scratch directory is reached as Z:\tmp\<name>; its name has no "."
# because a "." in the directory changes how names are built.
scratch=$(mktemp -d /tmp/ccwinXXXXXXXX) || exit 2
trap '[[ -n ${KEEP_SCRATCH:-} ]] || rm -rf "$scratch"' EXIT
zdir="Z:${scratch//\//\\}"

passes=0 failures=0
pass() { echo "ok   $1"; passes=$((passes + 1)); }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  started=$(date +%s%N)
  wine wineboot --init >/dev/null 2>&1
  wineserver -w
  echo "made the Wine prefix $WINEPREFIX in" \
    "$((($(date +%s%N) - started) / 1000000)) ms"
fi
ln -sfn "$scratch/d_drive" "$WINEPREFIX/dosdevices/d:"

# Fresh C:\exfor\work and C:\exfor.old for every run of the tests.
cdrive=$WINEPREFIX/drive_c
rm -rf "$cdrive/exfor" "$cdrive/exfor.old" "$cdrive/exfor.exf" "$cdrive"/12345.*
work=$cdrive/exfor/work
mkdir -p "$work/data" "$cdrive/exfor.old" "$scratch/d_drive/lib" \
  "$scratch/zdir" "$scratch/linux" "$scratch/windows" "$scratch/layer"

# run_in DIR NAME STDIN COMMAND...: runs COMMAND in DIR with STDIN as its
# console input; leaves NAME.out, NAME.err and NAME.rc in the scratch dir.
run_in() {
  local dir=$1 name=$2 input=$3
  shift 3
  (cd "$dir" && "$@" <"$input" >"$scratch/$name.out" 2>"$scratch/$name.err")
  echo $? >"$scratch/$name.rc"
}
# A run that midnight falls into is made again, so that the date it prints
# and writes is today's.
run_windows() {
  local day
  for attempt in 1 2; do
    day=$(date +%F)
    run_in "$1" "$2" "$3" wine "$exe"
    [[ $(date +%F) == "$day" ]] && break
  done
}
rc_of() { cat "$scratch/$1.rc"; }
typed() { printf '%s\n' "$@" >"$scratch/typed"; echo "$scratch/typed"; }

# The start-up lines: the date as three 16-bit numbers, 46, the prompt.
startup_lines() {
  printf '%7d%7d%7d\r\n%12d\r\n file name:\r\n' \
    "$(date +%Y)" "$(date +%-m)" "$(date +%-d)" 46
}
# The new ENTRY record for accession number $1, conversion date today.
entry_record() { printf 'ENTRY     C      %5s   %s\r\n' "$1" "$(date +%Y%m%d)"; }

# starts_with FILE EXPECTED_BYTES_FILE
starts_with() {
  local size
  size=$(stat -c %s "$2")
  cmp -s -n "$size" "$1" "$2" && [[ $(stat -c %s "$1") -ge $size ]]
}

# --- The platform layer itself ---------------------------------------------
ln -s dangling_target "$scratch/layer/dangling"
run_in "$scratch" layer /dev/null wine "$layer_check" "$zdir\\layer"
if [[ $(rc_of layer) == 0 ]]; then
  pass "platform layer checks"
else
  fail "platform layer checks"
  sed 's/^/     /' "$scratch/layer.err"
fi

# --- Start-up lines and prompt; console input ends at the prompt -----------
run_windows "$work" startup /dev/null
startup_lines >"$scratch/expected"
if cmp -s "$scratch/startup.out" "$scratch/expected"; then
  pass "start-up lines and prompt, byte for byte"
else
  fail "start-up lines and prompt, byte for byte"
  od -c "$scratch/startup.out" | head -8 | sed 's/^/     /'
fi
if [[ $(rc_of startup) != 0 ]] && grep -q '^change_case: ' "$scratch/startup.err"; then
  pass "end of console input at the prompt gives an error report"
else
  fail "end of console input at the prompt gives an error report"
fi

# --- File naming ------------------------------------------------------------
# naming CASE DIR TYPED INPUT_FILE OUTPUT_FILE ACC_NUM: the file typed as
# TYPED in DIR (unix path INPUT_FILE) is converted into OUTPUT_FILE, whose
# ENTRY record carries ACC_NUM; the input stays as it was.
naming() {
  local label=$1 dir=$2 name=$3 input=$4 output=$5 acc=$6
  mkdir -p "$(dirname "$input")"
  cp "$fixture" "$input"
  run_windows "$dir" naming "$(typed "$name")"
  startup_lines >"$scratch/expected"
  entry_record "$acc" >"$scratch/expected_entry"
  if [[ $(rc_of naming) == 0 ]] &&
    starts_with "$scratch/naming.out" "$scratch/expected" &&
    ! grep -q 'does not exist' "$scratch/naming.out" &&
    [[ -f $output ]] && starts_with "$output" "$scratch/expected_entry" &&
    cmp -s "$input" "$fixture"; then
    pass "$label"
  else
    fail "$label (exit $(rc_of naming); $(head -c 300 "$scratch/naming.err"))"
  fi
}

# An old output file of the same name is replaced.
echo "an old output file" >"$work/12345.exf"
naming 'typed 12345 in C:\exfor\work gives C:\exfor\work\12345.exf' \
  "$work" 12345 "$work/12345.txt" "$work/12345.exf" 12345
naming 'typed a0123.old gives a0123.exf and A0123' \
  "$work" a0123.old "$work/a0123.old" "$work/a0123.exf" A0123
naming 'typed D:\lib\30999.x4 gives D:\lib\30999.exf' \
  "$work" 'D:\lib\30999.x4' "$scratch/d_drive/lib/30999.x4" \
  "$scratch/d_drive/lib/30999.exf" 30999
naming 'typed data\12345.txt gives C:\exfor\work\data\12345.exf' \
  "$work" 'data\12345.txt' "$work/data/12345.txt" "$work/data/12345.exf" 12345
naming 'a complete name on Z: with ":" is used as typed' \
  "$work" "$zdir\\zdir\\12345.txt" "$scratch/zdir/12345.txt" \
  "$scratch/zdir/12345.exf" 12345
naming 'in C:\exfor.old, typed 12345 gives C:\exfor.old\12345.exf and 12345' \
  "$cdrive/exfor.old" 12345 "$cdrive/exfor.old/12345.txt" \
  "$cdrive/exfor.old/12345.exf" 12345
naming 'typed ..\exfor.old\12345 in C:\exfor\work' \
  "$work" '..\..\exfor.old\12345' "$cdrive/exfor.old/12345.txt" \
  "$cdrive/exfor.old/12345.exf" 12345
naming 'in the root C:\, typed 12345 gives C:\12345.exf' \
  "$cdrive" 12345 "$cdrive/12345.txt" "$cdrive/12345.exf" 12345

# Names differing in case only are one file on Windows: the input 12345.EXF
# would be removed as the old output 12345.exf. The run must refuse it.
rm -f "$work"/12345.*
cp "$fixture" "$work/12345.EXF"
run_windows "$work" same_file "$(typed 12345.EXF)"
if [[ $(rc_of same_file) != 0 ]] && cmp -s "$work/12345.EXF" "$fixture" &&
  grep -q '^change_case: ' "$scratch/same_file.err"; then
  pass 'typed 12345.EXF: the input is not taken for the old output'
else
  fail "typed 12345.EXF: the input is not taken for the old output" \
    "(exit $(rc_of same_file))"
fi
rm -f "$work"/12345.*

# --- The "does not exist" dialogue -----------------------------------------
# C:\exfor\work\nofile.txt does not exist; the name typed again, 67890, gets
# the first name's extension and is tried in the current directory.
rm -f "$work"/*.exf
cp "$fixture" "$work/67890.txt"
run_windows "$work" missing "$(typed nofile 67890)"
{
  startup_lines
  name=$(printf '%-80s' 'C:\exfor\work\nofile.txt')
  printf '  File: \r\n %s\r\n %s does not exist \r\n file name\r\n' \
    "${name:0:79}" "${name:79:1}"
} >"$scratch/expected"
if starts_with "$scratch/missing.out" "$scratch/expected"; then
  pass '"does not exist" dialogue, byte for byte'
else
  fail '"does not exist" dialogue, byte for byte'
  od -c "$scratch/missing.out" | head -20 | sed 's/^/     /'
fi
# The accession number and the output name come from the file converted.
entry_record 67890 >"$scratch/expected_entry"
if [[ $(rc_of missing) == 0 && ! -e $work/nofile.exf ]] &&
  starts_with "$work/67890.exf" "$scratch/expected_entry"; then
  pass 'after the dialogue: 67890.exf with the accession number 67890'
else
  fail "after the dialogue: 67890.exf with the accession number 67890" \
    "(exit $(rc_of missing))"
fi

# --- The output is written whole or not at all -----------------------------
# Text after a code-26 line is an error: the old output stays, and no
# temporary file is left beside it.
rm -f "$work"/12345.*
{ cat "$fixture"; printf '\x1a\r\nMORE TEXT\r\n'; } >"$work/12345.txt"
cp "$work/12345.txt" "$scratch/input_copy"
echo "an old output file" >"$work/12345.exf"
run_windows "$work" after_mark "$(typed 12345)"
if [[ $(rc_of after_mark) == 1 ]] &&
  grep -q 'end-of-file mark (code 26).*12345.txt, line' "$scratch/after_mark.err" &&
  [[ $(cat "$work/12345.exf") == "an old output file" ]] &&
  cmp -s "$work/12345.txt" "$scratch/input_copy" &&
  [[ -z $(find "$work" -maxdepth 1 -name '12345.exf.part-*') ]]; then
  pass 'an error keeps the old output and leaves no temporary file'
else
  fail "an error keeps the old output and leaves no temporary file" \
    "(exit $(rc_of after_mark); $(head -c 300 "$scratch/after_mark.err"))"
fi
# A folder at the output name is refused and left alone.
rm -f "$work"/12345.*
cp "$fixture" "$work/12345.txt"
mkdir "$work/12345.exf"
run_windows "$work" folder_output "$(typed 12345)"
if [[ $(rc_of folder_output) == 1 && -d $work/12345.exf ]] &&
  grep -q '^change_case: .*folder' "$scratch/folder_output.err" &&
  [[ -z $(find "$work" -maxdepth 1 -name '12345.exf.part-*') ]]; then
  pass 'a folder at the output name is refused and left alone'
else
  fail "a folder at the output name is refused and left alone" \
    "(exit $(rc_of folder_output))"
fi
rmdir "$work/12345.exf"
rm -f "$work"/12345.*

# --- Whole runs equal to those of the Linux build ---------------------------
# The same input, with line feeds and with carriage returns and line feeds,
# and the same console input: console bytes, output bytes and exit status
# must be identical. Both runs are repeated if midnight fell between them.
sed 's/$/\r/' "$fixture" >"$scratch/crlf.txt"
for variant in "$fixture" "$scratch/crlf.txt"; do
  label="same bytes as the Linux build ($(basename "$variant"))"
  for attempt in 1 2; do
    day=$(date +%F)
    for side in linux windows; do
      rm -f "$scratch/$side"/*
      cp "$variant" "$scratch/$side/12345.txt"
    done
    run_in "$scratch/linux" linux "$(typed 12345)" "$linux_exe"
    run_windows "$scratch/windows" windows "$(typed 12345)"
    [[ $(date +%F) == "$day" ]] && break
  done
  if [[ $(rc_of linux) == "$(rc_of windows)" ]] &&
    cmp -s "$scratch/linux.out" "$scratch/windows.out" &&
    cmp -s "$scratch/linux/12345.exf" "$scratch/windows/12345.exf" &&
    [[ -e $scratch/linux/12345.exf || $(rc_of linux) != 0 ]]; then
    pass "$label"
  else
    fail "$label (exit $(rc_of linux) and $(rc_of windows))"
    cmp "$scratch/linux.out" "$scratch/windows.out" | sed 's/^/     console: /'
    cmp "$scratch/linux/12345.exf" "$scratch/windows/12345.exf" 2>&1 |
      sed 's/^/     output: /'
  fi
done

# --- A batch over a folder tree, equal to the Linux batch --------------------
# Folder arguments with "\" and a drive letter, -o on another drive; the
# outputs mirror the tree and equal those of the Linux build byte for byte.
rm -rf "$cdrive/exfor/lib" "$scratch/d_drive/out" "$scratch/linux_tree" "$scratch/linux_out"
for tree in "$cdrive/exfor/lib" "$scratch/linux_tree/lib"; do
  mkdir -p "$tree/100" "$tree/200"
  cp "$fixture" "$tree/100/10090.x4"
  cp "$fixture" "$tree/200/20001.txt"
  cp "$fixture" "$tree/200/20002.dat"
done
run_in "$work" batch /dev/null wine "$exe" --date 2026-12-30 -j 2 \
  -o 'D:\out' 'C:\exfor\lib' 'C:\exfor\lib\200\20002.dat'
run_in "$scratch/linux_tree" linux_batch /dev/null "$linux_exe" --date 2026-12-30 \
  -j 2 -o ../linux_out lib lib/200/20002.dat
# Two PATHs: the folder goes below its own last name, the file into DIR.
batch_same=yes
for output in lib/100/10090.exf lib/200/20001.exf 20002.exf; do
  cmp -s "$scratch/d_drive/out/$output" "$scratch/linux_out/$output" &&
    [[ -s $scratch/d_drive/out/$output ]] || batch_same=no
done
if [[ $(rc_of batch) == 0 && $(rc_of linux_batch) == 0 && $batch_same == yes ]] &&
  grep -q '3 converted, 0 skipped, 0 failed' "$scratch/batch.err" &&
  cmp -s "$cdrive/exfor/lib/100/10090.x4" "$fixture" &&
  [[ $(tail -c 2 "$scratch/batch.err" | od -An -c | tr -d ' ') == '\r\n' ]]; then
  pass 'batch over C:\exfor\lib into D:\out equals the Linux batch'
else
  fail "batch over C:\\exfor\\lib into D:\\out (exit $(rc_of batch); $(head -c 300 "$scratch/batch.err"))"
fi

wineserver -k 2>/dev/null
echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]] || exit 1
