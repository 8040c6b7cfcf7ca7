#!/bin/sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# usage: system-calls.sh PROGRAM TRACER
# One run of a Linux build, in a new empty directory, traced, judged only by
# what the program promises; how it gets there is its own business:
#   - test.txt in the working directory is the one file opened for writing,
#     created with mode 0666 (before the umask), by whatever name reaches it:
#     test.txt, ./test.txt, a full path, or a name under a descriptor of the
#     directory;
#   - what reaches it is exactly TEST, all the bytes written to it, across
#     however many writes;
#   - standard input is never read;
#   - no other file is made, renamed or removed;
#   - it exits 0, leaves test.txt holding TEST and nothing else, prints nothing.
# The number of calls and writes is printed as a figure; bench/run holds it to
# its bound, and nothing here fails on it. TRACER is strace, for a native
# build, or the cross build's emulator, qemu-user, whose -strace shows the
# program's own calls but not the bytes a write takes: there, the bytes are
# judged by their count and by the file.
#
# Exit status: 0 passed, 1 failed, 2 the check itself could not run. When
# TESTFILE_STATUS_DIR is set (tests/mutants/mutants.sh sets it), the status is
# written there too, to a file named system-calls, as the case table's rows do.

set -eu

status_file=${TESTFILE_STATUS_DIR:+$TESTFILE_STATUS_DIR/system-calls}
finish() {
    [ -z "$status_file" ] || printf '%s\n' "$1" >"$status_file"
    exit "$1"
}
broken() { echo "system-calls.sh: $*" >&2; finish 2; }
fail() { printf 'FAIL: %s\n' "$*" >&2; finish 1; }

[ $# -eq 2 ] || { echo "usage: system-calls.sh PROGRAM TRACER" >&2; exit 2; }
[ -f "$1" ] || broken "no program $1"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tracer=$2
case ${tracer##*/} in
strace | qemu-*) ;;
*) broken "$tracer is neither strace nor qemu-user" ;;
esac
scratch=$(mktemp -d "${TMPDIR:-/tmp}/testfile-calls.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM
mkdir "$scratch/run"
# The directory as the program's getcwd sees it, and as TMPDIR names it.
physical=$(cd "$scratch/run" && pwd -P)

status=0
case ${tracer##*/} in
# Every process the program starts, strings as hex bytes, long enough for
# any write.
strace) set -- -f -xx -s 65536 -o "$scratch/trace" ;;
*) set -- -strace -D "$scratch/trace" ;;
esac
(cd "$scratch/run" && exec env -i timeout 60 "$tracer" "$@" "$program") \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
[ -f "$scratch/trace" ] || broken "the run left no trace: $(cat "$scratch/err")"
# What an observer sees besides the calls: the exit status, the file, no output.
[ "$status" -eq 0 ] || fail "the traced run exited $status: $(cat "$scratch/err")"
if [ "$(cat "$scratch/run/test.txt" 2>/dev/null)" != TEST ] || [ "$(wc -c <"$scratch/run/test.txt")" -ne 4 ]; then
    fail "the traced run did not leave test.txt holding TEST"
fi
# shellcheck disable=SC2012 # the names are only compared and shown
left=$(ls -A "$scratch/run" | tr '\n' ' ')
[ "$left" = "test.txt " ] || fail "the traced run left more than test.txt: $left"
if [ -s "$scratch/out" ] || [ -s "$scratch/err" ]; then
    fail "the traced run printed: $(cat "$scratch/out" "$scratch/err")"
fi

