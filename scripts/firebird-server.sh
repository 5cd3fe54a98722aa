#!/usr/bin/env bash
# A Firebird 3 server of the test run's own, on 127.0.0.1, for the tests of a
# server installation. It is an instance apart from the machine's Firebird:
#
#   $raiz/firebird.conf    the package's, with a free port, 127.0.0.1, the
#                          security database below and no loopback provider
#   $raiz/databases.conf   the package's, its security.db alias moved here
#   $raiz/plugins.conf, fbtrace.conf, intl/libfbintl.so
#                          copies of the package's
#   $raiz/security3.fdb    made for the run from the package's script, with
#                          the family's user and a password made for the run
#   $raiz/lock             its lock files (FIREBIRD_LOCK)
#   $raiz/bases            where the tests create their server databases
#
# FIREBIRD points the server at $raiz, so it reads nothing of the system's
# configuration, users or locks, and writes nothing there. It runs as a child
# of the test run, as the user who runs the tests, and is stopped by its pid.
#
#   source scripts/firebird-server.sh start
#       exports SIOPS_TEST_SERVER ("127.0.0.1/<port>"), SIOPS_TEST_SERVER_DIR
#       and ZELT_DB_PASSWORD for the tests, and SIOPS_FB_PID and SIOPS_FB_RAIZ
#       for the stop. A server that does not start exports
#       SIOPS_TEST_SERVER_FALHA, the reason, which the server tests fail with.
#   fb_stop (sourced), or bash scripts/firebird-server.sh stop
#
# fb_retrato prints what the test run must leave as it found: the checksums
# of the system's Firebird configuration and security database, and the
# system's Firebird server processes.
set -euo pipefail

FB_PACOTE_CONF=/etc/firebird/3.0
FB_PACOTE_SECDB=/var/lib/firebird/3.0/system/security3.fdb

