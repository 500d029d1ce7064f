#!/usr/bin/env bash
# Builds the program (release) and starts it on the embedded engine.
set -euo pipefail
cd "$(dirname "$0")"
# The passwords go to the program alone, never to the build tools.
admin_pw=${VUK_ADMIN_PASSWORD:-}
unset VUK_ADMIN_PASSWORD
nosecrets=(env -u VUK_DBA_PASSWORD -u VUK_USER_PASSWORD)
"${nosecrets[@]}" scripts/install-deps.sh
"${nosecrets[@]}" cmake --preset release > /dev/null
"${nosecrets[@]}" cmake --build --preset release
bin=build/bin
if [ ! -d "$bin/DATA" ]; then
  # First start: the working databases begin as copies of the standard ones, and the administrator
  # gets the password given in VUK_ADMIN_PASSWORD or typed here (none is built in).
  pw=$admin_pw
  if [ -z "$pw" ] && [ -t 0 ]; then
    read -r -s -p "Mật khẩu cho người sử dụng ADMIN: " pw; echo
    read -r -s -p "Nhập lại mật khẩu: " pw2; echo
    [ "$pw" = "$pw2" ] || { echo "Hai mật khẩu không giống nhau." >&2; exit 1; }
  fi
  if [ -z "$pw" ]; then
    echo "Chưa có mật khẩu cho ADMIN: chạy lại với VUK_ADMIN_PASSWORD=... ./run.sh" >&2
    exit 1
  fi
  # The working databases are the user's alone.
  umask 077
  mkdir -p "$bin/DATA.new"
  cp "$bin/CHUAN.FDB" "$bin/DATA.new/VUK.FDB"
  cp "$bin/CHUAN.FDB" "$bin/DATA.new/CHUAN.FDB"
  cp "$bin/NAM.FDB" "$bin/DATA.new/NAM.FDB"
  cp "$bin/BKHIS.FDB" "$bin/DATA.new/BKHIS.FDB"
  cp "$bin/EXP.FDB" "$bin/DATA.new/EXP.FDB"
  printf '%s\n' "$pw" | "$bin/vuk-setpassword" "$bin/DATA.new/VUK.FDB" ADMIN
  mv "$bin/DATA.new" "$bin/DATA"
  umask 022
fi
unset admin_pw pw pw2
# The export database is only ever copied from: the shipped one is current, also in a DATA/ made
# before it existed.
if ! cmp -s "$bin/EXP.FDB" "$bin/DATA/EXP.FDB"; then
  cp "$bin/EXP.FDB" "$bin/DATA/EXP.FDB.new" && mv "$bin/DATA/EXP.FDB.new" "$bin/DATA/EXP.FDB"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display. Run it as 'xvfb-run ./run.sh', or set QT_QPA_PLATFORM=offscreen." >&2
  exit 1
fi
exec "$bin/vuk" "$@"
