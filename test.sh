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
server=1
if port=$(scripts/fbserver.sh start "$srv"); then
  export VUK_TEST_FB_HOST="127.0.0.1/$port"
  VUK_TEST_FB_PASSWORD=$(cat "$srv/dba.password")
  export VUK_TEST_FB_PASSWORD
else
  server=0
  echo "test.sh: the Firebird test server did not start; server-mode tests will be skipped" >&2
fi
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$srv/xdg"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
status=0
rm -f build/fuzz/*.summary
set +e
(cd build && ctest --output-on-failure -j"${VUK_TEST_JOBS:-$(nproc)}") 2>&1 | tee "$srv/ctest.log"
status=${PIPESTATUS[0]}
set -e
if [ "$format" -ne 0 ]; then
  echo "test.sh: the sources listed above differ from .clang-format (clang-format -i them)" >&2
  [ "$status" -ne 0 ] || status=$format
fi
# On CI every test has what it needs: a server that did not start fails the run, not skips its tests.
if [ "$server" -eq 0 ] && [ "${CI:-}" = true ]; then
  echo "test.sh: CI=true and the Firebird test server did not start" >&2
  [ "$status" -ne 0 ] || status=1
fi
for s in build/fuzz/*.summary; do [ -e "$s" ] && echo "test.sh: fuzz run $(cat "$s")"; done
total=$(sed -n 's/.*tests passed, [0-9]* tests\{0,1\} failed out of \([0-9]*\).*/\1/p' "$srv/ctest.log" | tail -1)
failed=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of.*/\1/p' "$srv/ctest.log" | tail -1)
skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$srv/ctest.log" || true)
total=${total:-0} failed=${failed:-0}
echo "test.sh: $total tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped; exit status $status"
exit $status
