#!/usr/bin/env bash
# A private DHT and two hosts that reach it, in three network namespaces, for
# the meeting place's tests:
#
#   PREFIX-net  the "internet", a router: na 192.0.2.1/24, nb 203.0.113.1/24,
#               nd 10.200.0.1/32 with a route to each node
#   PREFIX-dht  dht_nodes.py's nodes on d0: 198.51.100.1, 10.201.0.1,
#               10.202.0.1, 10.203.0.1, 10.204.0.1 (port 6881, each its own /24)
#   PREFIX-a    a0 192.0.2.2/24, default via 192.0.2.1
#   PREFIX-b    b0 203.0.113.2/24, default via 203.0.113.1
#
# tcpdump records every packet of the DHT in the router in DIR/dht.pcap, and the
# nodes write every value they are asked to store to DIR/items.
#
# With "ipv6", host a also has 2001:db8:a::2/64 (na 2001:db8:a::1), as a
# computer with IPv6 does whose DHT has no node over it.
#
# usage: dht_bed.sh up PREFIX DIR [ipv6]   prints "ready" once the nodes know each other
#        dht_bed.sh down PREFIX DIR   stops what up started and removes the namespaces
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export PATH=$PATH:/usr/sbin:/sbin
cmd=$1 prefix=$2 dir=$3
NET=$prefix-net DHT=$prefix-dht A=$prefix-a B=$prefix-b
NODES="198.51.100.1 10.201.0.1 10.202.0.1 10.203.0.1 10.204.0.1"

# shellcheck source=../support/bed.sh
source "$here/../support/bed.sh"

down() {
    local f ns
    for f in "$dir"/*.pid; do [ -e "$f" ] && stop_pid "$f" INT; done
    for ns in $A $B $DHT $NET; do ip netns del "$ns" 2>/dev/null; done
    return 0
}

up() {
    mkdir -p "$dir"
    ip netns add $NET && ip netns add $DHT && ip netns add $A && ip netns add $B || return 1
    ip link add na netns $NET type veth peer name a0 netns $A || return 1
    ip link add nb netns $NET type veth peer name b0 netns $B || return 1
    ip link add nd netns $NET type veth peer name d0 netns $DHT || return 1
    local ns node
    for ns in $NET $DHT $A $B; do ip -n $ns link set lo up; done
    ip -n $NET addr add 192.0.2.1/24 dev na && ip -n $NET addr add 203.0.113.1/24 dev nb &&
        ip -n $A addr add 192.0.2.2/24 dev a0 && ip -n $B addr add 203.0.113.2/24 dev b0 || return 1
    ip -n $NET link set na up && ip -n $NET link set nb up && ip -n $A link set a0 up &&
        ip -n $B link set b0 up || return 1
    ip -n $A route add default via 192.0.2.1 && ip -n $B route add default via 203.0.113.1 || return 1
    if [ "${4:-}" = ipv6 ]; then
        ip netns exec $NET sysctl -qw net.ipv6.conf.all.forwarding=1 &&
            ip -n $NET -6 addr add 2001:db8:a::1/64 dev na nodad &&
            ip -n $A -6 addr add 2001:db8:a::2/64 dev a0 nodad &&
            ip -n $A -6 route add default via 2001:db8:a::1 || return 1
    fi
    # libtorrent binds each node's socket to the device of its address: the
    # nodes' addresses are on the link that their traffic comes in by.
    ip -n $NET addr add 10.200.0.1/32 dev nd && ip -n $NET link set nd up && ip -n $DHT link set d0 up &&
        ip -n $DHT route add 10.200.0.1/32 dev d0 && ip -n $DHT route add default via 10.200.0.1 || return 1
    ip netns exec $NET sysctl -qw net.ipv4.ip_forward=1 || return 1
    local endpoints=()
    for node in $NODES; do
        ip -n $DHT addr add "$node/32" dev d0 && ip -n $NET route add "$node/32" dev nd || return 1
        endpoints+=("$node:6881")
    done
    # tcpdump drops to a user of its own, who is no one in a user namespace:
    # there capture.py records instead.
    if [ "$(awk '$1 == 0 { print $2 " " $3 }' /proc/self/uid_map)" = "0 4294967295" ]; then
        ip netns exec $NET tcpdump -i any -U -s 0 -w "$dir/dht.pcap" 'udp and (port 6881)' \
            >"$dir/capture.log" 2>&1 &
    else
        ip netns exec $NET /usr/bin/python3 "$here/capture.py" "$dir/dht.pcap" >"$dir/capture.log" 2>&1 &
    fi
    echo $! >"$dir/capture.pid"
    # Until it says it listens, packets would pass unrecorded.
    for _ in $(seq 1 100); do grep -q 'listening on' "$dir/capture.log" && break; sleep 0.1; done
    grep -q 'listening on' "$dir/capture.log" || { cat "$dir/capture.log" >&2; return 1; }
    # The nodes run until their input closes: a fifo that this script holds
    # open through a sleeping writer.
    rm -f "$dir/nodes.in" && mkfifo "$dir/nodes.in" || return 1
    sleep infinity >"$dir/nodes.in" &
    echo $! >"$dir/nodes-input.pid"
    ip netns exec $DHT /usr/bin/python3 "$here/dht_nodes.py" --items "$dir/items" "${endpoints[@]}" \
        <"$dir/nodes.in" >"$dir/nodes.log" 2>&1 &
    echo $! >"$dir/nodes.pid"
    for _ in $(seq 1 600); do
        grep -q '^ready' "$dir/nodes.log" && { echo ready; return 0; }
        kill -0 "$(cat "$dir/nodes.pid")" 2>/dev/null || break
        sleep 0.1
    done
    cat "$dir/nodes.log" >&2
    return 1
}

case "$cmd" in
up) up "$@" || { down; exit 1; } ;;
down) down ;;
*) echo "usage: $0 up|down PREFIX DIR" >&2; exit 64 ;;
esac
