# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# What is wrong with an SPDX 2.3 document (the input), a line for each
# problem, and nothing when it has none: the document's own fields, every
# package's required fields, SPDXIDs that are well formed and unique, and
# relationships and documentDescribes that name elements which are there.
#
# usage: jq -r -f tests/release/sbom-problems.jq DOCUMENT

def need(ok; what): if ok then empty else what end;
def text: type == "string" and length > 0;
need(.spdxVersion == "SPDX-2.3"; "spdxVersion is not SPDX-2.3"),
need(.dataLicense == "CC0-1.0"; "dataLicense is not CC0-1.0"),
need(.SPDXID == "SPDXRef-DOCUMENT"; "SPDXID is not SPDXRef-DOCUMENT"),
need(.name | text; "no name"),
need(.documentNamespace | text and test("^[a-z]+://[^#]+$"); "no documentNamespace URI without #"),
need(.creationInfo.created | text and test("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$"); "no creationInfo.created"),
need(.creationInfo.creators | type == "array" and length > 0 and all(test("^(Tool|Person|Organization): ")); "no creationInfo.creators"),
need(.packages | type == "array" and length > 0; "no packages"),
([.packages[].SPDXID] + ["SPDXRef-DOCUMENT"]) as $ids
| need(($ids | length) == ($ids | unique | length); "SPDXIDs repeat"),
  (.packages[] | . as $p
   | need(.SPDXID | text and test("^SPDXRef-[A-Za-z0-9.-]+$"); "a package SPDXID is not SPDXRef-[A-Za-z0-9.-]+"),
     (["name", "downloadLocation", "licenseConcluded", "licenseDeclared", "copyrightText"][] as $f
      | need($p[$f] | text; $p.SPDXID + " has no " + $f)),
     need(.filesAnalyzed == false; $p.SPDXID + ": filesAnalyzed is not false, yet it has no verification code"),
     need((.checksums // []) | all(.algorithm | IN("SHA1", "SHA256")); $p.SPDXID + ": a checksum of an unknown algorithm")),
  (.relationships[] | need((.spdxElementId | IN($ids[])) and (.relatedSpdxElement | IN($ids[]));
     "a relationship names an element that is not there: \(.spdxElementId) \(.relatedSpdxElement)")),
  (.documentDescribes[] | need(IN($ids[]); "documentDescribes names " + . + ", which is not there"))
