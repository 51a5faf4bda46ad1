#!/bin/sh
# Installs what the build and the tests need, when it is missing. Installs only as root
# (with apt-get); otherwise names what is missing and stops.
set -eu
# wine32:i386 is Wine's 32-bit loader, for the i686 DLL; llvm-14 (llvm-dlltool, llvm-readobj),
# lld-14 and clang-tools-14 (clang-cl) make and check the import library for MSVC's linker;
# osslsigncode and openssl sign the DLLs. The catalog tool needs ICU, enchant and the spelling
# dictionaries of the catalog's languages (voikko's for Finnish). The benchmarks take spdlog and fmt
# (header-only, with the mingw compiler) for their peer.
packages="cmake ninja-build g++ libgtest-dev libbenchmark-dev valgrind clang-14 libclang-rt-14-dev
g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 libicu-dev
g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine32:i386
llvm-14 lld-14 clang-tools-14 osslsigncode openssl
pkg-config libenchant-2-dev libenchant-2-voikko voikko-fi
hunspell-en-us hunspell-de-de hunspell-fr hunspell-es hunspell-it hunspell-nl hunspell-pt-br hunspell-da
hunspell-sv hunspell-no hunspell-cs hunspell-sk hunspell-pl hunspell-hu hunspell-ru hunspell-th hunspell-ko
libspdlog-dev libfmt-dev"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages:$missing (run this script as root to install them)" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -q
apt-get install -y -q --no-install-recommends $missing
