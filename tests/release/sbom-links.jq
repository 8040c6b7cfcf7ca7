# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The components that an SPDX document (the input) says the program of the
# archive $p links statically, as "name version", a line each.
#
# usage: jq -r --arg p ARCHIVE -f tests/release/sbom-links.jq DOCUMENT

(.packages | map({key: .SPDXID, value: .}) | from_entries) as $by
| .relationships[] | select(.relationshipType == "STATIC_LINK" and $by[.spdxElementId].comment == "The program of " + $p)
| $by[.relatedSpdxElement] | "\(.name) \(.versionInfo)"
