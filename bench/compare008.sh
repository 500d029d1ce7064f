#!/bin/bash
# Runs the 008/009 posting with two versions of PDK008DK on copies of one generated year (a database
# kept by yearend_bench with VUK_BENCH_KEEP=1 and VUK_BENCH_STEPS=) and compares what they wrote: the
# D08 vouchers and lines hashed over every column but LASTEDIT (the time of the run), and G_ID.
# The run: the whole year, then month 6 again over it.
#   bench/compare008.sh YEAR.FDB OLD_PDK008DK.sql NEW_PDK008DK.sql
set -euo pipefail
year=$1 old=$2 new=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
isql() { isql-fb -q -user SYSDBA "$@"; }
cols() {
    isql "$1" <<SQL | tr -d ' ' | grep -v '^$' | grep -v '^LASTEDIT$' | paste -sd' '
SET HEADING OFF;
SELECT TRIM(RDB\$FIELD_NAME) FROM RDB\$RELATION_FIELDS WHERE RDB\$RELATION_NAME = '$2' ORDER BY RDB\$FIELD_POSITION;
SQL
}
row() {
    local out="''" c
    for c in $2; do out="$out || '|' || COALESCE(CAST($1.$c AS VARCHAR(400)), '~')"; done
    echo "$out"
}
hashes() {
    local h d
    h=$(row H "$(cols "$1" CTKT_H)")
    d=$(row D "$(cols "$1" CTKT_D)")
    isql "$1" <<SQL
SET LIST ON;
SELECT COUNT(*) AS H_ROWS, SUM(MOD(HASH($h), 1000000007)) AS H_SUM, MIN(HASH($h)) AS H_MIN, MAX(HASH($h)) AS H_MAX
  FROM CTKT_H H WHERE H.MA_CT = 'D08';
SELECT COUNT(*) AS D_ROWS, SUM(MOD(HASH($d), 1000000007)) AS D_SUM, MIN(HASH($d)) AS D_MIN, MAX(HASH($d)) AS D_MAX
  FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE H.MA_CT = 'D08';
SELECT GEN_ID(G_ID, 0) AS G_ID FROM RDB\$DATABASE;
SQL
}
for side in old new; do
    cp "$year" "$work/$side.fdb"
    isql "$work/$side.fdb" -i "${!side}"
    isql "$work/$side.fdb" <<'SQL'
SET STATS ON;
SELECT SO_DONG FROM PDK0082(2025, 1, 12, 'Y1');
COMMIT;
EXECUTE PROCEDURE DEL008(2025, 1, 12, NULL);
EXECUTE PROCEDURE PDK008DK('Y1');
COMMIT;
SELECT SO_DONG FROM PDK0082(2025, 6, 6, 'M6');
COMMIT;
EXECUTE PROCEDURE DEL008(2025, 6, 6, NULL);
EXECUTE PROCEDURE PDK008DK('M6');
COMMIT;
SQL
    hashes "$work/$side.fdb" > "$work/$side.txt"
done
cat "$work/new.txt"
diff "$work/old.txt" "$work/new.txt" && echo "identical"
