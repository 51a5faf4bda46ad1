#!/bin/sh
# Longer fuzzing than CI's fixed short runs.
#   scripts/fuzz-long.sh [SECONDS] [TARGET...]
# Builds the fuzz preset, then runs each target (guard, param_line, string_conv, split_path,
# catalog_text; all
# by default) for SECONDS (default 600) on all cores but one, with a corpus in
# build/fuzz/corpus/<target> that grows from run to run. A crash leaves its input in
# build/fuzz/artifacts/<target>/ and ends the script with a non-zero status.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
targets=${*:-guard param_line string_conv split_path catalog_text}
jobs=$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

status=0
for t in $targets; do
    corpus=build/fuzz/corpus/$t
    artifacts=build/fuzz/artifacts/$t/
    mkdir -p "$corpus" "$artifacts"
    echo "=== fuzz_$t for ${seconds}s on $jobs workers"
    if ! build/fuzz/fuzz/fuzz_$t "$corpus" -max_total_time="$seconds" -fork="$jobs" \
            -max_len=4096 -artifact_prefix="$artifacts" -print_final_stats=1; then
        echo "fuzz_$t failed: see $artifacts" >&2
        status=1
    fi
done
exit $status