fb_pacote() {
    local d
    for d in /usr/lib/*/firebird/3.0; do
        if [ -f "$d/plugins/libEngine12.so" ]; then
            echo "$d"
            return 0
        fi
    done
    return 1
}

# A port that nothing listens on, below the range the kernel hands to
# outgoing connections (so none of those takes it before the server does).
fb_porta_livre() {
    local ocupadas porta
    ocupadas=$(awk 'NR > 1 && $4 == "0A" { split($2, a, ":"); print a[2] }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null || true)
    while :; do
        porta=$((20000 + RANDOM % 12000))
        grep -qix "$(printf '%04X' "$porta")" <<<"$ocupadas" || break
    done
    echo "$porta"
}

fb_instancia() {
    local raiz=$1 porta=$2 pacote=$3 f
    mkdir -p "$raiz/lock" "$raiz/bases" "$raiz/tmp" || return 1
    for f in databases.conf plugins.conf fbtrace.conf; do
        sed "s|\$(dir_secDb)/security3.fdb|$raiz/security3.fdb|g" "$pacote/$f" >"$raiz/$f" || return 1
    done
    sed -e '/^[[:space:]]*\(RemoteServicePort\|RemoteBindAddress\|SecurityDatabase\|TempDirectories\|Providers\)[[:space:]]*=/d' \
        "$pacote/firebird.conf" >"$raiz/firebird.conf" || return 1
    cat >>"$raiz/firebird.conf" <<CONF || return 1

# The test run's own instance.
RemoteServicePort = $porta
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $raiz/security3.fdb
TempDirectories = $raiz/tmp
# A file the engine cannot open is not tried again through a server of the
# machine (the loopback provider).
Providers = Remote, Engine12
CONF
    # The package's fbintl.conf names the character sets' module as
    # $(root)/intl/fbintl, and the engine knows a module by its real path: a
    # link to the package's would be another module, so a copy.
    mkdir -p "$raiz/intl" && cp "$pacote/intl/libfbintl.so" "$raiz/intl/" || return 1
}

# The security database of the run, as the package makes the system's, with
# the family's user in it; through the embedded engine under the run's root.
fb_seguranca() {
    local raiz=$1 usuario=$2 senha=$3
    (
        export FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock" LANG=C
        unset ISC_USER ISC_PASSWORD
        echo "CREATE DATABASE '$raiz/security3.fdb';" | isql-fb -q -bail &&
            isql-fb -q -bail -user SYSDBA -i /usr/share/firebird/3.0/security.sql \
                "$raiz/security3.fdb" &&
            isql-fb -q -bail -user SYSDBA "$raiz/security3.fdb" <<SQL
CREATE USER $usuario PASSWORD '$senha';
GRANT CREATE DATABASE TO USER $usuario;
COMMIT;
SQL
    )
}

# The inodes of the sockets listening on 127.0.0.1, or on every address, at
# the port.
fb_escutas() {
    local p
    p=$(printf '%04X' "$1")
    awk -v a="0100007F:$p" -v b="00000000:$p" \
        'NR > 1 && $4 == "0A" && ($2 == a || $2 == b) { print $10 }' /proc/net/tcp
}

fb_tem_socket() {
    local fd
    for fd in "/proc/$1/fd"/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "socket:[$2]" ] && return 0
    done
    return 1
}

# Waits until the server listens at the port and takes the run's login.
# Returns 1 when its process ends or nothing answers within a minute, 2 when
# another process listens at the port (the server would wait for it).
fb_espera() {
    local pid=$1 porta=$2 usuario=$3 senha=$4 inode outro=0
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || return 1
        for inode in $(fb_escutas "$porta"); do
            if fb_tem_socket "$pid" "$inode"; then
                # The login through the environment: a command line is public.
                ISC_USER="$usuario" ISC_PASSWORD="$senha" \
                    fbsvcmgr "127.0.0.1/$porta:service_mgr" info_server_version \
                    >/dev/null 2>&1 && return 0
            else
                outro=$((outro + 1))
                [ "$outro" -lt 20 ] || return 2
            fi
        done
        sleep 0.1
    done
    return 1
}

# Ends the server of this run, and only it: the pid must still be a process
# whose root folder is the run's.
fb_para_pid() {
    local pid=$1 raiz=$2
    [ -n "$pid" ] && [ -r "/proc/$pid/environ" ] || return 0
    tr '\0' '\n' < "/proc/$pid/environ" | grep -qxF "FIREBIRD=$raiz" || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

fb_start() {
    unset SIOPS_TEST_SERVER SIOPS_TEST_SERVER_DIR SIOPS_TEST_SERVER_FALHA SIOPS_FB_PID SIOPS_FB_RAIZ
    local usuario="${ZELT_DB_USER:-OWJTHZU6}" pacote senha raiz porta pid="" falha="" estado
    if ! pacote=$(fb_pacote); then
        falha="o servidor Firebird 3 do Debian não está instalado (firebird3.0-server)"
    elif ! raiz=$(mktemp -d "${TMPDIR:-/tmp}/siops-fbserver-XXXXXX"); then
        falha="não foi possível criar a pasta do servidor em ${TMPDIR:-/tmp}"
    else
        export SIOPS_FB_RAIZ="$raiz"
        senha=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
        # A port taken between the choice and the start: another one.
        for _ in 1 2 3 4 5; do
            porta=$(fb_porta_livre)
            rm -rf "${raiz:?}"/*
            if ! fb_instancia "$raiz" "$porta" "$pacote" >"$raiz/saida" 2>&1 ||
                ! fb_seguranca "$raiz" "$usuario" "$senha" >>"$raiz/saida" 2>&1; then
                falha="a pasta e a base de segurança do servidor não puderam ser criadas em $raiz: $(cat "$raiz/saida")"
                break
            fi
            (cd "$raiz" && FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock" exec /usr/sbin/firebird) \
                </dev/null >"$raiz/saida" 2>&1 &
            pid=$!
            estado=0
            fb_espera "$pid" "$porta" "$usuario" "$senha" || estado=$?
            case $estado in
            0)
                falha=""
                break
                ;;
            2) falha="a porta $porta foi tomada por outro processo" ;;
            *)
                if kill -0 "$pid" 2>/dev/null; then
                    falha="o servidor (pid $pid, porta $porta) não atendeu em um minuto"
                else
                    falha="o servidor (porta $porta) terminou ao iniciar; saída: $(cat "$raiz/saida")"
                fi
                ;;
            esac
            fb_para_pid "$pid" "$raiz"
            pid=""
            [ "$estado" = 2 ] || break
        done
    fi
    if [ -n "$falha" ]; then
        export SIOPS_TEST_SERVER_FALHA="O servidor Firebird de teste não iniciou: $falha"
        echo "$SIOPS_TEST_SERVER_FALHA" >&2
        return 0
    fi
    export SIOPS_FB_PID="$pid"
    export SIOPS_TEST_SERVER="127.0.0.1/$porta"
    export SIOPS_TEST_SERVER_DIR="$raiz/bases"
    export ZELT_DB_PASSWORD="$senha"
    echo "Servidor Firebird de teste em 127.0.0.1/$porta (pid $pid, pasta $raiz)"
}

fb_stop() {
    fb_para_pid "${SIOPS_FB_PID:-}" "${SIOPS_FB_RAIZ:-}"
    if [ -n "${SIOPS_FB_RAIZ:-}" ] && [ -d "$SIOPS_FB_RAIZ" ]; then
        rm -rf "$SIOPS_FB_RAIZ"
    fi
    unset SIOPS_FB_PID SIOPS_FB_RAIZ SIOPS_TEST_SERVER SIOPS_TEST_SERVER_DIR
}

# The system's Firebird as the run must leave it: each file's checksum (or
# why it cannot be read) and each server process (the guardian and the
# server it watches, not the per-connection processes of a Classic server).
fb_retrato() {
    local f d pid nome pai
    for f in "$FB_PACOTE_CONF"/*.conf "$FB_PACOTE_SECDB"; do
        if [ -r "$f" ]; then
            echo "arquivo $f $(sha256sum <"$f" | cut -d' ' -f1)"
        elif [ -e "$f" ]; then
            echo "arquivo $f ilegível para $(id -un)"
        fi
    done
    for d in /proc/[0-9]*; do
        pid=${d#/proc/}
        nome=$(cat "$d/comm" 2>/dev/null) || continue
        case "$nome" in fbguard | firebird) ;; *) continue ;; esac
        [ "$(stat -c %U "$d" 2>/dev/null)" = firebird ] || continue
        pai=$(awk '/^PPid:/ { print $2 }' "$d/status" 2>/dev/null) || continue
        [ "$(cat "/proc/$pai/comm" 2>/dev/null)" = firebird ] && continue
        echo "processo $pid $nome"
    done
}

# What of the system's Firebird is no longer as the portrait before shows.
fb_compara() {
    local antes=$1 depois linha
    depois=$(fb_retrato)
    while IFS= read -r linha; do
        [ -z "$linha" ] && continue
        case "$linha" in
        processo*) grep -qxF "$linha" <<<"$depois" || echo "parou: ${linha#processo }" ;;
        arquivo*)
            grep -qxF "$linha" <<<"$depois" || echo "mudou: $(cut -d' ' -f2 <<<"$linha")"
            ;;
        esac
    done <<<"$antes"
}

case "${1:-}" in
start) fb_start ;;
stop) fb_stop ;;
*)
    if [ "${BASH_SOURCE[0]}" = "$0" ]; then
        echo "uso: firebird-server.sh start|stop" >&2
        exit 2
    fi
    ;;
esac
