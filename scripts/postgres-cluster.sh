#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the robot's tests: initdb and pg_ctl as
# the postgres user (or as this user when not root), listening on a Unix
# socket in FOLDER only, never on the network.
#
#   scripts/postgres-cluster.sh start FOLDER   prints the socket folder to give
#                                              the tests as VELMORA_TEST_POSTGRES_HOST
#   scripts/postgres-cluster.sh stop FOLDER    stops it; the caller removes FOLDER
set -euo pipefail
. "$(dirname "$0")/lib.sh"
action=${1:?start or stop}
folder=${2:?the cluster folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "${0##*/}: PostgreSQL is not installed (Debian package postgresql)" >&2
  exit 1
fi

as_cluster_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case $action in
  start)
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder"
    as_cluster_user "$bin/initdb" -D "$folder/data" -U postgres -A trust --no-sync -E UTF8 >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log" >&2; exit 1; }
    mkdir -p "$folder/socket"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder/socket"
    # fsync stays on: the tests that kill the robot are about what a commit keeps.
    as_cluster_user "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
      -o "-k $folder/socket -c listen_addresses='' -c max_connections=300" start >/dev/null ||
      { cat "$folder/server.log" >&2; exit 1; }
    echo "$folder/socket"
    ;;
  stop)
    as_cluster_user "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  *)
    echo "${0##*/}: start or stop, not $action" >&2
    exit 2
    ;;
esac
