# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# What each part of scripts/release.d that scripts/release sources shares:
# the reading of its inputs, the file of the release's facts (a "name=value"
# line for each) that the driver names when it sources the part.

# inputs FILE PART KEY...: the facts of FILE in the array release, read again
# for each part; PART stops the release (fail) when FILE lacks a KEY it needs.
inputs() {
    local file=$1 part=$2 key value
    shift 2
    declare -gA release=()
    while IFS='=' read -r key value; do release[$key]=$value; done <"$file"
    for key in "$@"; do
        [ -n "${release[$key]+set}" ] || fail "$part: $file names no $key"
    done
}
