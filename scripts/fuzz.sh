#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (fuzz/, in build-fuzz) under AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each for SECONDS (default 60) starting from its seed
# corpus in fuzz/corpus/<name>. What the fuzzer learns is kept in build-fuzz/corpus/<name>; an
# input that crashes, hangs or trips a sanitizer is written to build-fuzz/crashes/ and the script
# fails. Usage: bash scripts/fuzz.sh [SECONDS] [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

seconds=${1:-60}
shift || true
all=(message presence file_header daytime settings_files language diary text_files alarm secure)
if [ $# -gt 0 ]; then names=("$@"); else names=("${all[@]}"); fi
jobs=$(nproc)

targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCW_FUZZ=ON -DCW_BUILD_TESTS=OFF -DCW_BUILD_BENCH=OFF > /dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"

mkdir -p build-fuzz/crashes
status=0
for n in "${names[@]}"; do
    mkdir -p "build-fuzz/corpus/$n"
    echo "== fuzz_$n: ${seconds} s"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/fuzz/fuzz_$n" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=16384 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$n-" \
        "build-fuzz/corpus/$n" "fuzz/corpus/$n" 2> "build-fuzz/fuzz_$n.log"; then
        echo "fuzz_$n FAILED: see build-fuzz/fuzz_$n.log and build-fuzz/crashes/" >&2
        tail -40 "build-fuzz/fuzz_$n.log" >&2
        status=1
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "build-fuzz/fuzz_$n.log" || true
done
exit $status
