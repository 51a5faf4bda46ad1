#!/bin/sh
# Builds systemlogger.dll twice with the same SOURCE_DATE_EPOCH, from two source trees at
# different paths into two build directories at different paths, and checks that the two files
# are byte for byte the same, that neither names a source or build path, that the link wrote no
# time stamp (Debian's linker would otherwise write SOURCE_DATE_EPOCH, which hides the stamp
# from the comparison) and that BuildDate comes from SOURCE_DATE_EPOCH.
#   check_reproducible.sh TOOLCHAIN_FILE WORK_DIR
set -eu
toolchain=$1 work=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
export SOURCE_DATE_EPOCH=1700000000
build_date=2023/11/14:22:13:20   # SOURCE_DATE_EPOCH as BuildDate, in UTC
rm -rf "$work"
mkdir -p "$work/copy/of-the-sources"
copy=$work/copy/of-the-sources
(cd "$src" && tar -cf - --exclude=./build --exclude=./.git .) | (cd "$copy" && tar -xf -)
build() {
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
    cmake --build "$2" --target systemlogger --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" >/dev/null
}
build "$src" "$work/a"
build "$copy" "$work/another/build/directory"
one=$work/a/bin/systemlogger.dll two=$work/another/build/directory/bin/systemlogger.dll
fail=0
cmp "$one" "$two" || fail=1
for path in "$src" "$copy" "$work"; do
    if { strings -a "$one"; strings -a -el "$one"; } | grep -qF "$path"; then
        echo "the DLL names $path"; fail=1
    fi
done
# The COFF header's TimeDateStamp: 4 bytes at 8 past the PE signature, whose offset is at 0x3C.
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }
stamp=$(u32 "$one" $(($(u32 "$one" 60) + 8)))
[ "$stamp" -eq 0 ] || { echo "link time stamp $stamp, want 0"; fail=1; }
strings -a -el "$one" | grep -qxF "$build_date" || { echo "BuildDate is not $build_date"; fail=1; }
[ "$fail" -eq 0 ] && echo "identical: $(wc -c <"$one") bytes, BuildDate $build_date"
exit $fail
