#!/bin/sh
# Prints each Debian architecture named that dpkg here does not know, one a
# line; nothing when it knows them all. The Linux builds download musl-dev for
# their architecture, which apt finds only for an architecture dpkg knows.
#
# usage: sh scripts/dpkg-architectures.sh ARCH...

known=" $(dpkg --print-architecture) $(dpkg --print-foreign-architectures | tr '\n' ' ') "
for arch in "$@"; do
    case $known in
    *" $arch "*) ;;
    *) echo "$arch" ;;
    esac
done
