#!/bin/sh
# Signs systemlogger.dll (Authenticode, SHA-256) with a certificate and key that you provide; the
# project holds no key. Sign after the build and before `cmake --install`: a relink drops the
# signature.
#
#   scripts/sign.sh (--cert CERT --key KEY | --pkcs12 FILE) [--pass-file FILE] [--timestamp URL]
#                   [DLL...]
#
#   --cert, --key   the signing certificate (with its chain; PEM or DER) and its private key
#   --pkcs12        the certificate and the key in one PKCS#12 file instead
#   --pass-file     a file whose first line is the key's password (kept off the command line)
#   --timestamp     an RFC 3161 time-stamp server, so that the signature outlives the certificate
#   DLL...          default: build/windows-x64/bin/systemlogger.dll and
#                   build/windows-x86/bin/systemlogger.dll, those that exist
#
# Each file is signed in place; a signature it had is replaced. Check one with
# `osslsigncode verify -in DLL` (and -CAfile for a certificate of your own authority).
set -eu
help() { sed -n '5,14s/^# \{0,1\}//p' "$0"; }
usage() { help >&2; exit 2; }
cert="" key="" pkcs12="" pass="" timestamp=""
while [ $# -gt 0 ]; do
    case "$1" in
    --cert|--key|--pkcs12|--pass-file|--timestamp)
        [ $# -ge 2 ] || usage
        case "$1" in
        --cert) cert=$2 ;; --key) key=$2 ;; --pkcs12) pkcs12=$2 ;;
        --pass-file) pass=$2 ;; --timestamp) timestamp=$2 ;;
        esac
        shift 2 ;;
    -h|--help) help; exit 0 ;;
    --) shift; break ;;
    -*) echo "unknown option: $1" >&2; usage ;;
    *) break ;;
    esac
done
if [ -n "$pkcs12" ]; then
    [ -z "$cert$key" ] || { echo "give --pkcs12 or --cert and --key, not both" >&2; usage; }
elif [ -z "$cert" ] || [ -z "$key" ]; then
    echo "give --cert and --key, or --pkcs12" >&2; usage
fi
command -v osslsigncode >/dev/null || { echo "osslsigncode is missing (scripts/setup.sh installs it)" >&2; exit 1; }
# Paths given relative to where the script was called, before it may change directory.
absolute() { case $1 in ""|/*) printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "$1" ;; esac; }
cert=$(absolute "$cert") key=$(absolute "$key") pkcs12=$(absolute "$pkcs12") pass=$(absolute "$pass")
if [ $# -eq 0 ]; then
    cd "$(dirname "$0")/.."
    for dll in build/windows-x64/bin/systemlogger.dll build/windows-x86/bin/systemlogger.dll; do
        [ -f "$dll" ] && set -- "$@" "$dll"
    done
    [ $# -gt 0 ] || { echo "no DLL built yet" >&2; exit 1; }
fi

signing=""
trap 'rm -f "$signing"' EXIT
sign() {
    signing=$1.signing
    if [ -n "$pkcs12" ]; then set -- "$1" -pkcs12 "$pkcs12"; else set -- "$1" -certs "$cert" -key "$key"; fi
    [ -z "$pass" ] || set -- "$@" -readpass "$pass"
    [ -z "$timestamp" ] || set -- "$@" -ts "$timestamp"
    dll=$1
    shift
    osslsigncode sign "$@" -h sha256 -n "Orvanta System Logger" -in "$dll" -out "$signing" >/dev/null
    mv "$signing" "$dll"
    echo "signed: $dll"
}
for dll in "$@"; do
    sign "$dll"
done
