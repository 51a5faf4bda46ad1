#!/bin/sh
# Runs log_host under Wine with the advapi and eventlog debug channels on and checks that each
# Log call reached ReportEventW with the right type, category, event id, count and strings.
#   check_log_channel.sh WINE_RUN LOG_HOST
set -u
wine_run=$1 host=$2
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
WINEDEBUG=-all,fixme+advapi,+eventlog "$wine_run" "$host" >"$out" 2>"$err"
status=$?
cat "$out"
fail=0
expect() {
    if grep -q -- "$1" "$err"; then echo "found: $1"; else echo "MISSING: $1"; fail=1; fi
}
# ReportEventW (handle,type,category,eventid,sid,count,datasize,strings,data); no user, no data.
# A null pointer is printed as 8 or 16 zeros, by the width of the architecture's pointers.
null='\(00000000\)\{1,2\}'
expect "ReportEventW (.*,0x0001,0x0001,0x000080eb,$null,0x0001,0x00000000,"
expect "ReportEventW (.*,0x0008,0x0003,0x00008665,$null,0x0002,0x00000000,"
expect "ReportEventW (.*,0x0002,0x000f,0x00008664,$null,0x0000,0x00000000,$null,$null)"
expect "ReportEventW (.*,0x0004,0x002a,0xc00089e6,$null,0x0000,0x00000000,$null,$null)"
# The insertion string went as the escaped copy, the host's text unchanged.
expect 'C:\\\\data\\\\% 1.rpt'
expect 'alpha'
expect 'beta'
expect 'odd % 2 address'
if grep -q 'data\\\\%1.rpt' "$err"; then echo "the unescaped string reached the event log"; fail=1; fi
n=$(grep -c 'ReportEventW (' "$err")
[ "$n" -eq 5 ] || { echo "expected 5 ReportEventW calls, saw $n"; fail=1; }
[ "$status" -eq 0 ] || { echo "log_host exited with $status"; fail=1; }
[ "$fail" -eq 0 ] || { echo "--- Wine's output ---"; cat "$err"; }
exit $fail
