# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Of the packages that the input names (each line "name architecture
# version"), those installed here, and every installed package that they
# depend on, and so on, as "name architecture version": the packages that can
# shape the bytes, in the spirit of Debian's Installed-Build-Depends, and
# nothing else that is installed. Of an alternative (a | b), the first choice
# that is installed is taken; a virtual package stands for those that provide
# it.
#
# usage: awk -F'|' -f closure.awk STATUS -
#   STATUS  dpkg-query's lines of status|package|architecture|version|provides|depends

# One dependency, "name[:qualifier] [(version)]", of a package of
# architecture arch: the installed packages that meet it, if any.
function meet(dep, arch,    name, found, n, i, list) {
    name = dep
    sub(/^ +/, "", name)
    sub(/[ (].*/, "", name)
    sub(/:.*/, "", name)
    if ((name ":" arch) in version) return name ":" arch
    if ((name ":all") in version) return name ":all"
    if (name in arches) { split(arches[name], list, " "); return name ":" list[1] }
    found = ""
    n = split(providers[name], list, " ")
    for (i = 1; i <= n; i++) found = found " " list[i]
    return found
}
NR == FNR {
    if ($1 !~ /^ii/) next
    key = $2 ":" $3
    version[key] = $4
    depends[key] = $6
    arches[$2] = arches[$2] " " $3
    n = split($5, provided, /, */)
    for (i = 1; i <= n; i++) {
        virtual = provided[i]
        sub(/[ (].*/, "", virtual)
        if (virtual != "") providers[virtual] = providers[virtual] " " key
    }
    next
}
{ split($0, f, " "); if ((f[1] ":" f[2]) in version) queue[++last] = f[1] ":" f[2] }
END {
    for (at = 1; at <= last; at++) {
        key = queue[at]
        if (key in seen) continue
        seen[key] = 1
        arch = key
        sub(/.*:/, "", arch)
        clauses = split(depends[key], clause, /, */)
        for (c = 1; c <= clauses; c++) {
            choices = split(clause[c], choice, / *[|] */)
            for (k = 1; k <= choices; k++) {
                met = meet(choice[k], arch)
                if (met == "") continue
                n = split(met, keys, " ")
                for (i = 1; i <= n; i++) queue[++last] = keys[i]
                break
            }
        }
    }
    for (key in seen) {
        name = key
        sub(/:[^:]*$/, "", name)
        arch = key
        sub(/.*:/, "", arch)
        print name, arch, version[key]
    }
}
