#!/usr/bin/env bash
# Pictures of the main, generation, report, relationship and funding-source
# windows as a user sees them on a 1600 x 1000 screen at scale 1 and 1.5, and
# on a 1024 x 700 screen at scale 1.5, for a person to look at:
# build/tests/capturas/<1600x1000|1600x1000-1.5|1024x700-1.5>/*.png. Needs the
# build (test_siopsui) and xvfb (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
cd "$BUILD/tests"
for tela in 1600x1000 1600x1000-1.5 1024x700-1.5; do
  tamanho="${tela%%-*}"
  escala=1
  [ "$tela" = "$tamanho" ] || escala="${tela#*-}"
  rm -rf "capturas/$tela"
  SIOPS_CAPTURAS="$tela" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$escala" LC_ALL=pt_BR.UTF-8 \
    xvfb-run -a -s "-screen 0 ${tamanho}x24" \
    ./test_siopsui --gtest_also_run_disabled_tests --gtest_filter='Telas.DISABLED_Capturas'
done
