#!/usr/bin/env bash
# The source package as Debian builds and tests it: built twice in fresh chroots (other folders,
# other times, another user, umask, time zone and locale, one job) to byte-identical packages;
# lintian --pedantic has nothing to say about the .dsc, the .changes or the .deb; autopkgtest
# runs the package's own test against the installed package on this machine, which it leaves as
# it was.
# Usage: source_package_test.sh OUTDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "$1")

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: building in a chroot and installing the package need root; run this as root"
    exit 0
fi
installed() { dpkg-query -W -f='${Status}' tirnela 2>/dev/null | grep -q 'install ok installed'; }
if installed; then
    echo "FAIL: a tirnela package is installed already; remove it first" >&2
    exit 1
fi
trap 'installed && DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tirnela >/dev/null 2>&1' EXIT

rm -rf "$out"
first=$(bash "$here/../tools/source-package.sh" "$out" /build/tirnela | tail -n 1)
second=$(bash "$here/../tools/source-package.sh" "$out" /srv/elsewhere/tirnela-again other |
    tail -n 1)
results=$(dirname "$first")

sums=()
for deb in "$results"/*.deb; do
    other=$(dirname "$second")/$(basename "$deb")
    a=$(sha256sum <"$deb" | cut -d' ' -f1)
    b=$(sha256sum <"$other" | cut -d' ' -f1)
    if [ "$a" != "$b" ]; then
        echo "FAIL: $(basename "$deb") differs between the two builds ($a, $b);" \
            "diffoscope $deb $other shows where" >&2
        exit 1
    fi
    sums+=("$a  $(basename "$deb")")
done

# Its only words for a clean package, as root, are its notice about running as root.
said=$(lintian --pedantic --tag-display-limit 0 "$results"/*.dsc "$results"/*.changes \
    "$first" 2>&1 | grep -v 'running with root privileges' || true)
if [ -n "$said" ]; then
    echo "FAIL: lintian --pedantic:" >&2
    echo "$said" >&2
    exit 1
fi

if ! autopkgtest --output-dir "$out/autopkgtest" "$first" "$results"/*.dsc -- null \
    >"$out/autopkgtest.log" 2>&1; then
    cat "$out/autopkgtest.log" >&2
    echo "FAIL: autopkgtest" >&2
    exit 1
fi

echo "source package: built twice alike in clean chroots; lintian --pedantic clean (.dsc," \
    ".changes, .deb); autopkgtest: $(tr -s ' ' <"$out/autopkgtest/summary" | tr '\n' ';')"
printf '%s\n' "${sums[@]}"
