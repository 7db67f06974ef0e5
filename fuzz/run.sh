#!/usr/bin/env bash
# Builds the readers' fuzz targets with clang and libFuzzer and runs each for
# the given seconds (default 60). Findings land in fuzz/findings/<target>/.
# Usage: fuzz/run.sh [seconds] [target...]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${KAVRO_FUZZ_BUILD:-$root/build-fuzz}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(native_table old_text_table append species_groups settings header
           synoptic_image turboveg_xml cornell checklist csv_table spreadsheet text_set short_headers header_csv
           species_data fixed_length header_pair expert_system twinspan_input cluster_table)
fi

# clang 14 lacks std::source_location; 16 has it.
if ! command -v clang++-16 >/dev/null || [ ! -d /usr/lib/llvm-16/lib/clang/16/lib/linux ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "clang-16 and libclang-rt-16-dev are needed (apt-get install clang-16 libclang-rt-16-dev)" >&2
    exit 1
  fi
  apt-get update
  apt-get install -y clang-16 libclang-rt-16-dev
fi

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${KAVRO_FUZZ_JOBS:-4}" --target $(printf '%s_fuzz ' "${targets[@]}")

status=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t"          # grows while fuzzing; the seeds stay as they are
  findings="$here/findings/$t"
  mkdir -p "$work" "$findings"
  echo "== $t: ${seconds}s"
  if ! (cd "$findings" && "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -jobs=1 -workers=1 -print_final_stats=1 "$work" "$here/corpus/$t" \
        >"$build/$t.log" 2>&1); then
    status=1
  fi
  # With -jobs the fuzzer's own output goes to fuzz-0.log.
  tail -n 8 "$findings/fuzz-0.log" 2>/dev/null || tail -n 8 "$build/$t.log"
done

echo "== findings"
found=0
for t in "${targets[@]}"; do
  for f in "$here/findings/$t"/crash-* "$here/findings/$t"/leak-* "$here/findings/$t"/timeout-* \
           "$here/findings/$t"/oom-* "$here/findings/$t"/slow-unit-*; do
    [ -e "$f" ] || continue
    echo "$t: $f"
    found=1
  done
done
[ "$found" -eq 0 ] && echo "none"
exit "$status"
