#!/bin/sh
# Runs a Windows program under wine64 in the build's own Wine prefix.
#   wine-run.sh PROGRAM [ARGS...]   run it (its exit status passed on)
#   wine-run.sh --start             make the prefix if missing and keep a wineserver running for it
#   wine-run.sh --stop              stop that wineserver
#   wine-run.sh --prefix            print the prefix
# The prefix is $SL_WINEPREFIX, or else wineprefix/ in the build tree that holds the working
# directory (the nearest directory at or above it with a CMakeCache.txt). Outside a build tree,
# without SL_WINEPREFIX, nothing is run and the exit status is 125.
set -eu
if [ -z "${SL_WINEPREFIX:-}" ]; then
    d=$(pwd)
    while [ ! -f "$d/CMakeCache.txt" ]; do
        if [ "$d" = / ]; then
            echo "wine-run.sh: $(pwd) is in no build tree: set SL_WINEPREFIX to the Wine prefix to use" >&2
            exit 125
        fi
        d=$(dirname "$d")
    done
    SL_WINEPREFIX="$d/wineprefix"
fi
export WINEPREFIX="$SL_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
PATH=/usr/lib/wine:$PATH
export PATH

# A persistent wineserver for the prefix. The server lives on in the background: it gets none of
# the caller's standard handles, which ctest would otherwise wait on. What it says goes to a file
# that is shown if it fails.
start_server() {
    log=$(mktemp)
    status=0
    wineserver -p </dev/null >/dev/null 2>"$log" || status=$?
    [ "$status" -eq 0 ] || cat "$log" >&2
    rm -f "$log"
    return "$status"
}

case "${1:-}" in
--prefix)
    printf '%s\n' "$WINEPREFIX"
    exit 0 ;;
--start)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wine64 wineboot -i >/dev/null 2>&1 || true
        # There is no display: the null graphics driver lets the desktop process start without one.
        wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 || true
        wineserver -w
    fi
    if ! start_server; then
        # A server runs for the prefix already (wineserver exits with 2 then, silently). It may not
        # be persistent, and the services of its session may hold another program's output:
        # replace it with a fresh persistent one.
        echo "wine-run.sh: restarting the wineserver that was running for $WINEPREFIX" >&2
        wineserver -k 2>/dev/null || true
        wineserver -w
        start_server || { echo "wine-run.sh: cannot start a wineserver for $WINEPREFIX" >&2; exit 1; }
    fi
    # The first program of a session starts the prefix's services, which then live as long as
    # the server and keep the standard handles they inherited. Start them here, on /dev/null,
    # so that they never hold the output pipe of a test and make ctest wait for it.
    wine64 reg query 'HKLM\Software' </dev/null >/dev/null 2>&1 || true
    exit 0 ;;
--stop)
    wineserver -k 2>/dev/null || true
    exit 0 ;;
esac
exec wine64 "$@"
