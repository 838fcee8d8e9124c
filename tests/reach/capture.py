#!/usr/bin/python3
"""Records every packet on every link of the network namespace it runs in,
as tcpdump -i any -w FILE would, for where tcpdump cannot run: in a user
namespace it fails to drop to its own user. Frames are written as Ethernet
(loopback's carry a header of zeros), each flushed as it comes.

usage: capture.py FILE    prints "listening on any" once it records; runs
                          until terminated
"""
import signal
import socket
import struct
import sys
import time

ETH_P_ALL = 0x0003


def main(path):
    sock = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_ALL))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with open(path, "wb") as out:
        # pcap: magic, version 2.4, no zone, no accuracy, 65535 bytes a frame, Ethernet.
        out.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
        out.flush()
        print("listening on any", flush=True)
        while True:
            frame = sock.recv(65535)
            now = time.time()
            out.write(struct.pack("<IIII", int(now), int(now % 1 * 1e6), len(frame), len(frame)))
            out.write(frame)
            out.flush()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(64)
    try:
        main(sys.argv[1])
    except KeyboardInterrupt:
        pass
