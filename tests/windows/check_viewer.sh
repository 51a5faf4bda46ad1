#!/bin/sh
# Runs the sample host under Wine and checks its viewer's view against the catalog's text files:
# --lang list names exactly the languages that have a text file; for each of them, every record
# shows its type, the category name, the event id, the strings as they reached ReportEventW
# (the marker in the file name escaped) and the event text with those strings in place; a
# language that the DLL does not carry is refused.
#   check_viewer.sh WINE_RUN DEMO_HOST TEXTS_DIR
set -u
wine_run=$1 host=$2 texts=$3
fail=0

listed=$("$wine_run" "$host" --lang list | tr -d '\r' | sort)
files=$(for f in "$texts"/*.txt; do basename "$f" .txt; done | sort)
[ "$listed" = "$files" ] || { printf 'listed:\n%s\ntext files:\n%s\n' "$listed" "$files"; fail=1; }

# The text of an id in a language, with S1 and S2 from the environment at %1 and %2, and %% as %.
text() {
    awk -F'\t' -v id="$2" '$1 == id {
        t = substr($0, length($1) + 2); out = ""
        while ((i = index(t, "%")) > 0) {
            c = substr(t, i + 1, 1); out = out substr(t, 1, i - 1)
            out = out (c ~ /[1-9]/ ? ENVIRON["S" c] : c == "%" ? "%" : "%" c)
            t = substr(t, i + 2)
        }
        print out t; exit }' "$texts/$1.txt"
}

# The records that the host writes: type, category, event id, and up to two strings as they
# reach ReportEventW.
record() {
    tag=$1 n=$2 type=$3 category=$4 id=$5 s1=$6 s2=${7:-}
    strings="\"$s1\""
    [ -n "$s2" ] && strings="$strings, \"$s2\""
    printf 'Record %s\n  Type:      %s\n  Category:  %s (%s)\n  Event ID:  %s\n  Strings:   %s\n  Text:      %s\n' \
        "$n" "$type" "$(text "$tag" "$category")" "$category" "$id" "$strings" "$(S1=$s1 S2=$s2 text "$tag" "$id")"
}
expected() {
    echo "Event viewer, Orvanta_Demo, in $1:"
    record "$1" 1 Error 1 33003 'C:\Reports\Sales % 1 Quarter.rpt'
    record "$1" 2 'Audit Success' 40 35303 'Audit of the nightly run'
    record "$1" 3 Warning 15 34405 70000 3
    record "$1" 4 Information 1 33000 'Demo host started'
}

for tag in $files; do
    out=$("$wine_run" "$host" --lang "$tag")
    status=$?
    view=$(printf '%s\n' "$out" | tr -d '\r' | sed -n '/^Event viewer/,$p')
    want=$(expected "$tag")
    if [ "$status" -ne 0 ] || [ "$view" != "$want" ]; then
        printf '%s: exit status %s, shown:\n%s\nwanted:\n%s\n' "$tag" "$status" "$view" "$want"
        fail=1
    else
        echo "$tag: 4 records as the catalog renders them"
    fi
done

# Greek is not among the catalog's languages.
"$wine_run" "$host" --lang el-GR >/dev/null 2>&1
[ $? -eq 2 ] || { echo "--lang el-GR was not refused"; fail=1; }
exit $fail
