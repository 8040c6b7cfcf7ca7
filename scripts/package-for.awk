# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The Debian package of the command `want` (awk -v want=...), from
# scripts/packages.txt. A name may hold one *, standing for any text; the
# same * in the package's name is then that text, with each _ as -, as no
# Debian package's name holds a _ (x86_64 names the package's x86-64).
/^#/ || NF < 2 { next }
{
    star = index($1, "*")
    if (!star) {
        if ($1 == want) { print $2; exit }
        next
    }
    head = substr($1, 1, star - 1)
    tail = substr($1, star + 1)
    size = length(want) - length(head) - length(tail)
    if (size < 1 || substr(want, 1, length(head)) != head ||
        substr(want, length(want) - length(tail) + 1) != tail)
        next
    star = index($2, "*")
    text = substr(want, length(head) + 1, size)
    gsub(/_/, "-", text)
    if (star)
        $2 = substr($2, 1, star - 1) text substr($2, star + 1)
    print $2
    exit
}
