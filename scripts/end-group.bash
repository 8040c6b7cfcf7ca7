# shellcheck shell=bash
# SPDX-FileCopyrightText: 2027 the testfile authors
# SPDX-License-Identifier: MIT
# Ending a process group that the caller started in the background, whole:
# sourced by .ci/run and tests/release/check for their early exits.

# in_group GROUP: some process is still in process group GROUP.
in_group() {
    local stat fields
    for stat in /proc/[0-9]*/stat; do
        read -r fields 2>/dev/null <"$stat" || continue
        # After the name, which may hold anything: state, parent, group.
        fields=${fields##*) }
        fields=${fields#* * }
        [ "${fields%% *}" != "$1" ] || return 0
    done
    return 1
}

# end_group GROUP [MARK]: sends TERM to GROUP, which this shell started and
# has not waited for, and waits until every process of it is gone, each
# through its own cleanup, a minute at most. What is left then is killed only
# when it carries MARK (NAME=VALUE) in its environment: a number alone may
# by then be another's. Fails when some of the group was still there.
end_group() {
    local tries=0 status=0
    kill -TERM -- "-$1" 2>/dev/null || true
    while in_group "$1" && [ "$tries" -lt 600 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    if in_group "$1"; then
        status=1
        [ -z "${2:-}" ] || grep -lzx -F "$2" /proc/[0-9]*/environ 2>/dev/null | while IFS=/ read -r _ _ pid _; do
            [ "$pid" = $$ ] || kill -KILL "$pid" 2>/dev/null || true
        done
    fi
    wait "$1" 2>/dev/null || true
    return "$status"
}
