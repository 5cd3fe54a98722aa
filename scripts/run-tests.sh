#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, the tests
# of a server installation against a Firebird server of the run's own
# (scripts/firebird-server.sh). The machine's own Firebird is left as it was
# found: its configuration, its security database and its running server are
# compared before and after, and a difference fails the run.
#
# BUILD_DIR (default build-tests) and JOBS (default: the processors) may be
# set; SIOPS_SEM_SERVIDOR=1 skips the tests of a server installation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD="${BUILD_DIR:-build-tests}"
JOBS="${JOBS:-$(nproc)}"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
ninja -C "$BUILD" -j "$JOBS"

# shellcheck source=firebird-server.sh
source scripts/firebird-server.sh
antes=$(fb_retrato)
trap fb_stop EXIT
trap 'exit 130' INT TERM HUP
if [ "${SIOPS_SEM_SERVIDOR:-}" = 1 ]; then
    echo "Testes de uma instalação com servidor pulados (SIOPS_SEM_SERVIDOR=1)"
else
    fb_start
fi
# The embedded engine's lock files: a folder of this build, apart from the
# machine-wide one of every other Firebird user.
export FIREBIRD_LOCK="$PWD/$BUILD/fblock"
case "$BUILD" in /*) FIREBIRD_LOCK="$BUILD/fblock" ;; esac
mkdir -p "$FIREBIRD_LOCK"

estado=0
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" || estado=$?
fb_stop
mudancas=$(fb_compara "$antes")
if [ -n "$mudancas" ]; then
    echo "O Firebird do sistema não está como a execução dos testes o encontrou:" >&2
    echo "$mudancas" >&2
    exit 1
fi
exit "$estado"
