# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 the testfile authors
# SPDX-License-Identifier: MIT
# Checks the Kubernetes example, examples/kubernetes/probe-volume.yaml, offline
# (under root, in a network namespace of its own) with
# examples/kubernetes/check.js, and proves that the check catches what it
# exists to catch: each broken copy in the table below must be rejected, with
# the reason given. Needs node with Debian's node-ajv and node-js-yaml
# (scripts/install-packages installs them).
#
# usage: sh tests/docs/kubernetes-example.sh

set -eu
[ $# -eq 0 ] || { echo "usage: sh tests/docs/kubernetes-example.sh" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$root/examples/kubernetes
example=$dir/probe-volume.yaml
# shellcheck disable=SC2034 # read by scripts/packages.sh
ROOT=$root
# shellcheck source=../../scripts/packages.sh
. "$root/scripts/packages.sh"
lacking=$(missing node /usr/share/nodejs/ajv/package.json /usr/share/nodejs/js-yaml/package.json)
if [ -n "$lacking" ]; then
    echo "tests/docs/kubernetes-example.sh: missing (scripts/install-packages installs them): $lacking" >&2
    exit 2
fi
# Where Debian's node modules are, for a node that does not look there itself.
NODE_PATH=/usr/share/nodejs
export NODE_PATH
scratch=$(mktemp -d "${TMPDIR:-/tmp}/testfile-kubernetes.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' HUP INT TERM

offline=
[ "$(id -u)" -ne 0 ] || offline="unshare --net"

failed=0
# check NAME EXPECTED-STATUS EXPECTED-TEXT FILE: check.js on FILE exits with
# EXPECTED-STATUS and says EXPECTED-TEXT (a fixed string).
check() {
    status=0
    $offline node "$dir/check.js" "$4" >"$scratch/said" 2>&1 || status=$?
    if [ "$status" -ne "$2" ]; then
        echo "FAIL kubernetes example, $1: exit status $status, expected $2: $(cat "$scratch/said")"
        failed=1
    elif ! grep -qF -- "$3" "$scratch/said"; then
        echo "FAIL kubernetes example, $1: it does not say [$3]: $(cat "$scratch/said")"
        failed=1
    else
        echo "kubernetes example, $1: exit $status, $(grep -F -- "$3" "$scratch/said" | head -n1)"
    fi
}

# broken NAME SED EXPECTED-TEXT: a copy of the example edited by SED, which
# must change it, is rejected with EXPECTED-TEXT.
broken() {
    sed "$2" "$example" >"$scratch/broken.yaml"
    if cmp -s "$example" "$scratch/broken.yaml"; then
        echo "FAIL kubernetes example, $1: the edit changed nothing: the table is out of date"
        failed=1
        return
    fi
    check "$1" 1 "$3" "$scratch/broken.yaml"
}

check "as it is" 0 "batch/v1 Job testfile-probe-data: valid" "$example"
check "as it is, the init container" 0 "apps/v1 Deployment app-with-probed-volume: valid" "$example"
broken "a user number given as text" 's/runAsUser: 65532/runAsUser: "65532"/' \
    "/spec/template/spec/securityContext/runAsUser should be integer"
broken "a container without its name" '/- name: testfile$/{s//- image: other/;n;d;}' \
    "/spec/template/spec/containers/0 should have required property 'name'"
broken "a claim without its name" '0,/claimName: data/s//readOnly: false/' \
    "/spec/template/spec/volumes/0/persistentVolumeClaim should have required property 'claimName'"
broken "a restart policy that does not exist" 's/restartPolicy: Never/restartPolicy: Sometimes/' \
    "/spec/template/spec/restartPolicy should be equal to one of the allowed values"
broken "not YAML" 's/^kind: Job$/kind: [Job/' "not YAML"
[ "$failed" -eq 0 ] || exit 1
echo "kubernetes example: valid${offline:+, offline}; each broken copy rejected"
