#!/usr/bin/env bash
# A small local network in network namespaces for the game-discovery tests:
#
#   PREFIX-sw  bridge br0, the network's switch
#   PREFIX-a   192.168.77.11  own dbus-daemon + avahi-daemon   (the copy under test)
#   PREFIX-b   192.168.77.12  own dbus-daemon + avahi-daemon   (another desktop)
#   PREFIX-c   192.168.77.13  no daemon: python3-zeroconf answers for itself
#
# usage: bed.sh up DIR | down DIR | avahi-start DIR HOST | avahi-stop DIR HOST
#        bed.sh avahi-pause DIR HOST | avahi-resume DIR HOST  (SIGSTOP / SIGCONT: a hung daemon)
#        bed.sh services DIR HOST COUNT PORT PREFIX   (COUNT static services "PREFIX N")
#        bed.sh services-clear DIR HOST
#        bed.sh run DIR HOST CMD...   (CMD in HOST's namespace, on HOST's bus)
#        bed.sh check                 (exit 0 when the bed can be made here, else says why)
# DIR keeps the bed's state (prefix, buses, logs); every daemon is bounded by
# `timeout` and stopped by its pid in `down`.
set -uo pipefail
LIFE=${LANBED_LIFE:-900}

die() { echo "bed: $*" >&2; exit 1; }
prefix() { cat "$1/prefix"; }
bus() { echo "unix:path=$1/$2/system_bus_socket"; }
pid_stop() {
  local p
  p=$(cat "$1" 2>/dev/null) || return 0
  if kill -0 "$p" 2>/dev/null; then
    kill "$p" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$p" 2>/dev/null && kill -9 "$p" 2>/dev/null
  fi
  rm -f "$1"
}
wait_log() { # wait_log SECONDS FILE REGEX
  for _ in $(seq 1 $(($1 * 10))); do grep -qE "$3" "$2" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

write_configs() {
  local d=$1 h=$2
  mkdir -p "$d/$h/services"
  cat > "$d/$h/dbus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$d/$h/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/> <allow own="*"/>
    <allow send_type="method_call"/> <allow send_type="signal"/>
    <allow send_type="method_return"/> <allow send_type="error"/>
    <allow receive_type="method_call"/> <allow receive_type="signal"/>
    <allow receive_type="method_return"/> <allow receive_type="error"/>
    <allow send_destination="*"/>
  </policy>
</busconfig>
CONF
  cat > "$d/$h/avahi.conf" <<CONF
[server]
host-name=lanbed-$h
use-ipv4=yes
use-ipv6=no
allow-interfaces=lan0
enable-dbus=yes
cache-entries-max=32768
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
publish-aaaa-on-ipv4=no
[reflector]
enable-reflector=no
[rlimits]
CONF
}

start_dbus() {
  local d=$1 h=$2 ns
  ns=$(prefix "$d")-$h
  ip netns exec "$ns" timeout "$LIFE" dbus-daemon --config-file="$d/$h/dbus.conf" --nofork \
    --nopidfile > "$d/$h/dbus.log" 2>&1 < /dev/null &
  echo $! > "$d/$h/dbus.pid"
  for _ in $(seq 1 50); do [ -S "$d/$h/system_bus_socket" ] && return 0; sleep 0.1; done
  die "dbus-daemon in $ns did not start: $(cat "$d/$h/dbus.log")"
}

avahi_start() {
  local d=$1 h=$2 ns
  ns=$(prefix "$d")-$h
  if [ -f "$d/$h/avahi.pid" ] && kill -0 "$(cat "$d/$h/avahi.pid")" 2> /dev/null; then return 0; fi
  : > "$d/$h/avahi.log"
  # `ip netns exec` gives a mount namespace of its own: a tmpfs over /run
  # there is the daemon's private /run/avahi-daemon, and an empty folder over
  # /etc/avahi/services keeps the machine's static services out.
  local users=""
  if in_user_namespace; then
    # Only this namespace's root is mapped, and the daemon wants its folder
    # owned by the user "avahi": there, that user is root.
    sed -E 's/^avahi:([^:]*):[0-9]+:[0-9]+:/avahi:\1:0:0:/' /etc/passwd > "$d/$h/passwd"
    sed -E 's/^avahi:([^:]*):[0-9]+:/avahi:\1:0:/' /etc/group > "$d/$h/group"
    users="mount --bind '$d/$h/passwd' /etc/passwd && mount --bind '$d/$h/group' /etc/group && "
  fi
  ip netns exec "$ns" env DBUS_SYSTEM_BUS_ADDRESS="$(bus "$d" "$h")" sh -c "${users}\
mount -t tmpfs -o size=1m,mode=755 lanbed-run /run && mkdir -p /run/avahi-daemon && \
mount --bind '$d/$h/services' /etc/avahi/services && \
exec timeout $LIFE avahi-daemon --no-drop-root --no-chroot --no-rlimits --no-proc-title \
  -f '$d/$h/avahi.conf'" > "$d/$h/avahi.log" 2>&1 < /dev/null &
  echo $! > "$d/$h/avahi.pid"
  wait_log 10 "$d/$h/avahi.log" 'Server startup complete' ||
    die "avahi-daemon in $ns did not start: $(cat "$d/$h/avahi.log")"
}

# Returns once the daemon has left the bus, so that a new one can take its name.
avahi_stop() {
  [ -f "$1/$2/avahi.pid" ] || return 0
  pid_stop "$1/$2/avahi.pid"
  wait_log 5 "$1/$2/avahi.log" 'exiting'
}

# The daemon itself (the recorded pid is its `timeout`).
avahi_daemon_pid() {
  pgrep -P "$(cat "$1/$2/avahi.pid")" -x avahi-daemon
}

avahi_signal() {
  local pid
  pid=$(avahi_daemon_pid "$1" "$2") || die "no avahi-daemon in $2"
  kill -"$3" "$pid"
}

# Static services in HOST's daemon (it reloads its folder when files change).
services() {
  local d=$1 h=$2 count=$3 port=$4 name=$5 i
  for i in $(seq 1 "$count"); do
    printf '<?xml version="1.0" standalone="no"?>\n<service-group><name>%s %d</name>\n<service><type>_dramlet._tcp</type><port>%d</port><txt-record>proto=1</txt-record></service>\n</service-group>\n' \
      "$name" "$i" "$port" > "$d/$h/services/$name-$i.service"
  done
}

up() {
  local d=$1 p i h
  mkdir -p "$d"
  p=lanbed$$$RANDOM
  echo "$p" > "$d/prefix"
  ip netns add "$p-sw" || die "cannot make a network namespace"
  ip -n "$p-sw" link add br0 type bridge && ip -n "$p-sw" link set br0 up || die "no bridge"
  i=11
  for h in a b c; do
    ip netns add "$p-$h" || die "cannot make namespace $p-$h"
    ip link add "sw-$h" netns "$p-sw" type veth peer name lan0 netns "$p-$h" || die "no veth"
    ip -n "$p-sw" link set "sw-$h" master br0
    ip -n "$p-sw" link set "sw-$h" up
    ip -n "$p-$h" link set lo up
    ip -n "$p-$h" addr add "192.168.77.$i/24" dev lan0
    ip -n "$p-$h" link set lan0 up
    # For stacks that send multicast without naming the interface.
    ip -n "$p-$h" route add 224.0.0.0/4 dev lan0
    i=$((i + 1))
  done
  for h in a b; do
    write_configs "$d" "$h"
    start_dbus "$d" "$h"
    avahi_start "$d" "$h"
  done
}

down() {
  local d=$1 p h ns pid
  [ -f "$d/prefix" ] || return 0
  p=$(prefix "$d")
  for h in a b; do
    # A paused daemon would not heed the stop.
    [ -f "$d/$h/avahi.pid" ] && kill -CONT $(avahi_daemon_pid "$d" "$h") 2>/dev/null
    avahi_stop "$d" "$h"; pid_stop "$d/$h/dbus.pid"
  done
  for ns in "$p-a" "$p-b" "$p-c" "$p-sw"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill "$pid" 2>/dev/null; done
  done
  sleep 0.3
  for ns in "$p-a" "$p-b" "$p-c" "$p-sw"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
    ip netns del "$ns" 2>/dev/null
  done
  rm -f "$d/prefix"
}

run() {
  local d=$1 h=$2
  shift 2
  exec ip netns exec "$(prefix "$d")-$h" env DBUS_SYSTEM_BUS_ADDRESS="$(bus "$d" "$h")" "$@"
}

# Whether this process runs in a user namespace (as root of it, not the machine's).
in_user_namespace() {
  local inside outside count
  read -r inside outside count < /proc/self/uid_map
  [ "$inside $outside $count" != "0 0 4294967295" ]
}

# Exits 0 when the bed can be made here; otherwise says why.
check() {
  "$(dirname "$0")/../support/in_namespaces.sh" why || return 1
  local tool package
  for tool in avahi-daemon:avahi-daemon dbus-daemon:dbus-daemon avahi-publish:avahi-utils \
    python3:python3; do
    package=${tool#*:} tool=${tool%%:*}
    command -v "$tool" > /dev/null || { echo "$tool is not installed (Debian package $package)"; return 1; }
  done
  "${LANBED_PYTHON:-python3}" -c 'import zeroconf' 2> /dev/null ||
    { echo "python3's zeroconf module is not installed (Debian package python3-zeroconf)"; return 1; }
}

case "${1:-}" in
  up) up "$2" ;;
  down) down "$2" ;;
  avahi-start) avahi_start "$2" "$3" ;;
  avahi-stop) avahi_stop "$2" "$3" ;;
  avahi-pause) avahi_signal "$2" "$3" STOP ;;
  avahi-resume) avahi_signal "$2" "$3" CONT ;;
  services) services "$2" "$3" "$4" "$5" "$6" ;;
  services-clear) rm -f "$2/$3/services/"*.service ;;
  run) run "${@:2}" ;;
  check) check ;;
  *) echo "usage: $0 up|down|avahi-start|avahi-stop|avahi-pause|avahi-resume|services|services-clear|run|check ..." >&2; exit 64 ;;
esac
