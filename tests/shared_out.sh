#!/usr/bin/env bash
# Fails when a function of a QtTest program, or a row of the one whose rows run as entries of
# their own, is in none of the lists its runs are given: it would never run. A name listed that
# the program lacks already fails the run that names it.
# shared_out.sh PROGRAM FUNCTION-BY-ROWS ROW... -- FUNCTION...
set -euo pipefail
program=$1
by_rows=$2
shift 2
rows=()
while [ "$1" != -- ]; do
    rows+=("$1")
    shift
done
shift
listed() {
    local wanted=$1
    shift
    for name in "$@"; do
        [ "$name" = "$wanted" ] && return 0
    done
    return 1
}
functions=$("$program" -functions) || { echo "$program -functions failed" >&2; exit 1; }
tags=$("$program" -datatags 2>/dev/null) || { echo "$program -datatags failed" >&2; exit 1; }
left_out=0
while IFS= read -r function; do
    function=${function%"()"}
    [ "$function" = "$by_rows" ] && continue
    if ! listed "$function" "$@"; then
        echo "runs nowhere: $function" >&2
        left_out=1
    fi
done <<<"$functions"
# Each line is "class function row".
while IFS= read -r line; do
    rest=${line#* }
    [ "${rest%% *}" = "$by_rows" ] || continue
    row=${rest#* }
    if ! listed "$row" "${rows[@]}"; then
        echo "runs nowhere: $by_rows:$row" >&2
        left_out=1
    fi
done <<<"$tags"
grep -q " $by_rows " <<<"$tags" || { echo "$by_rows has no rows" >&2; exit 1; }
exit $left_out
