#!/bin/sh
# Checks the scripts that drive Wine and the demo, where they could fail silently.
#   check_scripts.sh prefix WINE_RUN BUILD_DIR   where wine-run.sh finds its prefix
#   check_scripts.sh restart WINE_RUN            --start while a server runs (the wine fixture's)
#   check_scripts.sh demo DEMO_SH                a build error reaches demo.sh's output
set -u
mode=$1
shift
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
expect() {  # WHAT, then a command that must succeed
    what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

case "$mode" in
prefix)
    wine_run=$1 build=$2
    out=$(cd "$build/bin" && env -u SL_WINEPREFIX "$wine_run" --prefix)
    expect "in a build tree: its own wineprefix/ ($out)" [ "$out" = "$build/wineprefix" ]
    out=$(cd "$build/bin" && SL_WINEPREFIX="$tmp/chosen" "$wine_run" --prefix)
    expect "SL_WINEPREFIX chooses the prefix ($out)" [ "$out" = "$tmp/chosen" ]
    # Outside a build tree nothing is guessed or run (the prefix was once the file-system root).
    status=0
    (cd "$tmp" && env -u SL_WINEPREFIX "$wine_run" cmd.exe /c exit 0) >"$tmp/out" 2>&1 || status=$?
    expect "outside a build tree: exit status 125 ($status)" [ "$status" -eq 125 ]
    expect "outside a build tree: says why" grep -q SL_WINEPREFIX "$tmp/out" ;;
restart)
    wine_run=$1
    status=0
    "$wine_run" --start || status=$?
    expect "--start with a server running answers 0 ($status)" [ "$status" -eq 0 ]
    status=0
    "$wine_run" reg query 'HKLM\Software' >/dev/null || status=$?
    expect "a program runs afterwards ($status)" [ "$status" -eq 0 ] ;;
demo)
    # A cmake on PATH whose build fails with a compiler's message, as ninja prints it.
    demo=$1
    printf '%s\n' '#!/bin/sh' \
        'case "$1" in --build) echo "host.cpp:1:1: error: the injected build error"; exit 1 ;; esac' \
        'exit 0' >"$tmp/cmake"
    chmod +x "$tmp/cmake"
    status=0
    PATH="$tmp:$PATH" "$demo" >"$tmp/out" 2>&1 || status=$?
    expect "a failed build fails the demo ($status)" [ "$status" -ne 0 ]
    expect "the build's error is shown" grep -q "the injected build error" "$tmp/out" ;;
*)
    echo "unknown mode $mode"
    exit 2 ;;
esac
[ "$fail" -eq 0 ] || { echo "--- output ---"; cat "$tmp/out" 2>/dev/null; }
exit $fail