# Each call as NAME(ARGUMENTS) = RESULT, strace's and qemu's forms read alike.
# Descriptors are followed from their open through dup and close, and a name
# is resolved against the working directory or the directory descriptor it
# is given with. What breaks a promise is printed, a line each; the last line
# is the figures.
report=$(LC_ALL=C awk -v file="$scratch/run/test.txt" -v real="$physical/test.txt" \
    -v cwd="$physical" -v hex="$([ "${tracer##*/}" = strace ] && echo 1)" '
    function trim(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
    # The arguments, split at the commas outside strings and brackets.
    function split_arguments(s, out,    n, i, c, depth, quoted, current) {
        n = 0; depth = 0; quoted = 0; current = ""
        for (i = 1; i <= length(s); i++) {
            c = substr(s, i, 1)
            if (quoted) {
                current = current c
                if (c == "\\") { i++; current = current substr(s, i, 1) } else if (c == "\"") quoted = 0
                continue
            }
            if (c == "\"") quoted = 1
            else if (c ~ /[([{]/) depth++
            else if (c ~ /[])}]/) depth--
            else if (c == "," && depth == 0) { out[++n] = trim(current); current = ""; continue }
            current = current c
        }
        if (trim(current) != "" || n > 0) out[++n] = trim(current)
        return n
    }
    # A string argument as text: strace -xx shows each byte as \xNN.
    function text(s,    out, pair) {
        if (s !~ /^"/) return "?" s
        sub(/^"/, "", s); sub(/"(\.\.\.)?$/, "", s)
        if (!hex) return s
        out = ""
        while (match(s, /^\\x[0-9a-f][0-9a-f]/)) {
            pair = substr(s, 3, 2)
            out = out ((pair in char) ? char[pair] : "\\x" pair)
            s = substr(s, 5)
        }
        return out s
    }
    # The bytes of a string argument, as hex digits; "" when the trace does not show them.
    function bytes(s) {
        if (!hex || s !~ /^"/ || s ~ /"\.\.\.$/) return ""
        sub(/^"/, "", s); sub(/"$/, "", s); gsub(/\\x/, "", s)
        return s
    }
    # NAME under the directory BASE, made absolute, with . and .. gone.
    function resolve(base, name,    parts, n, i, out, depth, kept) {
        if (name !~ /^\//) name = base "/" name
        n = split(name, parts, "/")
        depth = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "" || parts[i] == ".") continue
            if (parts[i] == "..") { if (depth > 0) depth--; continue }
            kept[++depth] = parts[i]
        }
        out = ""
        for (i = 1; i <= depth; i++) out = out "/" kept[i]
        return out == "" ? "/" : out
    }
    function base_of(directory) {
        if (directory == "AT_FDCWD") return cwd
        return (directory in path) ? path[directory] : "?descriptor " directory
    }
    function problem(why) { problems++; print (line == "" ? "" : "call " calls ", " line ": ") why }
    # The names a call is given, as text.
    function names(    i, out) {
        out = ""
        for (i = 1; i <= n; i++) if (a[i] ~ /^"/) out = out (out == "" ? "" : " and ") text(a[i])
        return out
    }
    BEGIN {
        for (i = 32; i < 127; i++) char[sprintf("%02x", i)] = sprintf("%c", i)
        path[0] = "standard input"; path[1] = "standard output"; path[2] = "standard error"
        file = resolve("/", file); real = resolve("/", real)
        calls = 0; problems = 0; writes = 0; written = 0; shown = ""; hidden = 0; created = 0
    }
    /^[0-9]+ +(\+\+\+|---) / || /^(\+\+\+|---) / { next }
    {
        pid = ""; if (match($0, /^[0-9]+ +/)) { pid = substr($0, 1, RLENGTH); $0 = substr($0, RLENGTH + 1) }
        # strace -f splits a call that another process interrupts in two.
        if (sub(/ <unfinished \.\.\.>$/, "")) { pending[pid] = $0; next }
        if (match($0, /^<\.\.\. [a-z0-9_]+ resumed>/)) { $0 = pending[pid] substr($0, RLENGTH + 1); delete pending[pid] }
        line = $0
        open_at = index(line, "(")
        if (open_at == 0) next
        name = substr(line, 1, open_at - 1)
        # The arguments end at the bracket that closes the first one.
        depth = 0; quoted = 0; close_at = 0
        for (i = open_at; i <= length(line); i++) {
            c = substr(line, i, 1)
            if (quoted) { if (c == "\\") i++; else if (c == "\"") quoted = 0; continue }
            if (c == "\"") quoted = 1
            else if (c == "(") depth++
            else if (c == ")" && --depth == 0) { close_at = i; break }
        }
        if (close_at == 0) next
        delete a
        n = split_arguments(substr(line, open_at + 1, close_at - open_at - 1), a)
        result = substr(line, close_at + 1); sub(/^ *= */, "", result); sub(/ .*/, "", result)
        ok = result ~ /^[0-9]+$/
    }
    name == "execve" && !started { started = 1; next }
    { started = 1; calls++ }
    # Opens: the name, the flags and the mode, by call.
    name ~ /^(open|openat|openat2|creat)$/ {
        if (name == "open") { target = resolve(cwd, text(a[1])); flags = a[2]; mode = a[3] }
        else if (name == "creat") { target = resolve(cwd, text(a[1])); flags = "O_WRONLY|O_CREAT|O_TRUNC"; mode = a[2] }
        else {
            target = resolve(base_of(a[1]), text(a[2]))
            if (name == "openat") { flags = a[3]; mode = a[4] }
            else { flags = a[3]; mode = a[3]; sub(/.*flags=/, "", flags); sub(/[,}].*/, "", flags); sub(/.*mode=/, "", mode); sub(/[,}].*/, "", mode) }
        }
        writing = flags ~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_TMPFILE/
        is_file = target == file || target == real
        if (writing && !is_file) problem("opens " target " for writing; test.txt is the one file a run writes")
        if (is_file && flags ~ /O_CREAT/) {
            if (mode != "0666") problem("creates test.txt with mode " mode ", not 0666")
            else if (ok) created = 1
        }
        if (ok) { path[result] = is_file ? file : target; held[result] = is_file && writing }
        next
    }
    # The directory a name is resolved against.
    name == "chdir" && ok { cwd = resolve(cwd, text(a[1])); next }
    name == "fchdir" && ok { cwd = base_of(a[1]); next }
    # Descriptors that become another, or stop being one.
    name == "close" && ok { delete path[a[1]]; delete held[a[1]]; next }
    name ~ /^(dup|dup2|dup3)$/ && ok || name ~ /^fcntl/ && a[2] ~ /^F_DUPFD/ && ok {
        if (a[1] in path) { path[result] = path[a[1]]; held[result] = held[a[1]] }
        else { delete path[result]; delete held[result] }
        next
    }
    # What reaches test.txt.
    name ~ /^(write|pwrite64|writev|pwritev|pwritev2|sendfile|sendfile64|splice|copy_file_range)$/ {
        out = name ~ /^(splice|copy_file_range)$/ ? a[3] : a[1]
        if (held[out]) {
            writes++
            if (ok) {
                written += result
                sizes = sizes (sizes == "" ? "" : " ") result
                if (name ~ /^(write|pwrite64)$/) chunk = bytes(a[2])
                else if (name ~ /writev/) {
                    chunk = ""; vector = a[2]
                    while (match(vector, /iov_base="[^"]*"/)) {
                        chunk = chunk bytes(substr(vector, RSTART + 9, RLENGTH - 9))
                        vector = substr(vector, RSTART + RLENGTH)
                    }
                } else chunk = ""
                if (length(chunk) >= 2 * result) shown = shown substr(chunk, 1, 2 * result)
                else hidden = 1
                # Bytes put at an offset need not come in order:
                # their count and the file judge them.
                if (name ~ /^pwrite/) hidden = 1
            }
        }
    }
    # What is read from standard input.
    name ~ /^(read|readv|pread64|preadv|preadv2|recvfrom|recvmsg|recvmmsg|sendfile|sendfile64|splice|copy_file_range)$/ {
        from = name ~ /^(sendfile|sendfile64)$/ ? a[2] : a[1]
        if (path[from] == "standard input") problem("reads standard input")
        next
    }
    # A bigger file: mapped for writing, its bytes reach it without a write.
    name ~ /^mmap/ && a[3] ~ /PROT_WRITE/ && a[4] ~ /MAP_SHARED/ && held[a[5]] { hidden = 1; next }
    name ~ /^(mkdir|mkdirat|mknod|mknodat|link|linkat|symlink|symlinkat|rename|renameat|renameat2|unlink|unlinkat|rmdir)$/ {
        problem("makes, renames or removes " names() "; a run touches no file but test.txt, and never replaces it")
        next
    }
    name ~ /^truncate/ && resolve(cwd, text(a[1])) != file && resolve(cwd, text(a[1])) != real {
        problem("changes another file")
        next
    }
    END {
        line = ""
        if (!created) problem("no open created test.txt with mode 0666")
        if (written != 4) problem(written " bytes reached test.txt, not the four of TEST")
        else if (!hidden && shown != "54455354") problem("the bytes that reached test.txt, as hex, are " shown ", not TEST")
        print "figures: " calls " system calls; " writes " writes to test.txt, of " (sizes == "" ? "no" : sizes) " bytes"
        exit problems > 0
    }
' "$scratch/trace") || {
    printf '%s\n' "$report" | sed '$d' | sed 's/^/FAIL: /' >&2
    echo "the trace:" >&2
    cat "$scratch/trace" >&2
    finish 1
}
echo "$(printf '%s\n' "$report" | tail -n 1 | sed 's/^figures: //'), none against the promises: $program"
finish 0
