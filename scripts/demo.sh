#!/bin/sh
# The main job: builds systemlogger.dll and the sample host, and runs the host under Wine. The
# host's own lines go to standard output, ending with its records as an event viewer shows them;
# what Wine's event log received (each ReportEventW and its strings) is shown on standard error.
# Arguments go to the host: --lang <tag> (or list) picks the viewer's language, the others
# replace the default parameter-line options.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 --target demo_host systemlogger >/dev/null
cd build/windows-x64/bin
WINEDEBUG="${WINEDEBUG:--all,fixme+advapi,+eventlog}" ../../../tests/windows/wine-run.sh --start
status=0
WINEDEBUG="${WINEDEBUG:--all,fixme+advapi,+eventlog}" ../../../tests/windows/wine-run.sh ./demo_host.exe "$@" || status=$?
../../../tests/windows/wine-run.sh --stop
exit $status
