#!/usr/bin/env bash
# The packaging names the addresses the build was configured with: the home page, the
# repository and the release page.
# Usage: debian_fields.sh SOURCE_DIR HOME_PAGE VCS_BROWSER VCS_GIT RELEASES
set -euo pipefail
debian=$1/debian
failed=0
expect() { # file, field, address
    local got
    got=$(sed -n "s/^$2: *//p" "$debian/$1")
    if [ "$got" != "$3" ]; then
        echo "FAIL: debian/$1 $2 is '$got', the build's is '$3'" >&2
        failed=1
    fi
}
expect control Homepage "$2"
expect control Vcs-Browser "$3"
expect control Vcs-Git "$4"
expect upstream/metadata Repository-Browse "$3"
expect upstream/metadata Repository "$4"
expect copyright Source "$5"
if ! grep -qF "$5 " "$debian/watch"; then
    echo "FAIL: debian/watch does not look at $5" >&2
    failed=1
fi
exit $failed
