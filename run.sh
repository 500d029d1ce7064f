#!/usr/bin/env bash
# Builds the program (release) and starts it on the embedded engine.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release
bin=build/bin
if [ ! -d "$bin/DATA" ]; then
  # First start: the working databases begin as copies of the standard ones, and the administrator
  # gets the password given in VUK_ADMIN_PASSWORD or typed here (none is built in).
  pw=${VUK_ADMIN_PASSWORD:-}
  if [ -z "$pw" ] && [ -t 0 ]; then
    read -r -s -p "Mật khẩu cho người sử dụng ADMIN: " pw; echo
    read -r -s -p "Nhập lại mật khẩu: " pw2; echo
    [ "$pw" = "$pw2" ] || { echo "Hai mật khẩu không giống nhau." >&2; exit 1; }
  fi
  if [ -z "$pw" ]; then
    echo "Chưa có mật khẩu cho ADMIN: chạy lại với VUK_ADMIN_PASSWORD=... ./run.sh" >&2
    exit 1
  fi
  mkdir -p "$bin/DATA.new"
  cp "$bin/CHUAN.FDB" "$bin/DATA.new/VUK.FDB"
  cp "$bin/CHUAN.FDB" "$bin/DATA.new/CHUAN.FDB"
  cp "$bin/NAM.FDB" "$bin/DATA.new/NAM.FDB"
  cp "$bin/BKHIS.FDB" "$bin/DATA.new/BKHIS.FDB"
  printf '%s\n' "$pw" | "$bin/vuk-setpassword" "$bin/DATA.new/VUK.FDB" ADMIN
  mv "$bin/DATA.new" "$bin/DATA"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display. Run it as 'xvfb-run ./run.sh', or set QT_QPA_PLATFORM=offscreen." >&2
  exit 1
fi
exec "$bin/vuk" "$@"
