#!/usr/bin/env bash
# Installs what is needed, builds the program, creates the demo installation
# in ./demo (kept if it already exists) and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$BUILD" siops siops-demo
"$BUILD/tools/siops-demo" demo
# The program finds ZELT.INI beside itself, so it runs from the installation.
cp --remove-destination "$BUILD/src/app/siops" demo/bin/siops
cd demo/bin
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
exec ./siops "$@"
