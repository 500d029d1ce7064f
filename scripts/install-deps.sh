#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing. Safe to run again.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-pdf-dev qt6-l10n-tools
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libzip-dev zlib1g-dev libdeflate-dev unzip libsodium-dev libgtest-dev googletest libbenchmark-dev libxlsxwriter-dev
  libreoffice-writer-nogui libreoffice-calc-nogui
  xvfb xauth matchbox-window-manager poppler-utils fonts-dejavu-core fonts-liberation2
  xorriso genisoimage libshp-dev clang-format python3
  clang libclang-rt-dev
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" > /tmp/vuk-install-deps.log 2>&1 || {
  cat /tmp/vuk-install-deps.log >&2; exit 1; }
# The Debian package starts a system-wide server where it can; the tests start their own.
