#!/usr/bin/env bash
# A home network in three network namespaces, for the port mapping tests:
#
#   PREFIX-lan     lan0  192.168.77.2/24, default via .1        (the starting copy)
#   PREFIX-router  rlan  192.168.77.1/24 | rwan 203.0.113.1/24   nftables masquerade,
#                  forward policy drop, miniupnpd (UPnP IGD, NAT-PMP, PCP)
#   PREFIX-wan     wan0  203.0.113.2/24                           (the internet side,
#                  and a STUN responder that tells miniupnpd its external address)
#
# usage: router_bed.sh up PREFIX VARIANT DIR    VARIANT: full | natpmp | upnp | silent | scripted
#        router_bed.sh down PREFIX DIR
# "silent" runs no miniupnpd and drops NAT-PMP and SSDP on the router without
# an answer. "scripted" runs no miniupnpd either but fake_router.py, which
# answers as DIR/fake.json says and logs every request to DIR/fake.log; the
# router then also holds 192.168.77.3, a LAN host that is not the gateway.
# Every process it starts is recorded in DIR and stopped by down.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=$1 prefix=$2
LAN=$prefix-lan RTR=$prefix-router WAN=$prefix-wan

# shellcheck source=../support/bed.sh
source "$here/../support/bed.sh"

down() {
    local dir=$1 f
    for f in "$dir"/*.pid; do [ -e "$f" ] && stop_pid "$f"; done
    for ns in $LAN $RTR $WAN; do ip netns del "$ns" 2>/dev/null; done
    return 0
}

up() {
    local variant=$1 dir=$2
    mkdir -p "$dir"
    ip netns add $LAN && ip netns add $RTR && ip netns add $WAN || return 1
    ip link add rlan netns $RTR type veth peer name lan0 netns $LAN || return 1
    ip link add rwan netns $RTR type veth peer name wan0 netns $WAN || return 1
    ip -n $LAN addr add 192.168.77.2/24 dev lan0
    ip -n $RTR addr add 192.168.77.1/24 dev rlan
    ip -n $RTR addr add 203.0.113.1/24 dev rwan
    ip -n $WAN addr add 203.0.113.2/24 dev wan0
    local ns
    for ns in $LAN $RTR $WAN; do ip -n $ns link set lo up; done
    ip -n $LAN link set lan0 up && ip -n $RTR link set rlan up && ip -n $RTR link set rwan up &&
        ip -n $WAN link set wan0 up || return 1
    ip -n $LAN route add default via 192.168.77.1
    # Multicast (SSDP) leaves by the LAN link.
    ip -n $LAN route add 224.0.0.0/4 dev lan0
    ip -n $RTR route add default via 203.0.113.2
    ip netns exec $RTR sysctl -qw net.ipv4.ip_forward=1

    local silent=""
    [ "$variant" = silent ] && silent='iifname "rlan" udp dport { 1900, 5351 } drop'
    ip netns exec $RTR nft -f - <<NFT || return 1
table inet bed {
    chain input {
        type filter hook input priority 0; policy accept;
        $silent
        iifname "rwan" ct state established,related accept
        iifname "rwan" ip protocol icmp accept
        iifname "rwan" drop
    }
    chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "rlan" oifname "rwan" accept
        jump miniupnpd
    }
$(miniupnpd_chains rwan 192.168.77.0/24 masquerade)
}
NFT
    [ "$variant" = silent ] && return 0
    if [ "$variant" = scripted ]; then
        ip -n $RTR addr add 192.168.77.3/24 dev rlan
        : >"$dir/fake.log"
        ip netns exec $RTR timeout 600 python3 "$here/fake_router.py" "$dir/fake.json" \
            "$dir/fake.log" >"$dir/fake.out" 2>&1 &
        echo $! >"$dir/fake.pid"
        for _ in $(seq 1 100); do
            grep -q ' ready' "$dir/fake.log" 2>/dev/null && return 0
            sleep 0.1
        done
        echo "fake_router.py did not come up:" >&2
        cat "$dir/fake.out" >&2
        return 1
    fi

    local natpmp=yes upnp=yes
    [ "$variant" = natpmp ] && upnp=no
    [ "$variant" = upnp ] && natpmp=no
    # miniupnpd will not take a reserved range (the documentation ranges
    # included) as ext_ip, so it learns 203.0.113.1 by STUN from the WAN side.
    cat > "$dir/miniupnpd.conf" <<CONF
ext_ifname=rwan
listening_ip=rlan
ext_perform_stun=yes
ext_stun_host=203.0.113.2
ext_stun_port=3478
ipv6_disable=yes
http_port=0
enable_natpmp=$natpmp
enable_upnp=$upnp
secure_mode=yes
system_uptime=yes
notify_interval=30
clean_ruleset_interval=600
min_lifetime=1
lease_file=$dir/miniupnpd.leases
uuid=3d2a1b9e-6f5c-4a1e-9b7d-0c1e2f3a4b5d
friendly_name=bed home router
upnp_table_name=bed
upnp_nat_table_name=bed
upnp_forward_chain=miniupnpd
upnp_nat_chain=prerouting_miniupnpd
upnp_nat_postrouting_chain=postrouting_miniupnpd
allow 1024-65535 192.168.77.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
    ip netns exec $WAN timeout 120 python3 "$here/stun_responder.py" 203.0.113.2 3478 \
        >"$dir/stun.log" 2>&1 &
    echo $! >"$dir/stun.pid"
    sleep 0.2
    ip netns exec $RTR timeout 600 miniupnpd -d -f "$dir/miniupnpd.conf" \
        -P "$dir/miniupnpd.pidfile" >"$dir/miniupnpd.log" 2>&1 &
    echo $! >"$dir/miniupnpd.pid"
    local ready='Listening for NAT-PMP'
    [ "$variant" = upnp ] && ready='HTTP listening on port'
    wait_for_line "$dir/miniupnpd.log" "$ready" miniupnpd
}

case $cmd in
up) up "$3" "$4" ;;
down) down "$3" ;;
*) echo "usage: $0 up PREFIX VARIANT DIR | down PREFIX DIR" >&2; exit 64 ;;
esac
