#!/usr/bin/env bash
# Builds the libFuzzer drivers of the data-packet reader and the INI reader
# (tests/fuzz) with clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs both at once for the given minutes. Run it whenever one of those
# readers changes.
#
#   bash scripts/run-fuzzers.sh [minutes, default 5]
#
# The seeds are tests/fuzz/corpus/<driver>; what a run learns is kept in
# <build>/corpus/<driver> for the next run. An input that breaks a reader is
# written to <build>/achados/<driver>/: add it to the seed folder once the
# fault is mended, so the ordinary tests replay it (FuzzCorpus.*).
set -euo pipefail
cd "$(dirname "$0")/.."
# clang and its libFuzzer runtime; CI does not fuzz, so the ordinary list lacks them.
bash scripts/install-deps.sh clang libclang-rt-14-dev
MINUTES="${1:-5}"
BUILD="${BUILD_DIR:-build-fuzz}"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${launcher[@]}" -DSIOPS_FUZZ=ON >/dev/null
ninja -C "$BUILD" fuzz_packet fuzz_ini

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
names=(packet ini)
pids=()
for name in "${names[@]}"; do
    mkdir -p "$BUILD/corpus/$name" "$BUILD/achados/$name"
    "$BUILD/tests/fuzz/fuzz_$name" "$BUILD/corpus/$name" "tests/fuzz/corpus/$name" \
        -dict="tests/fuzz/$name.dict" -max_total_time=$((MINUTES * 60)) -timeout=10 \
        -max_len=16384 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$BUILD/achados/$name/" >"$BUILD/fuzz_$name.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!names[@]}"; do
    name=${names[$i]}
    if wait "${pids[$i]}"; then
        echo "fuzz_$name: $(grep -m1 -E '^Done [0-9]+ runs' "$BUILD/fuzz_$name.log" || echo 'sem falhas')"
    else
        status=1
        echo "fuzz_$name achou uma falha: veja $BUILD/fuzz_$name.log e $BUILD/achados/$name/" >&2
    fi
done
exit $status
