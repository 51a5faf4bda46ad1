#!/bin/sh
# Installs the build's SDK into a directory of its own and uses it as a host's team would:
#   1. the layout: the DLL, the header, both import libraries, the export list, the package;
#   2. systemlogger.lib read back: one import member per export, bound to the undecorated name;
#   3. host.cpp built by CMake through find_package(systemlogger) and libsystemlogger.dll.a;
#   4. msvc_host.c compiled by clang-cl and linked by lld-link through systemlogger.lib alone;
#   5. both hosts run under Wine beside the installed DLL.
#   check_sdk.sh ARCH BUILD_DIR WORK_DIR        ARCH: x64 or x86
set -eu
arch=$1 build=$2 work=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
case "$arch" in
x64) toolchain=mingw-w64-x86_64 clang_target=x86_64-pc-windows-msvc ;;
x86) toolchain=mingw-w64-i686 clang_target=i686-pc-windows-msvc ;;
*) echo "unknown architecture $arch" >&2; exit 2 ;;
esac
tool() { command -v "$1-14" || command -v "$1" || { echo "missing tool: $1" >&2; exit 1; }; }
readobj=$(tool llvm-readobj) clang_cl=$(tool clang-cl) lld_link=$(tool lld-link)
objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$build/CMakeCache.txt")

rm -rf "$work"
mkdir -p "$work"
sdk=$work/sdk
cmake --install "$build" --prefix "$sdk" >/dev/null

echo "--- layout"
for f in bin/systemlogger.dll include/systemlogger/systemlogger.h lib/libsystemlogger.dll.a \
         lib/systemlogger.lib lib/systemlogger.def lib/cmake/systemlogger/systemloggerConfig.cmake \
         lib/cmake/systemlogger/systemloggerConfigVersion.cmake; do
    [ -f "$sdk/$f" ] || { echo "missing from the SDK: $f"; exit 1; }
    echo "$f"
done

echo "--- systemlogger.lib"
# One line per import member: its type, name type and two symbols, against the export list.
got=$("$readobj" "$sdk/lib/systemlogger.lib" | awk '
    /^Format: COFF-import-file/ { member = 1; line = ""; next }
    member && /^Type:/ { line = $2 }
    member && /^Name type:/ { line = line " " $3 }
    member && /^Symbol:/ { line = line " " $2 }
    member && /^$/ { print line; member = 0 }
    END { if (member) print line }' | sort)
want=$(sed -n 's/^[[:space:]]\{1,\}\([A-Za-z]\{1,\}\(@[0-9]\{1,\}\)\{0,1\}\)[[:space:]]*$/\1/p' "$sdk/lib/systemlogger.def" |
    while read -r name; do
        case "$name" in
        *@*) echo "code undecorate __imp__$name _$name" ;;
        *) echo "code name __imp_$name $name" ;;
        esac
    done | sort)
[ "$(printf '%s\n' "$want" | wc -l)" -eq 9 ] || { echo "the export list does not name nine functions:"; echo "$want"; exit 1; }
[ "$got" = "$want" ] || { printf 'members:\n%s\nwant:\n%s\n' "$got" "$want"; exit 1; }
printf '%s\n' "$got"

echo "--- host.cpp through find_package and libsystemlogger.dll.a"
cmake -S "$src/tests/sdk" -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$toolchain.cmake" -DCMAKE_PREFIX_PATH="$sdk" >/dev/null
cmake --build "$work/host" >/dev/null
cp "$work/host/sdk_host.exe" "$sdk/bin/"

echo "--- msvc_host.c through systemlogger.lib"
# Relative paths: both tools read an argument that starts with '/' as an option.
cp "$src/tests/sdk/msvc_host.c" "$work/"
(cd "$work" &&
    "$clang_cl" --target=$clang_target /nologo /c /W4 /WX /GS- /Isdk/include /Fomsvc_host.obj msvc_host.c &&
    "$lld_link" /nologo /nodefaultlib /subsystem:console /entry:start /out:sdk/bin/msvc_host.exe \
        msvc_host.obj sdk/lib/systemlogger.lib)

# Linked, not loaded by hand: the import table of each program names systemlogger.dll.
for exe in sdk_host msvc_host; do
    "$objdump" -p "$sdk/bin/$exe.exe" | grep -q 'DLL Name: systemlogger.dll' ||
        { echo "$exe.exe does not import from systemlogger.dll"; exit 1; }
done

echo "--- run"
cd "$sdk/bin"
fail=0
for exe in sdk_host msvc_host; do
    status=0
    "$src/tests/windows/wine-run.sh" "./$exe.exe" || status=$?
    echo "$exe.exe: exit status $status"
    [ "$status" -eq 0 ] || fail=1
done
exit $fail
