# A minimal STUN (RFC 5389) Binding responder for the router test bed:
# stun_responder.py BIND_ADDRESS PORT
import socket
import struct
import sys

COOKIE = 0x2112A442
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind((sys.argv[1], int(sys.argv[2])))
while True:
    data, (address, port) = s.recvfrom(2048)
    if len(data) < 20 or struct.unpack("!H", data[:2])[0] != 0x0001:
        continue
    cookie, txid, raw = struct.unpack("!I", data[4:8])[0], data[8:20], socket.inet_aton(address)
    xored = bytes(x ^ y for x, y in zip(raw, struct.pack("!I", COOKIE)))
    attrs = (struct.pack("!HHBBH", 0x0001, 8, 0, 1, port) + raw +
             struct.pack("!HHBBH", 0x0020, 8, 0, 1, port ^ (COOKIE >> 16)) + xored)
    s.sendto(struct.pack("!HHI", 0x0101, len(attrs), cookie) + txid + attrs, (address, port))
