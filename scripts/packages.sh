# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Sourced by the scripts that check for their tools; ROOT must name the
# checkout. Reads scripts/packages.txt, the one table of commands and the
# Debian packages that hold them.

# package_for COMMAND: the Debian package that holds COMMAND (or the file at
# that absolute path).
package_for() {
    awk -v want="$1" -f "$ROOT/scripts/package-for.awk" "$ROOT/scripts/packages.txt"
}

# have COMMAND: COMMAND is on PATH (or the file at that absolute path exists).
have() {
    case $1 in
    /*) [ -e "$1" ] ;;
    *) command -v "$1" >/dev/null 2>&1 ;;
    esac
}

# missing COMMAND...: "COMMAND (Debian package PACKAGE)" for each one not here,
# a line each; nothing when all are.
missing() {
    for tool in "$@"; do
        have "$tool" || printf '%s (Debian package %s)\n' "$tool" "$(package_for "$tool")"
    done
}

# unknown_architectures: the Debian architectures of the presets, whose
# musl-dev the Linux builds download, that dpkg does not know, a line for each.
unknown_architectures() {
    known=" $(dpkg --print-architecture) $(dpkg --print-foreign-architectures | tr '\n' ' ') "
    cmake -P "$ROOT/cmake/presets.cmake" arch | while read -r arch; do
        case $known in
        *" $arch "*) ;;
        *) [ "$arch" = - ] || printf '%s\n' "$arch" ;;
        esac
    done
}
