#!/usr/bin/env bash
# Builds the program (release) and starts it on the embedded engine.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release
bin=build/bin
if [ ! -d "$bin/DATA" ]; then
  # First start: the working databases begin as copies of the standard ones.
  mkdir -p "$bin/DATA"
  cp "$bin/CHUAN.FDB" "$bin/DATA/VUK.FDB"
  cp "$bin/CHUAN.FDB" "$bin/DATA/CHUAN.FDB"
  cp "$bin/NAM.FDB" "$bin/DATA/NAM.FDB"
  cp "$bin/BKHIS.FDB" "$bin/DATA/BKHIS.FDB"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display. Run it as 'xvfb-run ./run.sh', or set QT_QPA_PLATFORM=offscreen." >&2
  exit 1
fi
exec "$bin/vuk" "$@"
