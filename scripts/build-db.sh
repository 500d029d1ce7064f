#!/usr/bin/env bash
# Builds CHUAN.FDB, NAM.FDB, BKHIS.FDB and EXP.FDB from database/{schema,procedures,data}/*.sql.
#   build-db.sh SRC_DIR OUT_DIR
# The files are built in a staging folder and moved into place only when every script ran, so a
# failed build never leaves half a database behind. A failing script stops the build with its file
# and line. Procedures may call each other: a procedure script that fails is tried again after the
# others, as long as each round creates at least one more.
set -euo pipefail
src=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
stage=$(mktemp -d "${TMPDIR:-/tmp}/vukdb.XXXXXX")
trap 'rm -rf "$stage"' EXIT
export ISC_USER=SYSDBA

db_of() {
  case "$(basename "$1")" in
    nam.*) echo NAM ;; bkhis.*) echo BKHIS ;; exp.*) echo EXP ;; *) echo CHUAN ;;
  esac
}

run_isql() {  # db file... ; prints isql's errors on failure
  local db=$1; shift
  { printf "CONNECT '%s' USER 'SYSDBA';\n" "$stage/$db.FDB"
    for f in "$@"; do printf "INPUT '%s';\nCOMMIT;\n" "$f"; done
  } > "$stage/run.sql"
  isql-fb -q -bail -ch UTF8 -i "$stage/run.sql" > "$stage/isql.out" 2>&1
}

for db in CHUAN NAM BKHIS EXP; do
  printf "CREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n" \
    "$stage/$db.FDB" > "$stage/create.sql"
  isql-fb -q -i "$stage/create.sql"
done

shopt -s nullglob
for phase in schema procedures data; do
  for db in CHUAN NAM BKHIS EXP; do
    files=()
    for f in "$src/$phase"/*.sql; do [ "$(db_of "$f")" = "$db" ] && files+=("$f"); done
    [ ${#files[@]} -gt 0 ] || continue
    if [ "$phase" != procedures ]; then
      if ! run_isql "$db" "${files[@]}"; then
        echo "build-db: error in a $phase script for $db.FDB:" >&2
        cat "$stage/isql.out" >&2
        exit 1
      fi
      continue
    fi
    # Procedures may call ones defined in later files. Run the rest of the list in one isql; when a
    # file fails, the files before it are in (each is committed), the failing one waits for the
    # next round and the run goes on after it. A round that brings none in stops the build.
    pending=("${files[@]}")
    while [ ${#pending[@]} -gt 0 ]; do
      next=()
      i=0
      while [ $i -lt ${#pending[@]} ]; do
        run_isql "$db" "${pending[@]:$i}" && break
        failed=$(sed -n 's/^After line [0-9]* in file //p' "$stage/isql.out" | tail -1)
        j=$i
        while [ $j -lt ${#pending[@]} ] && [ "${pending[$j]}" != "$failed" ]; do j=$((j + 1)); done
        if [ $j -ge ${#pending[@]} ]; then  # no file named: keep the old one-by-one way
          for f in "${pending[@]:$i}"; do run_isql "$db" "$f" || next+=("$f"); done
          break
        fi
        next+=("$failed")
        i=$((j + 1))
      done
      if [ ${#next[@]} -eq ${#pending[@]} ]; then
        echo "build-db: these procedure scripts for $db.FDB fail:" >&2
        for f in "${next[@]}"; do
          run_isql "$db" "$f" || { echo "--- $f" >&2; cat "$stage/isql.out" >&2; }
        done
        exit 1
      fi
      pending=("${next[@]}")
    done
  done
done

# The structure version of the standard database: the time of this build (UTC, yyyymmddhhmmss).
version=$(date -u +%Y%m%d%H%M%S)
printf "CONNECT '%s' USER 'SYSDBA';\nSET GENERATOR G_STRUCTURE_VERSION TO %s;\nCOMMIT;\n" \
  "$stage/CHUAN.FDB" "$version" > "$stage/version.sql"
if ! isql-fb -q -bail -i "$stage/version.sql" > "$stage/isql.out" 2>&1; then
  echo "build-db: cannot write the structure version:" >&2
  cat "$stage/isql.out" >&2
  exit 1
fi

# The page cache, in the header so the working database copied from this one has it embedded and on a
# server alike (kPageBuffers in the program). Embedded it is the program's own memory: 64 MB keeps a
# year's book well clear of reading every voucher again through the system, without holding a year.
if ! gfix -buffers 8192 -user SYSDBA "$stage/CHUAN.FDB" > "$stage/isql.out" 2>&1; then
  echo "build-db: cannot set the page cache:" >&2
  cat "$stage/isql.out" >&2
  exit 1
fi

for db in CHUAN NAM BKHIS EXP; do
  chmod 644 "$stage/$db.FDB"
  mv -f "$stage/$db.FDB" "$out/$db.FDB"
done
