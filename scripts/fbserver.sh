#!/usr/bin/env bash
# Starts or stops a private Firebird server on loopback for the server-mode tests.
#   fbserver.sh start DIR   -> prints "PORT" on stdout; the SYSDBA password is in DIR/dba.password (mode 600)
#   fbserver.sh stop DIR
# The server runs with its own root, security database, lock and temp folders under DIR, so it never
# touches a system-wide installation.
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
fbroot=/usr/lib/x86_64-linux-gnu/firebird/3.0

port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "$cmd" in
start)
  mkdir -p "$dir"/lock "$dir"/tmp "$dir"/db
  dir=$(cd "$dir" && pwd)
  chmod 700 "$dir"
  for f in plugins intl firebird.msg plugins.conf UDF; do
    [ -e "$fbroot/$f" ] && ln -sfn "$fbroot/$f" "$dir/$f"
  done
  port=30510
  while port_busy "$port"; do port=$((port + 1)); done
  cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
WireCrypt = Enabled
CONF
  printf 'security.db = %s/security3.fdb\n' "$dir" > "$dir/databases.conf"
  export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp"
  rm -f "$dir/security3.fdb"
  isql-fb -q > "$dir/isql.log" 2>&1 <<SQL
CREATE DATABASE '$dir/security3.fdb' USER 'SYSDBA';
INPUT '/usr/share/firebird/3.0/security.sql';
SQL
  umask 077
  head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20 > "$dir/dba.password"
  pw=$(cat "$dir/dba.password")
  isql-fb -q -user SYSDBA "$dir/security3.fdb" >> "$dir/isql.log" 2>&1 <<SQL
CREATE OR ALTER USER SYSDBA PASSWORD '$pw' USING PLUGIN Srp;
COMMIT;
SQL
  nohup /usr/sbin/firebird > "$dir/server.log" 2>&1 &
  echo $! > "$dir/server.pid"
  for _ in $(seq 1 100); do
    port_busy "$port" && { echo "$port"; exit 0; }
    sleep 0.1
  done
  echo "fbserver: the server did not start; see $dir/server.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    kill "$pid" 2>/dev/null || true
    # Wait for it to be gone, so its folder can be removed.
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/server.pid"
  fi
  ;;
*) echo "usage: fbserver.sh start|stop DIR" >&2; exit 2 ;;
esac
