# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# What is wrong with an image's config, a line for each fault; nothing when it
# is right. Takes $platform, $version, $commit and $created.
def need(ok; what): if ok then empty else what end;
.config.Labels as $l
| need(.os == "linux" and ([.architecture, .variant // empty] | join("/")) == $platform; "the platform is \(.os) \(.architecture) \(.variant // "")"),
  need(.config.User == "65532:65532"; "the user is \(.config.User), not 65532:65532"),
  need(.config.Entrypoint == ["/testfile"]; "the entrypoint is \(.config.Entrypoint)"),
  need(.config.Cmd == null; "there are arguments: \(.config.Cmd)"),
  need(.config.WorkingDir == "/probe"; "the working directory is \(.config.WorkingDir)"),
  need(.created == $created; "created is \(.created), not \($created)"),
  need($l["org.opencontainers.image.version"] == $version; "the version label is \($l["org.opencontainers.image.version"])"),
  need($l["org.opencontainers.image.revision"] == $commit; "the revision label is \($l["org.opencontainers.image.revision"])"),
  need($l["org.opencontainers.image.created"] == $created; "the created label is \($l["org.opencontainers.image.created"])"),
  need($l["org.opencontainers.image.title"] == "testfile"; "the title label is \($l["org.opencontainers.image.title"])"),
  need(($l["org.opencontainers.image.source"] // "") | length > 0; "no source label")
