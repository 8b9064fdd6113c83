#!/usr/bin/env bash
# Builds the libraries the Windows program is made with, for x86_64-w64-mingw32, from Debian 12's
# own source packages: SQLite, SDL2, SDL2_mixer and Qt's base modules (with the host's Qt tools).
# They go into a cache folder outside the clone, keyed by the sources' versions, the compilers'
# and this script's own text; a key already built is reused at once. Prints the folder last.
# Usage: sdk.sh [--key]   (--key prints the folder the current key names, built or not)
# TIRNELA_WINDOWS_CACHE names the cache (default ~/.cache/tirnela-windows), JOBS the jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${TIRNELA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tirnela-windows}
jobs=${JOBS:-$(nproc)}
triplet=x86_64-w64-mingw32
mirror=${TIRNELA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${TIRNELA_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
sources=(sqlite3 libsdl2 libsdl2-mixer qt6-base)

sudo=()
# As root, apt fetches as root too: its own user cannot write to the cache.
apt_user=(-o APT::Sandbox::User=root)
[ "$(id -u)" -eq 0 ] || { sudo=(sudo); apt_user=(); }

# Debian's source packages come from the same suites as its binary packages.
list=/etc/apt/sources.list.d/tirnela-windows-src.sources
if [ ! -f "$list" ]; then
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\nTypes: deb-src\nURIs: %s\nSuites: bookworm-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$mirror" "$security" | "${sudo[@]}" tee "$list" >/dev/null
    "${sudo[@]}" apt-get update -q >/dev/null
fi

# The newest version apt would fetch of a source package.
source_version() {
    apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

key_text=$(
    for s in "${sources[@]}"; do echo "$s $(source_version "$s")"; done
    dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
        qt6-base-dev-tools
    sha256sum "$here/sdk.sh" "$here/toolchain.cmake" | cut -d' ' -f1
)
key=$(printf '%s\n' "$key_text" | sha256sum | cut -c1-16)
sdk=$cache/$key
if [ "${1:-}" = --key ]; then
    echo "$sdk"
    exit 0
fi
if [ -f "$sdk/built" ]; then
    echo "$sdk"
    exit 0
fi

work=$cache/work-$key
rm -rf "$work" "$sdk"
mkdir -p "$work" "$sdk"
started=$(date +%s)
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$sdk"
    -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_BUILD_TYPE=Release -G Ninja)

# Fetches a source package and unpacks it with Debian's patches applied; prints its folder.
unpack() {
    (cd "$work" && apt-get source --download-only -q "${apt_user[@]}" "$1" >/dev/null)
    local dsc
    dsc=$(ls "$work/$1"_*.dsc)
    dpkg-source --no-check -x "$dsc" "$work/$1" >/dev/null
    echo "$work/$1"
}

# SQLite: the one-file form made on the host, then compiled as a DLL, as Qt's SQLite driver
# wants it.
src=$(unpack sqlite3)
(cd "$src" && mkdir -p host && cd host && ../configure -q --disable-tcl >/dev/null &&
    make -s sqlite3.c sqlite3.h >/dev/null)
mkdir -p "$sdk/bin" "$sdk/lib" "$sdk/include"
"$triplet-gcc-posix" -O2 -shared -o "$sdk/bin/libsqlite3-0.dll" "$src/host/sqlite3.c" \
    -DSQLITE_API='__declspec(dllexport)' -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -Wl,--out-implib,"$sdk/lib/libsqlite3.dll.a"
cp "$src/host/sqlite3.h" "$src/host/sqlite3ext.h" "$sdk/include/" 2>/dev/null ||
    cp "$src/host/sqlite3.h" "$src/src/sqlite3ext.h" "$sdk/include/"

# SDL2 with its Windows sound drivers (WASAPI, DirectSound, winmm) and the disk driver.
src=$(unpack libsdl2)
# Its files are opened as the program's are on Linux, open to readers and to removal: a parent's
# recording can be replaced while it plays, and the tests read the disk driver's output as it
# grows (SDL shares a file it writes with nobody).
sed -i 's/(w_right) ? 0 : FILE_SHARE_READ, NULL,/FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,/' \
    "$src/src/file/SDL_rwops.c"
grep -q 'FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,' "$src/src/file/SDL_rwops.c"
cmake -S "$src" -B "$work/sdl2-build" "${toolchain[@]}" -DSDL_SHARED=ON -DSDL_STATIC=OFF \
    -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON >/dev/null
cmake --build "$work/sdl2-build" -j "$jobs" >/dev/null
cmake --install "$work/sdl2-build" >/dev/null

# SDL2_mixer for WAV only: the program plays nothing else.
src=$(unpack libsdl2-mixer)
cmake -S "$src" -B "$work/mixer-build" "${toolchain[@]}" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF >/dev/null
cmake --build "$work/mixer-build" -j "$jobs" >/dev/null
cmake --install "$work/mixer-build" >/dev/null

# Qt's base modules. Debian's tarball lacks the tablet and SQLite sources of the 3rd-party
# folder: tablet events are off, and the SQLite driver uses the library above. OpenGL off needs
# all four switches; Direct2D 1.1 off, as qwindows.dll needs the rest of Direct2D to link.
src=$(unpack qt6-base)
cmake -S "$src" -B "$work/qt-build" "${toolchain[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_tabletevent=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_direct2d1_1=OFF \
    -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_odbc=OFF \
    -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF >"$work/qt-configure.log"
cmake --build "$work/qt-build" -j "$jobs" >"$work/qt-build.log"
cmake --install "$work/qt-build" >/dev/null

# The C++ and threads runtime of the compiler, which every DLL here needs beside it.
gcc_dir=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")
cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" "$sdk/bin/"
cp "/usr/$triplet/lib/libwinpthread-1.dll" "$sdk/bin/"

printf '%s\n' "$key_text" >"$sdk/key"
echo "$(($(date +%s) - started)) s on $jobs jobs" >"$sdk/built"
rm -rf "$work"
echo "$sdk"
