# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Adds to the SBOM that scripts/release makes (the input) the release files
# that hold its programs beyond their archives: the container image, the
# rpm packages and the Windows installer. Each is a package of its own, with
# its checksums, that CONTAINS the programs it holds, by the programs' own
# entries.
#
# usage: jq -f scripts/release.d/sbom-packed.jq --arg version VERSION --arg packed TABLE
#
# TABLE has one line for each file: "file|purpose|sha256|sha1|archive
# archive...", the archives being those whose programs the file holds, and
# purpose an SPDX primaryPackagePurpose (CONTAINER, INSTALL).

def id: gsub("[^A-Za-z0-9.-]"; "-");

. as $doc
| [$packed | split("\n")[] | select(length > 0) | split("|")
   | {file: .[0], purpose: .[1], sha256: .[2], sha1: .[3], archives: (.[4] | split(" "))}] as $rows
| ($doc.packages | map({key: .SPDXID, value: .}) | from_entries) as $by
| ([$rows[].archives[] | select($by["SPDXRef-Program-" + id] == null)] | unique) as $unknown
| if $unknown != [] then error("no program of \($unknown | join(", ")) in the SBOM") else . end
| .documentDescribes += [$rows[] | "SPDXRef-Packed-" + (.file | id)]
| .packages += [$rows[] | {
      SPDXID: ("SPDXRef-Packed-" + (.file | id)),
      name: "testfile",
      versionInfo: $version,
      packageFileName: .file,
      primaryPackagePurpose: .purpose,
      downloadLocation: "NOASSERTION",
      filesAnalyzed: false,
      checksums: [{algorithm: "SHA1", checksumValue: .sha1}, {algorithm: "SHA256", checksumValue: .sha256}],
      licenseDeclared: "MIT",
      licenseConcluded: ([.archives[] | $by["SPDXRef-Program-" + id].licenseConcluded] | unique | join(" AND ")),
      copyrightText: "NOASSERTION",
      comment: ("The release file " + .file + ", which holds the program of " + (.archives | join(", ")))
    }]
| .relationships += [$rows[] | {spdxElementId: "SPDXRef-DOCUMENT", relationshipType: "DESCRIBES", relatedSpdxElement: ("SPDXRef-Packed-" + (.file | id))}]
    + [$rows[] | .file as $f | .archives[]
      | {spdxElementId: ("SPDXRef-Packed-" + ($f | id)), relationshipType: "CONTAINS", relatedSpdxElement: ("SPDXRef-Program-" + id)}]
