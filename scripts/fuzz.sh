#!/usr/bin/env bash
# Builds and runs the fuzzers of tests/fuzz (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer).
#   scripts/fuzz.sh build <dir> [clang++]   configures and builds them in <dir>
#   scripts/fuzz.sh run <dir> <reader>      runs fuzz_<reader> for VUK_FUZZ_SECONDS (60) on its seed
#                                           corpus (tests/fuzz/corpus/<reader>, with <reader>.dict) and
#                                           the inputs earlier runs kept in <dir>
# A run writes "<reader>: <inputs> inputs in <seconds> s" to <dir>/<reader>.summary; it fails on a
# sanitizer report (a leak among them), a crash or an input that hangs (the input is kept in
# <dir>/artifacts).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=$1 dir=$2
case "$what" in
  build)
    cxx=${3:-clang++}
    cmake -S "$root/tests/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER="$cxx" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
    cmake --build "$dir"
    ;;
  run)
    reader=$3
    seconds=${VUK_FUZZ_SECONDS:-60}
    mkdir -p "$dir/corpus-$reader" "$dir/artifacts"
    log="$dir/$reader.log"
    rm -f "$dir/$reader.summary"
    # The dictionary gives the mutations the values that break arithmetic (a block number past 2^63
    # is out of reach of byte flips) and the format's markers.
    dict=()
    [ -f "$root/tests/fuzz/$reader.dict" ] && dict=(-dict="$root/tests/fuzz/$reader.dict")
    status=0
    ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$dir/fuzz_$reader" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$dir/artifacts/$reader-" "${dict[@]}" \
      "$dir/corpus-$reader" "$root/tests/fuzz/corpus/$reader" > "$log" 2>&1 || status=$?
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    echo "$reader: ${inputs:-?} inputs in ${took:-?} s" | tee "$dir/$reader.summary"
    if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:' "$log"; then
      tail -80 "$log"
      exit 1
    fi
    ;;
  *) echo "usage: $0 build|run <dir> ..." >&2; exit 2 ;;
esac
