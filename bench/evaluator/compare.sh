#!/usr/bin/env bash
# Compares the outputs of the report-line evaluator's callers before and after a change, row for row.
# usage: bench/evaluator/compare.sh YEAR.FDB [REV]
#   YEAR.FDB  a generated year (settlement_bench with VUK_BENCH_KEEP=1 keeps one), not changed;
#   REV       the revision whose procedures are the reference (default main).
# Two copies get the lines of data.sql; one gets REV's procedures of the family, the other the working
# tree's (the year's schema is that of the working tree, as the bench built it); compare.sql runs on
# both; the outputs are diffed (exit 1 on a difference).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
year=$1
rev=${2:-main}
isql=${ISQL:-isql-fb}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$year" "$work/old.fdb"
cp "$year" "$work/new.fdb"
chmod 600 "$work"/*.fdb
for side in old new; do
  "$isql" -user SYSDBA -q -i "$here/data.sql" "$work/$side.fdb"
done
# The reference's procedures on the old copy, with a work table it used that may be gone.
cat > "$work/tables.sql" <<'SQL'
SET TERM ^;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TMPB07H2')) THEN
    EXECUTE STATEMENT 'CREATE GLOBAL TEMPORARY TABLE TMPB07H2 (MA_COT VARCHAR(20), TIEN NUMERIC(18,4)) ON COMMIT DELETE ROWS';
END^
SET TERM ;^
COMMIT;
SQL
"$isql" -user SYSDBA -q -i "$work/tables.sql" "$work/old.fdb"
for p in PMF021 PF021A1 PF021A4 PF022 PF0271 PKCDUKP2 PB07H2 PCHITIEUDT; do
  git -C "$repo" show "$rev:database/procedures/$p.sql" > "$work/$p.sql"
  "$isql" -user SYSDBA -q -i "$work/$p.sql" "$work/old.fdb"
  "$isql" -user SYSDBA -q -i "$repo/database/procedures/$p.sql" "$work/new.fdb"
done
"$isql" -user SYSDBA -q -i "$here/compare.sql" "$work/old.fdb" > "$work/old.txt" 2>&1
"$isql" -user SYSDBA -q -i "$here/compare.sql" "$work/new.fdb" > "$work/new.txt" 2>&1
if diff "$work/old.txt" "$work/new.txt" > "$work/diff.txt"; then
  echo "identical: $(grep -c . "$work/new.txt") lines of output"
else
  head -50 "$work/diff.txt"
  exit 1
fi
