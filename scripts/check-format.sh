#!/usr/bin/env bash
# Lists the C++ sources that differ from the checked-in .clang-format; exits non-zero when any does.
#   scripts/check-format.sh [path...]   (default: src tests bench)
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=${CLANG_FORMAT:-clang-format}
command -v "$fmt" > /dev/null || { echo "check-format: $fmt not found" >&2; exit 2; }
[ $# -gt 0 ] || set -- src tests bench
bad=$(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 -r -n 200 "$fmt" --style=file --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
[ -z "$bad" ] && exit 0
printf '%s\n' "$bad"
exit 1
