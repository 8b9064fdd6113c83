#!/usr/bin/env bash
# Builds the Debian source package from the work tree (its tracked files, committed or not) and
# the binary package from it, the way Debian's build daemons do: in a fresh Debian 12 chroot made
# by mmdebstrap with nothing but build-essential, where `apt-get build-dep` installs what
# debian/control lists and an unprivileged user runs dpkg-buildpackage. Needs root (mmdebstrap's
# root mode) and Debian's mirror.
# Usage: source-package.sh OUTDIR [FOLDER_IN_CHROOT [VARIANT]]
#   OUTDIR              gets source/ (the .dsc and its tarballs) and the build's results
#   FOLDER_IN_CHROOT    where the package is unpacked and built (default /build/tirnela)
#   VARIANT             "other" builds as another user, under another umask, time zone and
#                       locale, with one job, for the reproducibility check
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
folder=${2:-/build/tirnela}
variant=${3:-}
suite=bookworm
mirror=${TIRNELA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${TIRNELA_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
upstream=${version%-*}
name=tirnela_$version

# The source package is made once per OUTDIR, so that every build of it builds the same source.
if [ ! -f "$out/source/$name.dsc" ]; then
    rm -rf "$out/source"
    mkdir -p "$out/source"
    tree=$(git -C "$root" stash create)
    tree=${tree:-HEAD}
    # The upstream tarball holds no debian/ folder: that is the Debian tarball's.
    git -C "$root" archive --format=tar --prefix="tirnela-$upstream/" "$tree" ':(exclude)debian' |
        gzip -9n >"$out/source/tirnela_$upstream.orig.tar.gz"
    tar -xzf "$out/source/tirnela_$upstream.orig.tar.gz" -C "$out/source"
    git -C "$root" archive --format=tar "$tree" debian | tar -x -C "$out/source/tirnela-$upstream"
    (cd "$out/source" && dpkg-source --build "tirnela-$upstream" >/dev/null)
    rm -rf "$out/source/tirnela-$upstream"
fi

user=builder
environment=
umask_in_chroot=0022
if [ "$variant" = other ]; then
    user=someone-else
    environment="env TZ=Pacific/Kiritimati LANG=C.UTF-8 LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS=parallel=1"
    umask_in_chroot=0002
fi

results=$out/$(basename "$folder")
rm -rf "$results"
mkdir -p "$results"
script=$out/build-$(basename "$folder").sh
cat >"$script" <<SCRIPT
set -e
useradd --create-home $user
cd $folder
dpkg-source --extract $name.dsc tirnela-$upstream >/dev/null
chown -R $user: .
apt-get build-dep --yes -o APT::Install-Recommends=false ./tirnela-$upstream
cd tirnela-$upstream
runuser -u $user -- sh -c "umask $umask_in_chroot && $environment dpkg-buildpackage -us -uc"
mkdir /results
cp ../$name.dsc ../*.tar.* ../*.deb ../*.buildinfo ../*.changes /results/
SCRIPT
# The chroot is thrown away (/dev/null) once the results are copied out of it.
mmdebstrap --variant=buildd --quiet \
    --customize-hook="mkdir -p \"\$1$folder\"" \
    --customize-hook="copy-in $out/source/$name.dsc $out/source/tirnela_$upstream.orig.tar.gz $out/source/$name.debian.tar.xz $script $folder" \
    --customize-hook="chroot \"\$1\" sh $folder/$(basename "$script")" \
    --customize-hook="sync-out /results $results" \
    "$suite" /dev/null \
    "deb $mirror $suite main" "deb $mirror $suite-updates main" "deb $security $suite-security main"
rm "$script"
echo "$results/${name}_$(dpkg --print-architecture).deb"
