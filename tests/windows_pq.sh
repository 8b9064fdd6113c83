#!/usr/bin/env bash
# The Windows program's way to a preschool group's PostgreSQL server, under Wine in a prefix of
# the test's own: from the shipped folder alone Qt has its QPSQL driver and the driver has libpq,
# as a closed port answers in libpq's own words and not "Driver not loaded". Then, where a
# PostgreSQL server can be started here, a cluster of the test's own on 127.0.0.1 with a SCRAM
# password: the program connects with the password from a PGPASSFILE, encrypted with
# sslmode=require and in plain text with sslmode=disable, a wrong password is refused in
# libpq's words, and OpenSSL reads its configuration from a folder under Program Files.
# Usage: windows_pq.sh BUILD_FOLDER   (as made by tools/windows/build.sh)
set -euo pipefail
build=$(realpath "$1")
tmp=$(mktemp -d)
cluster=
pg_bin=${TIRNELA_PG_BIN:-/usr/lib/postgresql/15/bin}
as_postgres=()
[ "$(id -u)" -eq 0 ] && as_postgres=(runuser -u postgres --)
cleanup() {
    WINEPREFIX=$tmp/prefix wineserver -k 2>/dev/null || true
    if [ -n "$cluster" ]; then
        "${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -m immediate stop >/dev/null 2>&1 || true
        rm -rf "$cluster"
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
# A step that fails says which, where its output went nowhere.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited $?" >&2' ERR
fail() {
    echo "FAIL: $*" >&2
    [ -f "$tmp/wine.log" ] && tail -n 20 "$tmp/wine.log" >&2
    exit 1
}

export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY WINEPATH OPENSSL_CONF OPENSSL_MODULES PGPASSWORD PGSSLMODE
# No Mono or Gecko to install.
wineboot -i >"$tmp/wineboot.log" 2>&1 || { cat "$tmp/wineboot.log" >&2; fail "wineboot failed"; }

# The shipped folder where the installer puts it, on drive C: as Windows has it, with the probe
# beside tirnela.exe: Qt, its plugins and libpq come from it alone, by its qt.conf, as the
# program's do.
program=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")/Programs/TirnelaPlus
mkdir -p "$(dirname "$program")"
cp -r "$build/TirnelaPlus" "$program"
cp "$build/windows_sql.exe" "$program/"
probe() { (cd "$program" && wine windows_sql.exe "$@" 2>>"$tmp/wine.log" | tr -d '\r'); }
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

drivers=$(probe drivers) || fail "Qt has no QPSQL driver in the shipped folder; it has: $drivers"
echo "drivers: $drivers"

closed=$(free_port)
answer=$(probe connect 127.0.0.1 "$closed" postgres tirnela "connect_timeout=5") &&
    fail "a closed port let the program connect: $answer"
[[ $answer == *'connection to server at "127.0.0.1", port '"$closed"' failed'* ]] ||
    fail "a closed port did not answer in libpq's words: $answer"
echo "closed port: $answer"

if [ ! -x "$pg_bin/initdb" ] || { [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; }; then
    echo "PASS (without a server: no PostgreSQL 15 in $pg_bin to start one)"
    exit 0
fi

# The cluster's folder is the postgres user's when the test runs as root, as initdb wants.
cluster=$(mktemp -d)
chmod 755 "$cluster"
password=Przedszkole-$RANDOM$RANDOM
printf '%s\n' "$password" >"$cluster/password"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
    -keyout "$cluster/server.key" -out "$cluster/server.crt" 2>/dev/null
chmod 600 "$cluster/server.key"
[ ${#as_postgres[@]} -gt 0 ] && chown -R postgres: "$cluster"
"${as_postgres[@]}" "$pg_bin/initdb" -D "$cluster/data" -U tirnela -E UTF8 --locale=C \
    --auth-local=trust --auth-host=scram-sha-256 --pwfile="$cluster/password" \
    >"$cluster/initdb.log" 2>&1 || { cat "$cluster/initdb.log" >&2; fail "initdb failed"; }
started=
for _ in 1 2 3; do
    port=$(free_port)
    if "${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $cluster -c ssl=on \
            -c ssl_cert_file=$cluster/server.crt -c ssl_key_file=$cluster/server.key" \
        start >/dev/null 2>&1; then
        started=1
        break
    fi
done
[ -n "$started" ] || { cat "$cluster/server.log" >&2; fail "the PostgreSQL server did not start"; }

printf '127.0.0.1:%s:postgres:tirnela:%s\n' "$port" "$password" >"$tmp/pgpass"
printf '127.0.0.1:%s:postgres:tirnela:not-%s\n' "$port" "$password" >"$tmp/wrong"
export PGPASSFILE
PGPASSFILE=$(winepath -w "$tmp/pgpass")
answer=$(probe connect 127.0.0.1 "$port" postgres tirnela "sslmode=require") ||
    fail "no connection with sslmode=require: $answer"
[ "$answer" = "connected as tirnela, encrypted yes" ] || fail "sslmode=require: $answer"
echo "sslmode=require: $answer"
answer=$(probe connect 127.0.0.1 "$port" postgres tirnela "sslmode=disable") ||
    fail "no connection with sslmode=disable: $answer"
[ "$answer" = "connected as tirnela, encrypted no" ] || fail "sslmode=disable: $answer"
echo "sslmode=disable: $answer"

PGPASSFILE=$(winepath -w "$tmp/wrong")
answer=$(probe connect 127.0.0.1 "$port" postgres tirnela) && fail "a wrong password connected: $answer"
[[ $answer == *'password authentication failed for user "tirnela"'* ]] ||
    fail "a wrong password was not refused in libpq's words: $answer"
echo "wrong password: $answer"

# OpenSSL reads its configuration from the folder under Program Files it was built with, which
# only an administrator can make, and names no other: left alone it would be /usr/local/ssl,
# C:\usr\local\ssl on Windows, which any user may make. (Wine reads a path from / as the host's,
# so that one is not tried here.) A configuration no TLS connection of libpq's can live with
# shows the folder is the one read.
crypto=$program/libcrypto-3-x64.dll
grep -aq /usr/local/ssl "$crypto" &&
    fail "libcrypto names /usr/local/ssl: $(strings "$crypto" | grep /usr/local/ssl | head -n 3 | tr '\n' ' ')"
ssl_dir=$(strings "$crypto" | sed -n 's/^OPENSSLDIR: "\(.*\)"$/\1/p')
[[ $ssl_dir == "C:/Program Files/"* ]] || fail "OpenSSL's folder is \"$ssl_dir\""
mkdir -p "$WINEPREFIX/drive_c/${ssl_dir#C:/}"
cat >"$WINEPREFIX/drive_c/${ssl_dir#C:/}/openssl.cnf" <<'EOF'
openssl_conf = planted
[planted]
ssl_conf = planted_ssl
[planted_ssl]
system_default = planted_default
[planted_default]
MaxProtocol = TLSv1.1
EOF
PGPASSFILE=$(winepath -w "$tmp/pgpass")
answer=$(probe connect 127.0.0.1 "$port" postgres tirnela "sslmode=require") &&
    fail "a configuration in $ssl_dir was not read: $answer"
[[ $answer == *"no protocols available"* ]] || fail "with a configuration in $ssl_dir: $answer"
echo "with a configuration in $ssl_dir: $answer"
echo "PASS: QPSQL from the shipped folder under $(wine --version), to PostgreSQL $("$pg_bin/postgres" --version | awk '{print $3}') on 127.0.0.1"
