#!/usr/bin/env bash
# Builds what the Windows program needs to reach a PostgreSQL server, for x86_64-w64-mingw32,
# from Debian 12's own source packages: OpenSSL's two libraries, libpq 15, and Qt's QPSQL driver
# against the SDK sdk.sh makes. They have a cache key of their own beside the SDK's, so that a
# security update of PostgreSQL or OpenSSL rebuilds them alone and not Qt. Prints the folder last.
# Usage: sdk-pq.sh [--key]   (--key prints the folder the current key names, built or not)
# TIRNELA_WINDOWS_CACHE names the cache (default ~/.cache/tirnela-windows), JOBS the jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${TIRNELA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tirnela-windows}
jobs=${JOBS:-$(nproc)}
triplet=x86_64-w64-mingw32
sources=(openssl postgresql-15 qt6-base)

apt_user=(-o APT::Sandbox::User=root)
[ "$(id -u)" -eq 0 ] || apt_user=()

if [ "${1:-}" = --key ]; then
    sdk=$(bash "$here/sdk.sh" --key)
else
    # Also adds Debian's source lists where they are missing.
    sdk=$(bash "$here/sdk.sh" | tail -n 1)
fi

source_version() {
    apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}
# The SDK's key covers the compilers and Qt; qt6-base is named again as its source builds the
# driver.
key_text=$(
    basename "$sdk"
    for s in "${sources[@]}"; do echo "$s $(source_version "$s")"; done
    sha256sum "$here/sdk-pq.sh" | cut -d' ' -f1
)
key=$(printf '%s\n' "$key_text" | sha256sum | cut -c1-16)
pq=$cache/pq-$key
if [ "${1:-}" = --key ]; then
    echo "$pq"
    exit 0
fi
if [ -f "$pq/built" ]; then
    echo "$pq"
    exit 0
fi

work=$cache/work-pq-$key
rm -rf "$work" "$pq"
mkdir -p "$work" "$pq/bin" "$pq/lib" "$pq/include" "$pq/plugins/sqldrivers" "$pq/licences"
started=$(date +%s)
trap 'echo "sdk-pq.sh: failed; its logs are in $work" >&2' ERR

unpack() {
    (cd "$work" && apt-get source --download-only -q "${apt_user[@]}" "$1" >/dev/null)
    local dsc
    dsc=$(ls "$work/$1"_*.dsc)
    dpkg-source --no-check -x "$dsc" "$work/$1" >/dev/null
    echo "$work/$1"
}

# OpenSSL, its two libraries only. The folders it reads its configuration, engines and modules
# from are compiled in; left alone they are /usr/local/ssl, which on Windows is C:\usr\local\ssl,
# a folder any user may create and fill. Under Program Files only an administrator can, and no
# other program's OpenSSL puts its configuration in this one.
src=$(unpack openssl)
ssl_dir="C:/Program Files/TirnelaPlus/OpenSSL"
(cd "$src" && ./Configure mingw64 --cross-compile-prefix=$triplet- shared no-tests \
    --libdir=lib >"$work/openssl-configure.log" 2>&1)
make -C "$src" -j "$jobs" OPENSSLDIR="$ssl_dir" ENGINESDIR="$ssl_dir/engines-3" \
    MODULESDIR="$ssl_dir/ossl-modules" build_libs >"$work/openssl-build.log" 2>&1
grep -qF "$ssl_dir" "$src/libcrypto-3-x64.dll"
cp "$src/libcrypto-3-x64.dll" "$src/libssl-3-x64.dll" "$pq/bin/"
cp "$src/libcrypto.dll.a" "$src/libssl.dll.a" "$pq/lib/"
mkdir -p "$pq/include/openssl"
cp "$src"/include/openssl/*.h "$pq/include/openssl/"
cp "$src/LICENSE.txt" "$pq/licences/OpenSSL.txt"

# libpq alone: the server's headers it is made from, its port and common libraries, and itself.
# Nothing is installed from the top or from src/port and src/common: Debian's patch points their
# folders at the host's /usr/lib/postgresql.
src=$(unpack postgresql-15)
mkdir -p "$work/pg-build"
(cd "$work/pg-build" && "$src/configure" --host=$triplet CC=$triplet-gcc-posix \
    --without-readline --without-zlib --without-icu --disable-nls --with-ssl=openssl \
    CPPFLAGS="-I$pq/include" LDFLAGS="-L$pq/lib" --prefix="$work/pg-install" \
    >"$work/pg-configure.log" 2>&1)
{
    make -C "$work/pg-build/src/backend" generated-headers
    make -C "$work/pg-build/src/port" -j "$jobs" libpgport.a libpgport_shlib.a
    make -C "$work/pg-build/src/common" -j "$jobs" libpgcommon.a libpgcommon_shlib.a
    make -C "$work/pg-build/src/interfaces/libpq" -j "$jobs" SHLIB_PREREQS= install
} >"$work/pg-build.log" 2>&1
cp "$work/pg-install/bin/libpq.dll" "$pq/bin/"
cp "$work/pg-install/lib/libpq.a" "$pq/lib/"
# All that Qt's driver includes.
cp "$work/pg-install/include/libpq-fe.h" "$src/src/include/postgres_ext.h" \
    "$work/pg-build/src/include/pg_config_ext.h" "$work/pg-build/src/include/pg_config.h" \
    "$pq/include/"
cp "$src/COPYRIGHT" "$pq/licences/PostgreSQL.txt"

# Qt's PostgreSQL driver, built alone against the SDK's Qt: the other drivers are the SDK's.
src=$(unpack qt6-base)
cmake -S "$src/src/plugins/sqldrivers" -B "$work/psql-build" \
    -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" -DCMAKE_PREFIX_PATH="$sdk" \
    -DCMAKE_BUILD_TYPE=Release -G Ninja \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DFEATURE_sql_psql=ON -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=OFF \
    -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
    -DPostgreSQL_INCLUDE_DIR="$pq/include" -DPostgreSQL_LIBRARY="$pq/lib/libpq.a" \
    >"$work/psql-configure.log" 2>&1
cmake --build "$work/psql-build" -j "$jobs" >"$work/psql-build.log" 2>&1
cp "$(find "$work/psql-build" -name qsqlpsql.dll | head -n 1)" "$pq/plugins/sqldrivers/"

printf '%s\n' "$key_text" >"$pq/key"
echo "$(($(date +%s) - started)) s on $jobs jobs" >"$pq/built"
rm -rf "$work"
echo "$pq"
