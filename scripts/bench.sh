#!/bin/sh
# The benchmarks: a native release build of bench/ against the stand-in, and the real DLL under
# wine64 against a floor built in its host and beside spdlog's event-log sink. Prints each
# operation beside its floor (or the peer), their ratio and the goal, as Markdown tables, after a
# line naming the machine and its load; the whole output also goes to build/bench/results.md.
# At the end, a full run lists every row whose ratio is more than 20% worse than in the committed
# BENCHMARKS.md.
#   scripts/bench.sh           the full run (a few minutes)
#   scripts/bench.sh --brief   each benchmark once and briefly: shows that the suite builds and runs
# Exit status 0 whenever everything built and ran; missed goals and worse ratios are reported,
# not failed.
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

results=build/bench/results.md
load() { cut -d' ' -f1-3 /proc/loadavg; }

# Called where `set -e` does not act (inside an && list), so every step passes its failure on.
run() {
    echo "=== machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) CPUs online," \
         "$(uname -sr), $(g++ --version | head -1), $(PATH=/usr/lib/wine:$PATH wine64 --version 2>/dev/null || echo 'no wine')"
    echo "=== load average (1, 5, 15 min) at the start: $(load)"

    echo "=== native (build/bench/bench/systemlogger_bench)"
    if $brief; then
        build/bench/bench/systemlogger_bench --benchmark_min_time=0.001 --benchmark_color=false || return $?
    else
        # 15 interleaved repetitions of each: the table takes the fastest, or the median for 4
        # and 8 threads.
        build/bench/bench/systemlogger_bench --benchmark_min_time=0.05 --benchmark_repetitions=15 \
            --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --benchmark_color=false ||
            return $?
    fi

    echo "=== under wine64 (build/windows-x64/bin/wine_bench.exe)"
    prefix="$PWD/build/windows-x64/wineprefix"
    export SL_WINEPREFIX="$prefix"
    export WINEDEBUG=-all  # Wine's ReportEventW would otherwise print every call
    wine_run=$PWD/tests/windows/wine-run.sh
    "$wine_run" --start || return $?
    status=0
    (cd build/windows-x64/bin && "$wine_run" wine_bench.exe $($brief && echo --brief)) || status=$?
    "$wine_run" --stop
    echo "=== load average (1, 5, 15 min) at the end: $(load)"
    return $status
}

{ run && s=0 || s=$?; echo $s >"$results.status"; } 2>&1 | tee "$results"
status=$(cat "$results.status")
[ "$status" -eq 0 ] || exit "$status"

if $brief; then
    echo "=== brief run: not compared with BENCHMARKS.md"
    exit 0
fi
# Every table row with a ratio: | operation | library ns | floor ns | library / floor | ...
committed=build/bench/committed.md
git show HEAD:BENCHMARKS.md >"$committed" 2>/dev/null || cp BENCHMARKS.md "$committed"
echo "=== rows whose ratio is more than 20% worse than in the committed BENCHMARKS.md"
awk -F'|' -v committed="$committed" '
    function trim(s) { gsub(/^ +| +$/, "", s); return s }
    function ratio(s) { s = trim(s); return s ~ /^[0-9]+(\.[0-9]+)?$/ ? s + 0 : -1 }
    FILENAME == committed { if (ratio($5) > 0) old[trim($2)] = ratio($5); next }
    ratio($5) > 0 && (trim($2) in old) && ratio($5) > 1.2 * old[trim($2)] {
        printf "%s: %.3f, was %.3f (%+.0f%%)\n", trim($2), ratio($5), old[trim($2)], 100 * (ratio($5) / old[trim($2)] - 1)
        worse++
    }
    END { if (!worse) print "none" }
' "$committed" "$results"
