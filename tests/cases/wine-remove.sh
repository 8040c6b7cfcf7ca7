# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The removal of the Wine prefix in WINEPREFIX, sourced by wine-prefix.sh after
# common.sh. Its watcher carries the text of both files with it, as the tree
# they come from may be gone by the time it wakes (a checkout removed at once
# after its run was cut short): so this needs nothing of the tree, and nothing
# but WINEPREFIX of its caller.
# shellcheck disable=SC2154 # as_user, from common.sh

home=$WINEPREFIX/home

# as_owner COMMAND...: one of Wine's programs, as the prefix's owner, in the
# environment every run of the program gets.
as_owner() {
    # shellcheck disable=SC2086 # a list of words
    (clean_env "$home" $as_user "$@") </dev/null
}

# server ARG...: the prefix's Wine server.
server() {
    as_owner wineserver "$@"
}

# stragglers: Wine's processes of this prefix, known by the WINEPREFIX they
# were started with, even once the prefix is gone and its server out of reach.
stragglers() {
    for process in /proc/[0-9]*; do
        case $(cat "$process/comm" 2>/dev/null) in
        wine* | *.exe) ;;
        *) continue ;;
        esac
        # Silenced first: a process may go before its environ is opened.
        tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            printf '%s\n' "${process#/proc/}"
    done
}

# watchers: the watchers of this prefix, known by the mark that each carries in
# its environment (TESTFILE_WINE_WATCHER, the prefix), and only their shells,
# not the sleep that each waits in. The caller carries no mark: a watcher
# never lists itself or a subshell of its own.
watchers() {
    for process in /proc/[0-9]*; do
        [ "$(cat "$process/comm" 2>/dev/null)" = sh ] || continue
        tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF "TESTFILE_WINE_WATCHER=$WINEPREFIX" &&
            printf '%s\n' "${process#/proc/}"
    done
}

# remove: the prefix, its server and all its programs, and last its watchers,
# which do it all again should this be killed half-way. A watcher that calls it
# leaves the other watchers be: they find nothing left to do.
remove() {
    server -k || true
    # shellcheck disable=SC2046 # a list of process IDs
    kill -9 $(stragglers) 2>/dev/null || true
    # Cases killed in the middle leave their directories in the prefix's TMPDIR,
    # perhaps with a volume still mounted.
    for point in "$WINEPREFIX"/tmp/testfile.*/case "$WINEPREFIX"/tmp/testfile.*/volume; do
        ! mountpoint -q "$point" 2>/dev/null || umount -l "$point"
    done
    rm -rf "$WINEPREFIX"
    if [ "${TESTFILE_WINE_WATCHER:-}" != "$WINEPREFIX" ]; then
        # shellcheck disable=SC2046 # a list of process IDs
        kill -KILL $(watchers) 2>/dev/null || true
    fi
}
