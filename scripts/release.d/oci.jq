# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# The JSON documents of the container image, for scripts/release.d/pack-oci. Run with
# `jq -n -c -f scripts/release.d/oci.jq --arg kind KIND` and the named arguments that
# KIND reads ($ARGS.named):
#   config    an image's configuration: platform, version, revision, source,
#             licences, created, diff_id
#   manifest  an image's manifest: config and layer, each "digest size"
#   index     the image index of every image: images, one "digest size
#             platform" a line
#   layout    the layout's index.json: index ("digest size"), version
# A platform is an architecture, or architecture/variant (arm/v7).

def args: $ARGS.named;

# descriptor(MEDIA): MEDIA's descriptor from the input, "digest size".
def descriptor($media):
  split(" ") as $f | {mediaType: $media, digest: $f[0], size: ($f[1] | tonumber)};

def platform:
  split("/") as $p
  | {architecture: $p[0], os: "linux"} + (if $p[1] then {variant: $p[1]} else {} end);

if args.kind == "config" then
  # The user is not root, so that the probe answers for an ordinary user
  # unless the pod or the command line says otherwise; the working directory
  # is where the volume to probe is mounted.
  (args.platform | platform) + {
    created: args.created,
    config: {
      User: "65532:65532",
      Entrypoint: ["/testfile"],
      WorkingDir: "/probe",
      Labels: {
        "org.opencontainers.image.title": "testfile",
        "org.opencontainers.image.description": "Writes TEST to test.txt in the working directory; exits 0 when it could, 1 when not",
        "org.opencontainers.image.version": args.version,
        "org.opencontainers.image.revision": args.revision,
        "org.opencontainers.image.source": args.source,
        "org.opencontainers.image.licenses": args.licences,
        "org.opencontainers.image.created": args.created
      }
    },
    rootfs: {type: "layers", diff_ids: [args.diff_id]},
    history: [{created: args.created, created_by: "testfile scripts/release: the program, LICENSE and NOTICES"}]
  }
elif args.kind == "manifest" then
  {
    schemaVersion: 2,
    mediaType: "application/vnd.oci.image.manifest.v1+json",
    config: (args.config | descriptor("application/vnd.oci.image.config.v1+json")),
    layers: [args.layer | descriptor("application/vnd.oci.image.layer.v1.tar+gzip")]
  }
elif args.kind == "index" then
  {
    schemaVersion: 2,
    mediaType: "application/vnd.oci.image.index.v1+json",
    manifests: [args.images | split("\n")[] | select(length > 0) | split(" ") as $f
      | ($f[0:2] | join(" ") | descriptor("application/vnd.oci.image.manifest.v1+json"))
        + {platform: ($f[2] | platform)}]
  }
elif args.kind == "layout" then
  # One entry, named by the version: `skopeo copy --all` and the engines'
  # load find every platform's image under it. The ref name alone is a tag
  # without a repository, which podman loads as localhost/VERSION; the
  # containerd name gives it the repository too, localhost/testfile:VERSION.
  {
    schemaVersion: 2,
    mediaType: "application/vnd.oci.image.index.v1+json",
    manifests: [(args.index | descriptor("application/vnd.oci.image.index.v1+json"))
      + {annotations: {
          "io.containerd.image.name": "testfile:\(args.version)",
          "org.opencontainers.image.ref.name": args.version
        }}]
  }
else
  error("unknown kind: \(args.kind)")
end
