# shellcheck shell=sh
# Sourced by cases.sh and wine-prefix.sh, which must agree on who runs the
# program: under root, the unprivileged user nobody, since root writes through
# the permissions that some cases depend on; otherwise the caller.
# shellcheck disable=SC2034 # both are for the scripts that source this one
unprivileged=65534:65534
if [ "$(id -u)" -eq 0 ]; then
    as_user="setpriv --reuid=${unprivileged%:*} --regid=${unprivileged#*:} --clear-groups"
else
    as_user=
fi
