#!/bin/sh
# Checks the DLL's tables: the architecture, the nine exports by their plain names and nothing
# else, imports from system DLLs only (the C++ runtime and winpthreads are linked in), and no
# test-only code.
#   check_dll_tables.sh OBJDUMP DLL FORMAT       FORMAT: pei-x86-64 or pei-i386
set -u
dump=$("$1" -p "$2") || exit 1
fail=0
format=$(printf '%s\n' "$dump" | sed -n 's/.*file format //p')
[ "$format" = "$3" ] || { echo "file format: '$format', want '$3'"; fail=1; }
exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
want="FreeString GetDLLVersion GetParam GetParamList Initialize Log SetParam Terminate Trace "
[ "$exports" = "$want" ] || { echo "exports: '$exports', want '$want'"; fail=1; }
imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u | tr '\n' ' ')
for dll in $imports; do
    case "$dll" in
    KERNEL32.DLL|ADVAPI32.DLL|MSVCRT.DLL|USER32.DLL|NTDLL.DLL) ;;
    *) echo "imports a non-system DLL: $dll"; fail=1 ;;
    esac
done
# Code that only tests call (the guard's reference walk, SString_t::insertChar) is not linked
# into the DLL. Names are looked for in the symbol table; Initialize shows that it can be read.
symbols=$("$1" -t "$2") || exit 1
printf '%s\n' "$symbols" | grep -Eq ' _?Initialize(@[0-9]+)?$' || { echo "no symbol table to look in"; fail=1; }
for name in insertChar EscapeInsertionMarkers CountInsertionMarkers; do
    if printf '%s\n' "$symbols" | grep -q "[0-9]$name"; then echo "test-only code linked into the DLL: $name"; fail=1; fi
done
echo "format: $format"
echo "exports: $exports"
echo "imports: $imports"
exit $fail
