# Shared by the test beds' scripts (sourced).

# stop_pid FILE [SIGNAL]: stops the process whose id FILE holds (with
# SIGNAL, TERM unless given; KILL after five seconds) and removes FILE.
stop_pid() {
    local p; p=$(cat "$1" 2>/dev/null) || return 0
    if kill -0 "$p" 2>/dev/null; then
        kill "-${2:-TERM}" "$p"
        for _ in $(seq 1 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$p" 2>/dev/null && kill -9 "$p"
    fi
    rm -f "$1"
}

# miniupnpd_chains WAN NETWORK HOW: the chains of an nftables "inet" table
# in which miniupnpd keeps its forwards, with the router's NAT of NETWORK
# out of WAN done by HOW ("masquerade", or "masquerade random,fully-random").
miniupnpd_chains() {
    cat <<NFT
    chain miniupnpd {
    }
    chain prerouting {
        type nat hook prerouting priority -100; policy accept;
        jump prerouting_miniupnpd
    }
    chain postrouting {
        type nat hook postrouting priority 100; policy accept;
        jump postrouting_miniupnpd
        oifname "$1" ip saddr $2 $3
    }
    chain prerouting_miniupnpd {
    }
    chain postrouting_miniupnpd {
    }
NFT
}

# wait_for_line FILE TEXT WHAT: returns once FILE holds TEXT; after ten
# seconds says that WHAT did not come up, with the end of FILE, and fails.
wait_for_line() {
    local _
    for _ in $(seq 1 100); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "$3 did not come up:" >&2
    tail -20 "$1" >&2
    return 1
}
