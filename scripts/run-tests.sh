#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, the tests
# of a server installation against a Firebird server started for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD="${BUILD_DIR:-build-tests}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$BUILD"
# shellcheck source=firebird-server.sh
source scripts/firebird-server.sh start
trap 'bash scripts/firebird-server.sh stop' EXIT
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"
