#!/usr/bin/env bash
# Two home networks behind routers of chosen kinds, on one "internet" with a
# STUN server and, optionally, a TURN server (coturn's turnserver, with a
# configuration of its own), all in network namespaces of their own:
#
#   PREFIX-inet  bridge br0: 198.51.100.254/24 (the routers' gateway) and
#                203.0.113.1/24 (turnserver: STUN and TURN on port 3478)
#   side a (1) and side b (2), N the side's number:
#   PREFIX-rX    the home router: lan 192.168.N.1/24 | wan, nftables NAT
#   PREFIX-hX    the player's computer: eth0 192.168.N.2/24, default via .1
#   PREFIX-cX    for KIND cgn only: the carrier's router between the home
#                router (wan 100.64.N.2/24) and the internet
#
# The router of kind "eim" maps each of the player's ports to one outside
# port, whatever the destination (masquerade, as home routers do); "sym"
# gives every destination a new random port (masquerade random,fully-random);
# "cgn" is an "eim" home router behind the carrier's own "eim" NAT in
# 100.64.0.0/10; "symupnp" is a "sym" router that also runs miniupnpd (UPnP
# IGD and NAT-PMP), which forwards the ports its player asks for (its log in
# DIR/miniupnpd-X.log). The routers let in only what answers what went out, and the
# carrier's router (wan) and the sym/eim router (wan) sit on
# 198.51.100.N/24.
#
# With "ipv6" (both sides), "ipv6a" or "ipv6b" (that side only), the internet
# carries IPv6 too, from the documentation prefix and without NAT: br0 has
# 2001:db8::ff/64 and routes each side's 2001:db8:N::/64 to its router (wan
# 2001:db8::N/64, or for cgn the carrier's router, which passes it on over
# 2001:db8:0:N::/64 unfiltered), and the home router gives that /64 to its
# lan (192.168.N.1's side 2001:db8:N::1, the computer 2001:db8:N::2). The
# home router filters it as it does IPv4: only what answers what went out
# comes in (and neighbour discovery on its own links).
#
# usage: ice_bed.sh up PREFIX DIR KIND_A KIND_B [turn] [ipv6|ipv6a|ipv6b]
#        ice_bed.sh run PREFIX DIR NS NAME COMMAND...   starts COMMAND in
#            PREFIX-NS in the background (NS: inet, ha, hb, ra, rb, ca, cb),
#            its output in DIR/NAME.log; down stops it
#        ice_bed.sh down PREFIX DIR
# up writes DIR/bed.env: STUN=, TURN=, TURN_USER=, TURN_PASSWORD= (TURN empty
# without "turn"), and returns once every address is usable. Names take
# PREFIX as it is: make it unique per run.
set -uo pipefail
export PATH=$PATH:/usr/sbin:/sbin
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-} prefix=${2:-} dir=${3:-}

# shellcheck source=../support/bed.sh
source "$here/../support/bed.sh"

