#!/bin/sh
# The benchmarks: a native release build of bench/ against the stand-in, and the real DLL under
# wine64 against a floor built in its host. Prints each operation beside its floor, their ratio
# and the goal, as Markdown tables, after a line naming the machine.
#   scripts/bench.sh           the full run (a few minutes)
#   scripts/bench.sh --brief   each benchmark once and briefly: shows that the suite builds and runs
# Exit status 0 whenever everything built and ran; missed goals are reported, not failed.
set -eu
cd "$(dirname "$0")/.."
[ "${SYSTEMLOGGER_SETUP_DONE:-}" = 1 ] || ./scripts/setup.sh
brief=false
[ "${1:-}" = "--brief" ] && brief=true

# A tree is configured when it is new; building it reconfigures it when its CMake files change.
configure() { [ -f "build/$1/CMakeCache.txt" ] || cmake --preset "$1" >/dev/null; }
configure bench
cmake --build --preset bench
configure windows-x64
cmake --build --preset windows-x64 --target wine_bench

echo "=== machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) CPUs online," \
     "$(uname -sr), $(g++ --version | head -1), $(PATH=/usr/lib/wine:$PATH wine64 --version 2>/dev/null || echo 'no wine')"

echo "=== native (build/bench/bench/systemlogger_bench)"
if $brief; then
    build/bench/bench/systemlogger_bench --benchmark_min_time=0.001 --benchmark_color=false
else
    # The fastest of 15 interleaved repetitions: on a shared machine noise only ever adds time.
    build/bench/bench/systemlogger_bench --benchmark_min_time=0.05 --benchmark_repetitions=15 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --benchmark_color=false
fi

echo "=== under wine64 (build/windows-x64/bin/wine_bench.exe)"
prefix="$PWD/build/windows-x64/wineprefix"
export SL_WINEPREFIX="$prefix"
export WINEDEBUG=-all  # Wine's ReportEventW would otherwise print every call
run=$PWD/tests/windows/wine-run.sh
"$run" --start
status=0
(cd build/windows-x64/bin && "$run" wine_bench.exe $($brief && echo --brief)) || status=$?
"$run" --stop
exit $status
