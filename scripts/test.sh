#!/bin/sh
# All the tests, each suite once: the native unit tests plain, under ASan+UBSan, under TSan and
# under valgrind memcheck; the real DLL of each architecture under Wine (with its SDK); the fuzz
# targets briefly; and one brief run of the benchmarks.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
export SYSTEMLOGGER_SETUP_DONE=1  # bench.sh need not check again
for preset in native asan tsan windows-x64 windows-x86 fuzz; do
    echo "=== $preset"
    cmake --workflow --preset "$preset"
done
echo "=== valgrind memcheck"
# The native build's test program. The tests' own operator new (which counts and fails
# allocations) stays in place; it allocates with malloc, which memcheck watches. The suppression
# covers the guard's vector walk, which reads whole aligned blocks beside a text (see
# tests/native/valgrind.supp).
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --soname-synonyms=somalloc=nouserintercepts --suppressions=tests/native/valgrind.supp \
    build/native/tests/native/native_tests --gtest_filter=-*DeathTest*
echo "=== benchmarks, once and briefly (they are measured, not tested)"
./scripts/bench.sh --brief >/dev/null
echo "all tests passed"
