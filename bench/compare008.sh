#!/bin/bash
# Runs the 008/009 posting with two versions of PDK008DK on copies of one generated year (a database
# kept by yearend_bench with VUK_BENCH_KEEP=1 and VUK_BENCH_STEPS=) and compares what they wrote: the
# D08 vouchers and lines hashed over every column but LASTEDIT (the time of the run), G_ID, and what
# the run said. The cases: the whole year, then month 6 again over it; the year with some listed lines
# and vouchers deleted from the journal before the posting; the year refused by a voucher of March
# locked after the delete run (nothing written).
#   bench/compare008.sh YEAR.FDB OLD_PDK008DK.sql NEW_PDK008DK.sql   (CASES="gone locked" runs only those)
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
case_sql() {
    case $1 in
    year)
        cat <<'SQL'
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
        ;;
    gone)
        # every 7th listed line and every 11th listed voucher leave the journal after the listing
        cat <<'SQL'
SELECT SO_DONG FROM PDK0082(2025, 1, 12, 'Y1');
COMMIT;
SET TERM ^;
EXECUTE BLOCK AS
DECLARE K BIGINT;
BEGIN
  FOR SELECT STT_REC0OLD FROM TMPDK0082 WHERE IDRANDOM = 'Y1' AND MOD(STT_REC0OLD, 7) = 0 INTO :K DO
    DELETE FROM CTKT_D WHERE STT_REC0 = :K;
  FOR SELECT DISTINCT STT_RECOLD FROM TMPDK0082 WHERE IDRANDOM = 'Y1' AND MOD(STT_RECOLD, 11) = 0 INTO :K DO
    DELETE FROM CTKT_H WHERE STT_REC = :K;
END^
SET TERM ;^
EXECUTE PROCEDURE DEL008(2025, 1, 12, NULL);
EXECUTE PROCEDURE PDK008DK('Y1');
COMMIT;
SQL
        ;;
    locked)
        cat <<'SQL'
SELECT SO_DONG FROM PDK0082(2025, 1, 12, 'Y1');
COMMIT;
EXECUTE PROCEDURE DEL008(2025, 1, 12, NULL);
UPDATE CTKT_H SET KHOACT = 1
  WHERE STT_REC = (SELECT MIN(STT_RECOLD) FROM TMPDK0082 WHERE NGAY_CT >= '2025-03-15');
EXECUTE PROCEDURE PDK008DK('Y1');
COMMIT;
SQL
        ;;
    esac
}
same=yes
for c in ${CASES:-year gone locked}; do
    for side in old new; do
        cp "$year" "$work/$side.fdb"
        isql "$work/$side.fdb" -i "${!side}"
        case_sql $c | isql "$work/$side.fdb" 2> "$work/$side.err" | grep -E 'Elapsed|Cpu' | paste -sd' ' || true
        hashes "$work/$side.fdb" > "$work/$side.txt"
        # the message, without where in the procedure's text it was raised
        grep -v 'At procedure' "$work/$side.err" >> "$work/$side.txt" || true
    done
    echo "--- $c"
    cat "$work/new.txt"
    if diff "$work/old.txt" "$work/new.txt"; then echo "identical"; else same=no; fi
done
[ $same = yes ]
