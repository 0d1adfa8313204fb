#!/bin/sh
# Makes the Wine prefix the Windows tests run in (once per build folder) and starts its Wine server and
# session processes for the whole test run, detached from this script's output: CTest reads a test's
# output until every process holding it has exited, and Wine's helpers would otherwise hold it.
# Every start imports SETTINGS (a .reg file), so a prefix made before they changed gets them too.
# Usage: make_wine_prefix.sh WINE64 WINESERVER PREFIX SETTINGS
set -eu
wine=$1
server=$2
prefix=$3
settings=$4
log="$prefix.log"
# A server left from an interrupted run may belong to another display.
"$server" -k >/dev/null 2>&1 || true
"$server" -w >/dev/null 2>&1 || true
if [ ! -f "$prefix/system.reg" ]; then
    rm -rf "$prefix"
    mkdir -p "$prefix"
    # Without wine32 the 32-bit part of the set-up reports c0000135 for syswow64; the 64-bit prefix is fine.
    "$wine" wineboot --init </dev/null >"$log" 2>&1
    # The server writes the registry files when it exits.
    "$server" -w
    test -f "$prefix/system.reg"
fi
# Kept for five minutes without clients (the cleanup test stops it sooner), so an interrupted run leaves
# nothing behind for long.
"$server" -p300 </dev/null >>"$log" 2>&1
"$wine" wineboot --init </dev/null >>"$log" 2>&1
"$wine" reg import "Z:$settings" </dev/null >>"$log" 2>&1
echo "wine prefix ready: $prefix"
