#!/usr/bin/env bash
# Runs a test program where it can make network namespaces of its own with
# `ip netns` and start daemons in them. As root it runs as it is. As another
# user it runs as root of a user namespace of its own (unshare -rnm): in a
# network namespace of its own whose loopback is up, with a /run of its own
# (the machine's entries bound back, an empty netns folder for `ip netns`).
# Where that cannot be, it runs as it is with DRAMLET_NO_NAMESPACES saying why,
# and the program's namespace tests skip with that reason.
#
# usage: in_namespaces.sh PROGRAM [ARGUMENTS...]
#        in_namespaces.sh why   prints why this process cannot make network
#                               namespaces and exits 1; exits 0 when it can
#        in_namespaces.sh private-why   the same for one private network
#                               namespace made with unshare (-rn unless root)
set -uo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
# ip, nft and the daemons live there, off the PATH of users other than root.
export PATH=$PATH:/usr/sbin:/sbin

sysctl_value() { cat "/proc/sys/$1" 2>/dev/null; }

# Why unshare -rnm failed with the message $1, as the machine's settings show it.
userns_refused() {
  local how="run the tests as root, or allow user namespaces with"
  # In a chroot the root folder is no mount point of its own.
  if ! awk '$5 == "/" { found = 1 } END { exit !found }' /proc/self/mountinfo 2>/dev/null; then
    echo "this runs in a chroot, where the kernel makes no user namespace:" \
      "run the tests as root, or in a container or machine of its own"
  elif [ "$(sysctl_value kernel/unprivileged_userns_clone)" = 0 ]; then
    echo "user namespaces are disabled for users other than root" \
      "(kernel.unprivileged_userns_clone=0): $how 'sysctl -w kernel.unprivileged_userns_clone=1'"
  elif [ "$(sysctl_value user/max_user_namespaces)" = 0 ]; then
    echo "user namespaces are disabled (user.max_user_namespaces=0): $how" \
      "'sysctl -w user.max_user_namespaces=10000'"
  elif [ "$(sysctl_value kernel/apparmor_restrict_unprivileged_userns)" = 1 ]; then
    echo "AppArmor restricts user namespaces (kernel.apparmor_restrict_unprivileged_userns=1): $how" \
      "'sysctl -w kernel.apparmor_restrict_unprivileged_userns=0'"
  else
    echo "a user namespace cannot be made here (unshare -rnm: $1): run the tests as root"
  fi
}

# Whether this process can make a network namespace with `ip netns`; says why not.
why() {
  command -v ip >/dev/null || { echo "ip is not installed (Debian package iproute2)"; return 1; }
  local name=dramletprobe$$ out
  if out=$(ip netns add "$name" 2>&1); then
    ip netns del "$name"
    return 0
  fi
  if [ -n "${DRAMLET_NO_NAMESPACES:-}" ]; then
    echo "$DRAMLET_NO_NAMESPACES"
  elif [ "$(id -u)" -ne 0 ]; then
    if out=$(unshare -rnm true 2>&1); then
      echo "not root and not in a user namespace: run it through $self"
    else
      userns_refused "${out//$'\n'/ }"
    fi
  else
    echo "the kernel refuses network namespaces here (ip netns add: ${out//$'\n'/ })"
  fi
  return 1
}

# Inside the new user namespace: loopback up, and a /run whose top level is
# this namespace's own, so that `ip netns` can keep its namespaces there.
inside() {
  ip link set lo up || return 1
  local old entry name
  old=$(mktemp -d "${TMPDIR:-/tmp}/dramlet-run.XXXXXX") || return 1
  mount --rbind /run "$old" && mount -t tmpfs -o mode=755,size=16m dramlet-run /run || return 1
  for entry in "$old"/* "$old"/.[!.]*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    name=/run/${entry##*/}
    # The machine's namespaces are not this one's to use, and mount(8) may
    # have made its own folder here already.
    [ "${entry##*/}" = netns ] || [ -e "$name" ] || [ -L "$name" ] && continue
    if [ -L "$entry" ]; then
      cp -P "$entry" "$name"
    elif [ -d "$entry" ]; then
      mkdir "$name" && mount --rbind "$entry" "$name"
    else
      : >"$name" && mount --bind "$entry" "$name"
    fi || return 1
  done
  umount -l "$old" && rmdir "$old" || return 1
  # Qt wants a runtime folder that this user owns; the login's one is not
  # mapped here.
  if [ ! -O "${XDG_RUNTIME_DIR:-/nonexistent}" ]; then
    mkdir -m 700 /run/dramlet-runtime && export XDG_RUNTIME_DIR=/run/dramlet-runtime
  fi
}

# Whether this process can make a private network namespace with unshare, as
# root alone, otherwise as root of a user namespace too; says why not.
private_why() {
  command -v unshare >/dev/null ||
    { echo "unshare is not installed (Debian package util-linux): install it"; return 1; }
  local out
  if [ "$(id -u)" -eq 0 ]; then
    out=$(unshare -n true 2>&1) && return 0
    echo "the kernel refuses network namespaces here (unshare -n: ${out//$'\n'/ }):" \
      "run this in a machine or container that allows them"
  else
    out=$(unshare -rn true 2>&1) && return 0
    userns_refused "${out//$'\n'/ }"
  fi
  return 1
}

case "${1:-}" in
why)
  why
  exit
  ;;
private-why)
  private_why
  exit
  ;;
--inside)
  shift
  inside 2>"${TMPDIR:-/tmp}/dramlet-inside.$$" ||
    DRAMLET_NO_NAMESPACES="the test's user namespace could not be set up: $(tr '\n' ' ' <"${TMPDIR:-/tmp}/dramlet-inside.$$")"
  rm -f "${TMPDIR:-/tmp}/dramlet-inside.$$"
  [ -n "${DRAMLET_NO_NAMESPACES:-}" ] && export DRAMLET_NO_NAMESPACES
  exec "$@"
  ;;
"")
  echo "usage: $0 PROGRAM [ARGUMENTS...] | why" >&2
  exit 64
  ;;
esac

# Once is enough: a program run from another that is already inside stays there.
[ -n "${DRAMLET_IN_NAMESPACES:-}" ] && exec "$@"
export DRAMLET_IN_NAMESPACES=1
[ "$(id -u)" -eq 0 ] && exec "$@"
if ! command -v unshare >/dev/null; then
  export DRAMLET_NO_NAMESPACES="unshare is not installed (Debian package util-linux): run the tests as root"
  exec "$@"
fi
if ! out=$(unshare -rnm true 2>&1); then
  DRAMLET_NO_NAMESPACES=$(userns_refused "${out//$'\n'/ }")
  export DRAMLET_NO_NAMESPACES
  exec "$@"
fi
exec unshare -rnm bash "$self" --inside "$@"
