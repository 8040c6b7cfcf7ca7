# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Reads a trace of one sound run of the program, made with strace -y (which
# shows each descriptor's file), and prints the calls that belong to ROLE, as
# "NAME N" for the Nth call of that name. The shell function calls() runs it,
# and its comment says what each role takes in:
#   awk -v role=ROLE -v file=REAL-PATH-OF-test.txt -f tests/cases/calls.awk TRACE

function result() { r = $0; sub(/.* = /, "", r); sub(/<.*/, "", r); return r }
function argument(n) { a = $0; sub(/^[^(]*\(/, "", a); while (--n) sub(/^[^,]*, /, "", a); sub(/[<,)].*/, "", a); return a }
function report(r) { if (r == role) print name, count[name] }
{ name = $0; sub(/\(.*/, "", name); count[name]++ }
!open && name ~ /^(open|openat|openat2|creat)$/ && /O_WRONLY|O_RDWR|^creat/ &&
    substr($0, length($0) - length(file) - 1) == "<" file ">" {
    open = 1
    held[result()] = 1
    report("open")
    next
}
!open || name == "brk" { next }
name == "close" && (argument(1) in held) {
    delete held[argument(1)]
    for (fd in held) { report("helper"); next }
    report("close")
    exit
}
# A descriptor of another file put in the place of one of these closes it.
name ~ /^(dup2|dup3)$/ && (argument(2) in held) && !(argument(1) in held) { delete held[argument(2)] }
(name ~ /^(dup|dup2|dup3)$/ || (name ~ /^fcntl/ && /F_DUPFD/)) && (argument(1) in held) {
    if (result() + 0 >= 0) held[result()] = 1
}
name ~ /write/ { if (argument(1) in held) report("write"); next }
{ report("helper") }
