#!/bin/sh
# All the tests: native, under ASan+UBSan and TSan, valgrind memcheck on the native tests, the
# fuzz targets briefly, the real DLL under wine64, and one brief run of the benchmarks.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
for preset in native asan tsan windows-x64; do
    echo "=== $preset"
    cmake --workflow --preset "$preset"
done
echo "=== valgrind memcheck"
# The tests' own operator new (which counts and fails allocations) stays in place; it allocates
# with malloc, which memcheck watches. The suppression covers the guard's vector walk, which reads
# whole aligned blocks beside a text (see tests/native/valgrind.supp).
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --soname-synonyms=somalloc=nouserintercepts --suppressions=tests/native/valgrind.supp \
    build/native/tests/native/native_tests --gtest_filter=-*DeathTest*
if [ -f fuzz/CMakeLists.txt ]; then
    echo "=== fuzz (short runs)"
    cmake --workflow --preset fuzz
fi
echo "=== benchmarks, once and briefly (they are measured, not tested)"
./scripts/bench.sh --brief >/dev/null
echo "all tests passed"
