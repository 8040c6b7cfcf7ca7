# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The kernel's binfmt_misc handlers for arm64 Linux programs, sourced by
# wine-root.sh, which registers one when the machine has none of its own, and
# by wine-arm64.sh, which cannot run Wine without one.

binfmt=/proc/sys/fs/binfmt_misc
# An arm64 ELF program's header (an executable or a shared object), as
# Debian's qemu-user-static matches it.
arm64_magic=7f454c460201010000000000000000000200b700
arm64_mask=ffffffffffffff00fffffffffffffffffeffffff

# arm64_handlers: the names of the enabled handlers that match an arm64
# program, a line each; none when binfmt_misc is off or not mounted.
arm64_handlers() {
    [ "$(cat "$binfmt/status" 2>/dev/null)" = enabled ] || return 0
    set --
    for entry in "$binfmt"/*; do
        case ${entry##*/} in register | status) ;; *) set -- "$@" "$entry" ;; esac
    done
    [ $# -gt 0 ] || return 0
    # One may be taken away while it is read.
    awk -v magic="magic $arm64_magic" -v mask="mask $arm64_mask" '
        FNR == 1 { on = $0 == "enabled"; hits = 0 }
        on && ($0 == magic || $0 == mask) && ++hits == 2 { name = FILENAME; sub(".*/", "", name); print name }
    ' "$@" 2>/dev/null || true
}
