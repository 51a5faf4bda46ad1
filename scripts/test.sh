#!/bin/sh
# All the tests: native, under ASan+UBSan and TSan, valgrind memcheck on the native tests, the
# fuzz targets briefly, the real DLL of each architecture under Wine (with its SDK), and one brief
# run of the benchmarks.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
for preset in native asan tsan windows-x64 windows-x86; do
    echo "=== $preset"
    cmake --workflow --preset "$preset"
done
echo "=== valgrind memcheck"
# The tests' own operator new (which counts and fails allocations) stays in place; it allocates
# with malloc, which memcheck watches.
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --soname-synonyms=somalloc=nouserintercepts \
    build/native/tests/native/native_tests --gtest_filter=-*DeathTest*
if [ -f fuzz/CMakeLists.txt ]; then
    echo "=== fuzz (short runs)"
    cmake --workflow --preset fuzz
fi
echo "=== benchmarks, once and briefly (they are measured, not tested)"
./scripts/bench.sh --brief >/dev/null
echo "all tests passed"
