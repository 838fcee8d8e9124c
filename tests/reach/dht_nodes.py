#!/usr/bin/python3
"""A small private DHT for the tests: a few libtorrent sessions with the DHT
alone, each on an address of its own, bootstrapped off each other.

usage: dht_nodes.py [--items FILE] ADDRESS:PORT...

Run it in whatever network namespace holds the addresses (`ip netns exec NS
dht_nodes.py 198.51.100.1:6881 192.0.2.1:6881 ...`); an IPv6 address is
written [2001:db8::1]:6881. Prints "ready" once every node knows every other
one, then keeps them up until its input closes or it is terminated.

--items FILE: appends every value any node is asked to store (the "v" of each
BEP 44 put, in hex, one a line) to FILE, so that a test can see what the
network holds.

libtorrent binds each node's socket to the device that holds its address, so
put the addresses on the link the other hosts' traffic comes in by (on
loopback, only the nodes themselves reach each other).

Searches would pass over nodes whose addresses are close to each other (the
same /24): give each node its own network, and give the test's meeting
places addresses in networks of their own too.
"""
import os
import select
import sys
import time

import libtorrent as lt


def split_endpoint(text):
    host, _, port = text.rpartition(":")
    return host.strip("[]"), int(port)


def make_node(endpoint):
    return lt.session({
        "listen_interfaces": endpoint,
        "enable_dht": True,
        "enable_lsd": False,
        "enable_upnp": False,
        "enable_natpmp": False,
        "dht_bootstrap_nodes": "",
        # A network of a handful of nodes on the test's own addresses.
        "dht_restrict_routing_ips": False,
        "dht_restrict_search_ips": False,
        "alert_mask": lt.alert_category.dht | lt.alert_category.dht_log | lt.alert_category.error,
    })


def put_value(packet):
    """The value a BEP 44 put asks to store, or None."""
    try:
        message = lt.bdecode(packet)
    except Exception:
        return None
    if not isinstance(message, dict) or message.get(b"q") != b"put":
        return None
    value = message.get(b"a", {}).get(b"v")
    return None if value is None else lt.bencode(value)


def main(arguments):
    items = None
    if len(arguments) >= 2 and arguments[0] == "--items":
        items = open(arguments[1], "a", buffering=1)
        arguments = arguments[2:]
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 64
    endpoints = [split_endpoint(a) for a in arguments]
    nodes = [make_node(a) for a in arguments]
    known = [0] * len(nodes)
    ready = False
    last_add = 0.0
    while True:
        now = time.monotonic()
        if not ready and now - last_add >= 1.0:
            last_add = now
            for i, node in enumerate(nodes):
                for j, other in enumerate(endpoints):
                    if i != j:
                        node.add_dht_node(other)
        for node in nodes:
            node.post_dht_stats()
        readable, _, _ = select.select([sys.stdin], [], [], 0.2)
        if readable and not os.read(sys.stdin.fileno(), 4096):
            return 0
        for i, node in enumerate(nodes):
            for alert in node.pop_alerts():
                if isinstance(alert, lt.dht_stats_alert):
                    known[i] = sum(b["num_nodes"] for b in alert.routing_table)
                elif isinstance(alert, lt.dht_pkt_alert) and items is not None:
                    value = put_value(bytes(alert.pkt_buf))
                    if value is not None:
                        items.write(value.hex() + "\n")
        if not ready and min(known) >= len(nodes) - 1:
            ready = True
            print("ready", flush=True)


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except KeyboardInterrupt:
        sys.exit(0)
