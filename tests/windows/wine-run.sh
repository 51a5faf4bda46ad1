#!/bin/sh
# Runs a Windows program under wine64 in the build's own Wine prefix.
#   wine-run.sh PROGRAM [ARGS...]   run it (exit status passed on)
#   wine-run.sh --start             make the prefix if missing and keep a wineserver running
#   wine-run.sh --stop              stop that wineserver
# The prefix is $SL_WINEPREFIX, or wineprefix/ beside the build's bin/ directory.
set -e
here=$(pwd)
if [ -z "${SL_WINEPREFIX:-}" ]; then
    d=$here
    while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
    SL_WINEPREFIX="$d/wineprefix"
fi
export WINEPREFIX="$SL_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
PATH=/usr/lib/wine:$PATH
export PATH
case "${1:-}" in
--start)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wine64 wineboot -i >/dev/null 2>&1 || true
        # There is no display: the null graphics driver lets the desktop process start without one.
        wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 || true
        wineserver -w
    fi
    wineserver -p </dev/null >/dev/null 2>&1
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
