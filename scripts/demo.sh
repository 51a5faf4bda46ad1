#!/bin/sh
# The main job: builds systemlogger.dll and the sample host, and runs the host under Wine. The
# host's own lines go to standard output, ending with its records as an event viewer shows them;
# what Wine's event log received (each ReportEventW and its strings) is shown on standard error.
# Arguments go to the host: --lang <tag> (or list) picks the viewer's language, the others
# replace the default parameter-line options.
# The build runs quietly; when it fails, what it said is shown and the exit status is 1.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake --preset windows-x64 && cmake --build --preset windows-x64 --target demo_host systemlogger; } \
        >"$log" 2>&1; then
    cat "$log" >&2
    echo "demo.sh: the build failed" >&2
    exit 1
fi
cd build/windows-x64/bin
run=../../../tests/windows/wine-run.sh
"$run" --start
status=0
WINEDEBUG="${WINEDEBUG:--all,fixme+advapi,+eventlog}" "$run" ./demo_host.exe "$@" || status=$?
"$run" --stop
exit $status
