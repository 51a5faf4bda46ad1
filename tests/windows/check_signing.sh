#!/bin/sh
# Signs a copy of the DLL with scripts/sign.sh and a throwaway certificate made here, in both
# forms a signer may hold it (PEM certificate and encrypted key with a password file; PKCS#12),
# and verifies each signature against that certificate. The unsigned copy must not verify.
#   check_signing.sh DLL WORK_DIR
set -eu
dll=$1 work=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"
cd "$work"
echo "throwaway password" >pass.txt
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Orvanta test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout key.pem -out cert.pem -passout file:pass.txt 2>/dev/null
# openssl reads the second line of a file named for both -passin and -passout: give it a copy.
cp pass.txt pass-out.txt
openssl pkcs12 -export -inkey key.pem -in cert.pem -out signer.p12 -passin file:pass.txt -passout file:pass-out.txt
cp "$dll" unsigned.dll
fail=0
if osslsigncode verify -CAfile cert.pem -in unsigned.dll >/dev/null 2>&1; then
    echo "the unsigned DLL verifies"; fail=1
fi
for form in pem pkcs12; do
    cp unsigned.dll "$form.dll"
    case "$form" in
    pem) "$src/scripts/sign.sh" --cert cert.pem --key key.pem --pass-file pass.txt "$form.dll" ;;
    pkcs12) "$src/scripts/sign.sh" --pkcs12 signer.p12 --pass-file pass.txt "$form.dll" ;;
    esac
    if osslsigncode verify -CAfile cert.pem -in "$form.dll" >verify.txt 2>&1 &&
       grep -q "Signature verification: ok" verify.txt; then
        echo "$form: signature verified"
    else
        echo "$form: signature does not verify"; cat verify.txt; fail=1
    fi
done
exit $fail
