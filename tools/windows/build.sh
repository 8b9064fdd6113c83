#!/usr/bin/env bash
# Cross-builds the Windows program into OUTDIR: tirnela.exe, the program's folder as it is
# installed (OUTDIR/TirnelaPlus), that folder zipped, and the installer
# TirnelaPlus-VERSION-setup.exe. The libraries come from sdk.sh's and sdk-pq.sh's cache.
# Usage: build.sh OUTDIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "$1")
jobs=${JOBS:-$(nproc)}
triplet=x86_64-w64-mingw32

sdk=$(bash "$root/tools/windows/sdk.sh" | tail -n 1)
pq=$(bash "$root/tools/windows/sdk-pq.sh" | tail -n 1)
# A build folder made with other libraries starts again.
grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$sdk" "$out/CMakeCache.txt" 2>/dev/null || rm -rf "$out"
# The test programs are configured too: `cmake --build` and `ctest` in OUTDIR run them under
# Wine.
[ -f "$out/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/toolchain.cmake" \
        -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
        -DTIRNELA_WINDOWS_PQ:PATH="$pq" >/dev/null
# PostgreSQL's libraries change apart from the SDK's.
grep -qxF "TIRNELA_WINDOWS_PQ:PATH=$pq" "$out/CMakeCache.txt" ||
    cmake -B "$out" -DTIRNELA_WINDOWS_PQ:PATH="$pq" >/dev/null
cmake --build "$out" -j "$jobs" --target tirnela

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
folder=$out/TirnelaPlus
rm -rf "$folder"
cmake --install "$out" --prefix "$folder" >/dev/null
# Debug symbols would more than double the download.
find "$folder" -name '*.exe' -o -name '*.dll' | xargs "$triplet-strip" --strip-unneeded

rm -f "$out/TirnelaPlus-$version-portable.zip"
(cd "$out" && zip -q -r -X "TirnelaPlus-$version-portable.zip" TirnelaPlus)
bash "$root/tools/windows/nsis-lists.sh" "$folder" "$root/data/tirnela.desktop.in" \
    >"$out/installer-files.nsh"
makensis -V2 -INPUTCHARSET UTF8 -DSOURCE="$folder" -DOUTFILE="$out/TirnelaPlus-$version-setup.exe" \
    "$out/installer.nsi"