down() {
    local f ns
    for f in "$dir"/*.pid; do [ -e "$f" ] && stop_pid "$f"; done
    for ns in inet ha hb ra rb ca cb; do ip netns del "$prefix-$ns" 2>/dev/null; done
    return 0
}

# The firewall and NAT of a router whose outside link is wan, of MODE
# masquerade, symmetric, or upnp: a symmetric router with miniupnpd's chains
# for the home network 192.168.N.0/24, where only what comes from that
# network gets a new random port per destination, so that the router's own
# questions (miniupnpd asks the STUN server for its external address) go out
# unchanged.
router_rules() {
    local ns=$1 mode=$2 n=${3:-} how="masquerade" upnp_jump="" nat
    [ "$mode" = symmetric ] && how="masquerade random,fully-random"
    if [ "$mode" = upnp ]; then
        upnp_jump="jump miniupnpd"
        nat="$(miniupnpd_chains wan "192.168.$n.0/24" "masquerade random,fully-random")
}"
    else
        nat="}
table ip bednat {
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        oifname \"wan\" $how
    }
}"
    fi
    ip netns exec "$ns" nft -f - <<NFT
table inet bed {
    chain input {
        type filter hook input priority 0; policy accept;
        iifname "wan" ct state established,related accept
        iifname "wan" icmpv6 type { nd-neighbor-solicit, nd-neighbor-advert } accept
        iifname "wan" drop
    }
    chain forward {
        type filter hook forward priority 0; policy drop;
        ct state established,related accept
        iifname "lan" oifname "wan" accept
        $upnp_jump
    }
$nat
NFT
}

# Runs miniupnpd on router $1 (side $2, number $3); returns once it listens.
# It learns its external address from a plain STUN responder of its own on
# the internet (203.0.113.1:3479): it asks its question with the change
# requests of RFC 5780, which the bed's STUN server refuses, and would then
# take the router for one behind another NAT and forward nothing.
upnp_daemon() {
    local r=$1 x=$2 n=$3 conf=$dir/miniupnpd-$2.conf log=$dir/miniupnpd-$2.log
    cat >"$conf" <<CONF
ext_ifname=wan
listening_ip=lan
ext_perform_stun=yes
ext_stun_host=203.0.113.1
ext_stun_port=3479
ipv6_disable=yes
http_port=0
enable_natpmp=yes
enable_upnp=yes
secure_mode=yes
system_uptime=yes
notify_interval=30
clean_ruleset_interval=600
min_lifetime=1
lease_file=$dir/miniupnpd-$x.leases
uuid=3d2a1b9e-6f5c-4a1e-9b7d-0c1e2f3a4b$n$n
friendly_name=bed home router $x
upnp_table_name=bed
upnp_nat_table_name=bed
upnp_forward_chain=miniupnpd
upnp_nat_chain=prerouting_miniupnpd
upnp_nat_postrouting_chain=postrouting_miniupnpd
allow 1024-65535 192.168.$n.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
    start "$r" "miniupnpd-$x" miniupnpd -d -f "$conf" -P "$dir/miniupnpd-$x.pidfile"
    wait_for_line "$log" 'Listening for NAT-PMP' "ice_bed.sh: miniupnpd"
}

# A veth pair: $1 in namespace $2, $3 in namespace $4.
link() {
    ip link add "$1" netns "$2" type veth peer name "$3" netns "$4" &&
        ip -n "$2" link set "$1" up && ip -n "$4" link set "$3" up
}

# One side: its computer, its home router and, for cgn, the carrier's router.
side() {
    local x=$1 n=$2 kind=$3 inet=$prefix-inet
    local h=$prefix-h$x r=$prefix-r$x c=$prefix-c$x
    ip netns add "$h" && ip netns add "$r" || return 1
    link eth0 "$h" lan "$r" || return 1
    ip -n "$h" addr add 192.168.$n.2/24 dev eth0
    ip -n "$r" addr add 192.168.$n.1/24 dev lan
    ip -n "$h" route add default via 192.168.$n.1
    ip netns exec "$r" sysctl -qw net.ipv4.ip_forward=1
    case $kind in
    eim | sym | symupnp)
        link wan "$r" "p$x" "$inet" && ip -n "$inet" link set "p$x" master br0 || return 1
        ip -n "$r" addr add 198.51.100.$n/24 dev wan
        ip -n "$r" route add default via 198.51.100.254
        case $kind in
        sym) router_rules "$r" symmetric ;;
        symupnp) router_rules "$r" upnp "$n" && ip -n "$h" route add 224.0.0.0/4 dev eth0 ;;
        *) router_rules "$r" masquerade ;;
        esac || return 1
        ;;
    cgn)
        ip netns add "$c" || return 1
        link wan "$r" lan "$c" || return 1
        ip -n "$r" addr add 100.64.$n.2/24 dev wan
        ip -n "$c" addr add 100.64.$n.1/24 dev lan
        ip -n "$r" route add default via 100.64.$n.1
        link wan "$c" "p$x" "$inet" && ip -n "$inet" link set "p$x" master br0 || return 1
        ip -n "$c" addr add 198.51.100.$n/24 dev wan
        ip -n "$c" route add default via 198.51.100.254
        ip netns exec "$c" sysctl -qw net.ipv4.ip_forward=1
        router_rules "$r" masquerade && router_rules "$c" masquerade || return 1
        ;;
    *)
        echo "ice_bed.sh: unknown kind $kind (eim, sym, symupnp or cgn)" >&2
        return 1
        ;;
    esac
    local ns
    for ns in "$h" "$r" "$c"; do [ -e "/run/netns/$ns" ] && ip -n "$ns" link set lo up; done
    return 0
}

# Adds IPv6 address $3 to device $2 in namespace $1, usable at once (no
# duplicate address detection: nothing else on the bed's links has it).
addr6() {
    ip -n "$1" -6 addr add "$3" dev "$2" nodad
}

# Side $1's IPv6 (number $2, kind $3): the router's wan on the internet (or
# the carrier's, which routes the home /64 on to the home router), the /64
# on the home network, and the routes each way.
side6() {
    local x=$1 n=$2 kind=$3 inet=$prefix-inet
    local h=$prefix-h$x r=$prefix-r$x c=$prefix-c$x edge=$prefix-r$x
    [ "$kind" = cgn ] && edge=$c
    ip netns exec "$r" sysctl -qw net.ipv6.conf.all.forwarding=1 || return 1
    addr6 "$h" eth0 "2001:db8:$n::2/64" && addr6 "$r" lan "2001:db8:$n::1/64" &&
        ip -n "$h" -6 route add default via "2001:db8:$n::1" || return 1
    addr6 "$edge" wan "2001:db8::$n/64" && ip -n "$edge" -6 route add default via 2001:db8::ff &&
        ip -n "$inet" -6 route add "2001:db8:$n::/64" via "2001:db8::$n" || return 1
    if [ "$kind" = cgn ]; then
        ip netns exec "$c" sysctl -qw net.ipv6.conf.all.forwarding=1 &&
            addr6 "$c" lan "2001:db8:0:$n::1/64" && addr6 "$r" wan "2001:db8:0:$n::2/64" &&
            ip -n "$r" -6 route add default via "2001:db8:0:$n::1" &&
            ip -n "$c" -6 route add "2001:db8:$n::/64" via "2001:db8:0:$n::2" || return 1
    fi
}

# Waits until no namespace of the bed holds an IPv6 address still on trial
# (the links' own link-local ones go through duplicate address detection).
addresses_usable() {
    local _ ns pending
    for _ in $(seq 1 100); do
        pending=
        for ns in inet ha hb ra rb ca cb; do
            [ -e "/run/netns/$prefix-$ns" ] || continue
            [ -n "$(ip -n "$prefix-$ns" -6 addr show tentative)" ] && pending=$ns
        done
        [ -z "$pending" ] && return 0
        sleep 0.1
    done
    echo "ice_bed.sh: IPv6 addresses in $prefix-$pending stay tentative" >&2
    return 1
}

# Starts COMMAND in namespace $1 in the background, recorded as $2.
start() {
    local ns=$1 name=$2
    shift 2
    ip netns exec "$ns" "$@" >"$dir/$name.log" 2>&1 &
    echo $! >"$dir/$name.pid"
}

up() {
    local a=$1 b=$2 turn='' six='' word
    shift 2
    for word in "$@"; do
        case $word in
        turn) turn=turn ;;
        ipv6) six=ab ;;
        ipv6a) six=a ;;
        ipv6b) six=b ;;
        *)
            echo "ice_bed.sh: unknown word $word (turn, ipv6, ipv6a or ipv6b)" >&2
            return 1
            ;;
        esac
    done
    mkdir -p "$dir" || return 1
    local inet=$prefix-inet
    ip netns add "$inet" || return 1
    ip -n "$inet" link set lo up
    ip -n "$inet" link add br0 type bridge && ip -n "$inet" link set br0 up || return 1
    ip -n "$inet" addr add 198.51.100.254/24 dev br0
    ip -n "$inet" addr add 203.0.113.1/24 dev br0
    # As on the internet, what goes to a private network is lost on the way,
    # not refused at once: the neighbour never answers. (coturn stops using a
    # relay whose send to a peer's home address fails.)
    ip -n "$inet" route add default via 198.51.100.253
    side a 1 "$a" && side b 2 "$b" || return 1
    if [ -n "$six" ]; then
        ip netns exec "$inet" sysctl -qw net.ipv6.conf.all.forwarding=1 && addr6 "$inet" br0 2001:db8::ff/64 || return 1
        case $six in *a*) side6 a 1 "$a" || return 1 ;; esac
        case $six in *b*) side6 b 2 "$b" || return 1 ;; esac
    fi

    # coturn reads only this file, keeps its users in a database of the bed's,
    # and is STUN alone unless TURN was asked for.
    local user=dramlet password=bed-secret-$$
    {
        echo "listening-ip=203.0.113.1"
        echo "listening-port=3478"
        echo "relay-ip=203.0.113.1"
        echo "min-port=49152"
        echo "max-port=49999"
        echo "realm=bed.test"
        echo "fingerprint"
        echo "no-tls"
        echo "no-dtls"
        echo "no-cli"
        echo "no-tcp-relay"
        echo "userdb=$dir/turndb"
        echo "pidfile=$dir/turnserver.own.pid"
        echo "log-file=stdout"
        echo "simple-log"
        if [ "$turn" = turn ]; then
            echo "lt-cred-mech"
            echo "user=$user:$password"
        else
            echo "stun-only"
        fi
    } >"$dir/turnserver.conf"
    start "$inet" turnserver turnserver -c "$dir/turnserver.conf" || return 1
    # Ready once it listens.
    local _
    for _ in $(seq 1 100); do
        ip netns exec "$inet" ss -Hlun 'sport = :3478' | grep -q 203.0.113.1 && break
        kill -0 "$(cat "$dir/turnserver.pid")" 2>/dev/null || { cat "$dir/turnserver.log" >&2; return 1; }
        sleep 0.1
    done
    ip netns exec "$inet" ss -Hlun 'sport = :3478' | grep -q 203.0.113.1 ||
        { echo "ice_bed.sh: turnserver does not listen" >&2; return 1; }
    if [ "$a" = symupnp ] || [ "$b" = symupnp ]; then
        start "$inet" stun-upnp python3 "$here/../nat/stun_responder.py" 203.0.113.1 3479
    fi
    [ "$a" = symupnp ] && { upnp_daemon "$prefix-ra" a 1 || return 1; }
    [ "$b" = symupnp ] && { upnp_daemon "$prefix-rb" b 2 || return 1; }
    [ -z "$six" ] || addresses_usable || return 1
    {
        echo "STUN=203.0.113.1:3478"
        if [ "$turn" = turn ]; then
            echo "TURN=203.0.113.1:3478"
            echo "TURN_USER=$user"
            echo "TURN_PASSWORD=$password"
        else
            echo "TURN="
        fi
    } >"$dir/bed.env"
}

case $cmd in
up)
    [ $# -ge 5 ] || { echo "usage: $0 up PREFIX DIR KIND_A KIND_B [turn] [ipv6|ipv6a|ipv6b]" >&2; exit 64; }
    shift 3
    if ! up "$@"; then
        down
        exit 1
    fi
    ;;
run)
    [ $# -ge 6 ] || { echo "usage: $0 run PREFIX DIR NS NAME COMMAND..." >&2; exit 64; }
    ns=$4 name=$5
    shift 5
    start "$prefix-$ns" "$name" "$@"
    ;;
down)
    [ $# -ge 3 ] || { echo "usage: $0 down PREFIX DIR" >&2; exit 64; }
    down
    ;;
*)
    echo "usage: $0 up|run|down PREFIX DIR ..." >&2
    exit 64
    ;;
esac
