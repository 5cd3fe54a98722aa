#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# a folder of its own and runs every test there, under C and pt_BR as the
# ordinary run does. A memory fault, a leak or undefined behaviour fails the
# test that caused it, with the sanitizer's report in the test's output.
# The tests of a server installation skip (no Firebird server is started).
#
#   bash scripts/run-sanitizers.sh [ctest arguments, e.g. -R DataPacket]
#
# BUILD_DIR (default build-asan) and JOBS (default: the processors) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD="${BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"
SAN="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_EXE_LINKER_FLAGS="$SAN" >/dev/null
ninja -C "$BUILD" -j "$JOBS"

supp="$PWD/scripts/sanitizers"
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_leaks=1"
# GCC 12's LeakSanitizer crashes at exit reading the dynamic thread-local
# storage of a library loaded under pt_BR: thread-local storage is not
# searched for pointers, and what only it holds (in GLib, CUPS and the
# loader) is suppressed in scripts/sanitizers/lsan.supp.
export LSAN_OPTIONS="use_tls=0:suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" "$@"
