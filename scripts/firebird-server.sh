#!/usr/bin/env bash
# Starts and stops a Firebird 3 server on 127.0.0.1 for the tests of a server
# installation. No init system runs here, so the server is started by hand:
# the database user is created in the security database through the
# embedded engine while no server runs, the file is given back to the
# firebird user, and fbguard runs as that user.
#
#   source scripts/firebird-server.sh start   exports SIOPS_TEST_SERVER,
#                                             SIOPS_TEST_SERVER_DIR and ZELT_DB_PASSWORD
#   scripts/firebird-server.sh stop
set -euo pipefail

SECDB=/var/lib/firebird/3.0/system/security3.fdb
CONF=/etc/firebird/3.0/firebird.conf
CONF_SAVED=/tmp/siops-firebird.conf.orig
PIDFILE=/tmp/siops-fbguard.pid
STATE=/tmp/siops-fbserver.env

fb_stop() {
    if [ -f "$PIDFILE" ]; then
        local pid
        pid=$(cat "$PIDFILE")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$PIDFILE"
    fi
    pkill -u firebird -x firebird 2>/dev/null || true
    if [ -f "$CONF_SAVED" ]; then
        cp -p "$CONF_SAVED" "$CONF"
        rm -f "$CONF_SAVED"
    fi
    rm -f "$STATE"
}

fb_start() {
    fb_stop
    local user="${ZELT_DB_USER:-OWJTHZU6}"
    local pass
    pass=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
    # The user of the family, with a password made for this run only.
    isql-fb -q -user SYSDBA "$SECDB" >/dev/null <<SQL
CREATE OR ALTER USER $user PASSWORD '$pass';
GRANT CREATE DATABASE TO USER $user;
COMMIT;
SQL
    chown firebird:firebird "$SECDB"
    # Debian binds the server to "localhost", which is ::1 alone where the
    # hosts file lists it first: listen on 127.0.0.1 for this run, and put
    # the package's setting back on stop.
    cp -p "$CONF" "$CONF_SAVED"
    if grep -q '^RemoteBindAddress' "$CONF"; then
        sed -i 's/^RemoteBindAddress.*/RemoteBindAddress = 127.0.0.1/' "$CONF"
    else
        echo 'RemoteBindAddress = 127.0.0.1' >> "$CONF"
    fi
    local dir
    dir=$(mktemp -d /tmp/siops-fbserver-XXXXXX)
    chmod 1777 "$dir"
    su -s /bin/sh firebird -c "/usr/sbin/fbguard -daemon -pidfile $PIDFILE" 
    for _ in $(seq 1 100); do
        if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then break; fi
        sleep 0.1
    done
    export SIOPS_TEST_SERVER=127.0.0.1
    export SIOPS_TEST_SERVER_DIR="$dir"
    export ZELT_DB_PASSWORD="$pass"
    printf 'SIOPS_TEST_SERVER=%s\nSIOPS_TEST_SERVER_DIR=%s\n' "$SIOPS_TEST_SERVER" "$dir" > "$STATE"
    echo "Servidor Firebird em 127.0.0.1:3050 (pasta de teste $dir)"
}

case "${1:-}" in
    start) fb_start ;;
    stop) fb_stop ;;
    *) echo "uso: firebird-server.sh start|stop" >&2; exit 2 ;;
esac
