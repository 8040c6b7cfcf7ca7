# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Packing, for scripts/release, which sources this file: the source archive,
# the tarballs, the zip and the .debs, every time stamp SOURCE_DATE_EPOCH,
# every owner root, every mode set here, the entries in name order.

# It reads the release's facts (root, stage, out, version, maintainer) from
# the array release, which scripts/release sets before it sources this file.
# shellcheck disable=SC2154 # release

# modes DIR: directories and programs 0755, every other file 0644, whatever the umask.
modes() {
    find "$1" -type d -exec chmod 0755 {} +
    find "$1" -type f -perm -u+x -exec chmod 0755 {} +
    find "$1" -type f ! -perm -u+x -exec chmod 0644 {} +
}

# pack_tar DIR NAME OUT: OUT, a gzipped tar of the directory NAME in DIR, every
# entry's time, owner and mode fixed.
pack_tar() {
    modes "$1/$2"
    tar -C "$1" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        --mtime="@$SOURCE_DATE_EPOCH" -cf - "$2" | gzip -9n >"$3"
}

# source_archive CHECKOUT: testfile-VERSION.tar.gz in one directory: when
# CHECKOUT is yes, the files of the commit as git archive gives them (its
# export-subst filled in); else the files of the directory.
source_archive() {
    local name=testfile-${release[version]}
    mkdir "${release[stage]}/source" "${release[stage]}/source/$name"
    if [ "$1" = yes ]; then
        git archive --format=tar HEAD | tar -x -C "${release[stage]}/source/$name"
    else
        # An export, before anything is built in it: what it holds is the commit's.
        tar -C "${release[root]}" --exclude=./build --exclude=./dist --exclude="./${release[out]#"${release[root]}"/}" \
            -cf - . |
            tar -x -C "${release[stage]}/source/$name"
    fi
    pack_tar "${release[stage]}/source" "$name" "${release[out]}/$name.tar.gz"
}

tarball() { # tarball NAME INSTALLED: NAME.tar.gz, one directory of the files installed
    local dir=${release[stage]}/$1
    mkdir "$dir"
    cp "$2/usr/bin/testfile" "$2/usr/share/man/man1/testfile.1" "$2/usr/share/doc/testfile"/* "$dir/"
    pack_tar "${release[stage]}" "$1" "${release[out]}/$1.tar.gz"
}

zipball() { # zipball NAME INSTALLED: NAME.zip, the directory as installed
    local files
    modes "$2"
    find "$2" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    mv "$2" "${release[stage]}/$1"
    files=$(cd "${release[stage]}" && find "$1" -type f | sort)
    # -X: no owner or extra time fields, only the (UTC) times and modes set here.
    # shellcheck disable=SC2086 # one name a line, none with a space
    (cd "${release[stage]}" && zip -q -X "${release[out]}/$1.zip" "$1/" $files)
}

# debian_changelog: the package's changelog, in Debian's form, from CHANGELOG.md.
debian_changelog() {
    awk -v maintainer="${release[maintainer]}" -f "${release[root]}/scripts/release.d/debian-changelog.awk" CHANGELOG.md
}

# debian_source: a directory that holds the package's debian/control (the
# template) and debian/changelog, made once, where debhelper and dpkg's
# tools look for them.
debian_source() {
    local dir=${release[stage]}/debian-source
    if [ ! -d "$dir" ]; then
        mkdir -p "$dir/debian"
        cp "${release[root]}/scripts/release.d/debian-control" "$dir/debian/control"
        debian_changelog >"$dir/debian/changelog"
    fi
    echo "$dir"
}

# deb ARCH INSTALLED COMPILER MUSL-DIR: testfile_VERSION_ARCH.deb, the files
# installed with prefix /usr, in Debian's places: the licences in copyright,
# and, by debhelper, the changes in changelog.gz, the manual page and the
# larger documents compressed, the files' md5sums.
deb() {
    local pkg=$2 doc=$2/usr/share/doc/testfile source built_using gcc_source deb_file
    source=$(debian_source)
    debian_copyright "$3" "$4" >"$doc/copyright"
    rm "$doc/LICENSE" "$doc/NOTICES" "$doc/CHANGELOG.md"
    mkdir -p "$pkg/usr/share/lintian/overrides"
    cat >"$pkg/usr/share/lintian/overrides/testfile" <<EOF
# On purpose: a run is a process start and about a dozen system calls. A
# dynamic link would spend most of it in the loader. The program reads no input.
testfile: statically-linked-binary [usr/bin/testfile]
EOF
    # The sources of what the program holds: musl's, and GCC's for its start
    # files and libgcc.
    built_using=$(deb_source "$(musl_deb "$4")")
    gcc_source=$(source_of "$("$3" -print-libgcc-file-name)")
    built_using="${built_using% *} (= ${built_using#* }), ${gcc_source% *} (= ${gcc_source#* })"
    [[ $built_using =~ ^[a-z0-9][a-z0-9+.-]+\ \(=\ [0-9][A-Za-z0-9.+~:-]*\),\ [a-z0-9][a-z0-9+.-]+\ \(=\ [0-9][A-Za-z0-9.+~:-]*\)$ ]] ||
        fail "Built-Using would be [$built_using], which is not source names and versions"
    # Debian's own steps, on the package's directory: the changelog put in its
    # place, then it and the manual page compressed (gzip -9n: no name or
    # time); the control file from the template, Installed-Size counted by
    # dpkg-gencontrol (what else it lists goes to the stage); last, the
    # md5sums of every file.
    mkdir "$pkg/DEBIAN"
    (
        cd "$source"
        dh_installchangelogs -ptestfile -P"$pkg"
        dh_compress -ptestfile -P"$pkg"
        dpkg-gencontrol -ptestfile -T"${release[stage]}/no-substvars" -f"${release[stage]}/debian-files" \
            -P"$pkg" -v"${release[version]}" -DArchitecture="$1" -V"testfile:Built-Using=$built_using"
        dh_md5sums -ptestfile -P"$pkg"
    ) || fail "debhelper or dpkg-gencontrol could not make the $1 package's files"
    modes "$pkg"
    find "$pkg" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    deb_file=${release[out]}/testfile_${release[version]}_$1.deb
    dpkg-deb --root-owner-group -Zxz -z6 --threads-max=1 --build "$pkg" "$deb_file" >/dev/null
}
