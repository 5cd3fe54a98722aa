#!/usr/bin/env bash
# Installs everything the build, the demo and the tests need (Debian 12, as root).
# Packages named as arguments are installed too (scripts/run-fuzzers.sh adds clang).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
PKGS=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libqt6network6 qt6-qpa-plugins
  libgl-dev
  firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
  # xlsxwriter.pc links -lz, but libxlsxwriter-dev does not pull zlib's headers
  libxlsxwriter-dev zlib1g-dev
  libgtest-dev libgmock-dev
  qt6-translations-l10n
  poppler-utils unzip fonts-dejavu-core locales xauth xvfb
  # the tests open the report spreadsheets with a real reader
  python3-openpyxl
  "$@"
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The program's users are Brazilian: the demo runs under pt_BR.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf8$'; then
  sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
