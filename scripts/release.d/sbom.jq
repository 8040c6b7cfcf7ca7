# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The SPDX 2.3 document of the programs and what they hold, from a table on
# standard input (jq -R -s): a line for each component of each program,
# "archive|program file|sha256|sha1|component fields", the component fields
# being those that scripts/release.d/sbom.bash's components prints.
#
# usage: jq -R -s --arg version V --arg namespace URI --arg created TIME --arg own SPDX -f sbom.jq
#   own  the licence of testfile's own code

def id: gsub("[^A-Za-z0-9.-]"; "-");
[split("\n")[] | select(length > 0) | split("|")
 | {archive: .[0], file: .[1], sha256: .[2], sha1: .[3], name: .[4], package: .[5],
    arch: .[6], pkgversion: .[7], source: .[8], srcversion: .[9], licence: .[10], files: .[11]}]
| . as $rows
| ($rows | map(.archive) | unique) as $programs
| ($rows | map({name, package, arch, pkgversion, source, srcversion, licence, files}) | unique) as $parts
| ($parts | map(select(.source == "mingw-w64") | .package) | unique) as $runtimes
| {
    spdxVersion: "SPDX-2.3",
    dataLicense: "CC0-1.0",
    SPDXID: "SPDXRef-DOCUMENT",
    name: ("testfile-" + $version),
    documentNamespace: $namespace,
    creationInfo: {created: $created, creators: ["Tool: testfile scripts/release"]},
    hasExtractedLicensingInfos: [{
      licenseId: "LicenseRef-public-domain",
      name: "public domain",
      extractedText: ("The MinGW-w64 runtime start files (mingw-w64-crt/crt) are in the public domain, as the copyright "
        + (if ($runtimes | length) == 1 then "file of the Debian package " + $runtimes[0] + " states."
           else "files of the Debian packages " + ($runtimes | join(" and ")) + " state." end))
    }],
    documentDescribes: [$programs[] | "SPDXRef-Program-" + id],
    packages: (
      [$programs[] as $p | ($rows | map(select(.archive == $p)) | .[0]) as $r | {
        SPDXID: ("SPDXRef-Program-" + ($p | id)),
        name: "testfile",
        versionInfo: $version,
        packageFileName: ($p + "/" + $r.file),
        primaryPackagePurpose: "APPLICATION",
        downloadLocation: "NOASSERTION",
        filesAnalyzed: false,
        checksums: [{algorithm: "SHA1", checksumValue: $r.sha1}, {algorithm: "SHA256", checksumValue: $r.sha256}],
        licenseDeclared: $own,
        licenseConcluded: ([$own] + ($rows | map(select(.archive == $p) | .licence)) | unique | map("(" + . + ")") | join(" AND ")),
        copyrightText: "NOASSERTION",
        comment: ("The program of " + $p)
      }]
      + [$parts[] | {
        SPDXID: ("SPDXRef-Component-" + ((.name + "-" + .package + "-" + .arch + "-" + .pkgversion) | id)),
        name: .name,
        versionInfo: .srcversion,
        supplier: "Organization: Debian",
        downloadLocation: "NOASSERTION",
        filesAnalyzed: false,
        sourceInfo: ("Debian source package " + .source + " " + .srcversion + "; binary package " + .package + " " + .pkgversion + " (" + .arch + "); linked: " + .files),
        licenseDeclared: .licence,
        licenseConcluded: .licence,
        copyrightText: "NOASSERTION",
        primaryPackagePurpose: "LIBRARY",
        externalRefs: [{referenceCategory: "PACKAGE-MANAGER", referenceType: "purl",
          referenceLocator: ("pkg:deb/debian/" + .package + "@" + (.pkgversion | @uri) + "?arch=" + .arch + "&upstream=" + .source)}]
      }]),
    relationships: (
      [$programs[] | {spdxElementId: "SPDXRef-DOCUMENT", relationshipType: "DESCRIBES", relatedSpdxElement: ("SPDXRef-Program-" + id)}]
      + [$rows[] | {spdxElementId: ("SPDXRef-Program-" + (.archive | id)), relationshipType: "STATIC_LINK",
          relatedSpdxElement: ("SPDXRef-Component-" + ((.name + "-" + .package + "-" + .arch + "-" + .pkgversion) | id))}])
  }
