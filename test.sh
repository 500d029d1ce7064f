#!/usr/bin/env bash
# Installs what is missing, builds, starts a private Firebird server on loopback for the
# server-mode tests, runs every test, stops the server and exits with CTest's status.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release
# Every C++ source follows the checked-in .clang-format; a source that does not fails the run (after the tests).
format=0
scripts/check-format.sh || format=$?

srv=$(mktemp -d "${TMPDIR:-/tmp}/vukfb.XXXXXX")
cleanup() { scripts/fbserver.sh stop "$srv" || true; rm -rf "$srv" 2>/dev/null || true; }
trap cleanup EXIT
if port=$(scripts/fbserver.sh start "$srv"); then
  export VUK_TEST_FB_HOST="127.0.0.1/$port"
  VUK_TEST_FB_PASSWORD=$(cat "$srv/dba.password")
  export VUK_TEST_FB_PASSWORD
else
  echo "test.sh: the Firebird test server did not start; server-mode tests will be skipped" >&2
fi
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$srv/xdg"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
status=0
(cd build && ctest --output-on-failure -j"${VUK_TEST_JOBS:-$(nproc)}") || status=$?
if [ "$format" -ne 0 ]; then
  echo "test.sh: the sources listed above differ from .clang-format (clang-format -i them)" >&2
  [ "$status" -ne 0 ] || status=$format
fi
exit $status
