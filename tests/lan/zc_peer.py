#!/usr/bin/env python3
"""An independent DNS-SD stack (python3-zeroconf, no daemon) for the tests.

  zc_peer.py browse TYPE SECONDS
      prints "add NAME|ADDRESS|PORT|k=v,k=v" and "remove NAME" lines as services
      come and go, for at most SECONDS.
  zc_peer.py publish NAME TYPE PORT ADDRESS SECONDS [k=v ...]
      announces the service, prints "registered NAME", withdraws it after
      SECONDS or when standard input closes, whichever comes first.
  zc_peer.py serve TYPE PORT ADDRESS
      reads "+NAME" and "-NAME" lines: announces or withdraws NAME, printing
      "registered NAME" or "unregistered NAME" when done.
  zc_peer.py host PORT SECONDS TEXT...
      a starting copy played by the test: listens on PORT, accepts one
      connection, prints "connected ADDRESS" and each read as "got REPR", and
      after the first read sends each TEXT, a moment apart.
"""
import select
import socket
import sys
import time

from zeroconf import IPVersion, ServiceBrowser, ServiceInfo, Zeroconf


def browse(zc, kind, seconds):
    class Listener:
        def add_service(self, z, t, name):
            info = z.get_service_info(t, name, timeout=3000)
            if not info:
                print(f"add {name}|?|?|", flush=True)
                return
            txt = ",".join(f"{k.decode()}={(v or b'').decode()}" for k, v in
                           sorted(info.properties.items()))
            print(f"add {name}|{info.parsed_addresses()[0]}|{info.port}|{txt}", flush=True)

        def remove_service(self, z, t, name):
            print(f"remove {name}", flush=True)

        def update_service(self, z, t, name):
            pass

    ServiceBrowser(zc, kind, Listener())
    time.sleep(seconds)


def publish(zc, name, kind, port, address, seconds, pairs):
    info = make_info(name, kind, port, address, pairs)
    zc.register_service(info)
    print(f"registered {info.name}", flush=True)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([sys.stdin], [], [], max(0.0, end - time.monotonic()))
        if ready and not sys.stdin.buffer.read1(64):
            break
    zc.unregister_service(info)


def make_info(name, kind, port, address, pairs):
    return ServiceInfo(kind, f"{name}.{kind}", port=port,
                       properties=dict(p.split("=", 1) for p in pairs),
                       addresses=[socket.inet_aton(address)],
                       server="zc-" + address.replace(".", "-") + ".local.")


def serve(zc, kind, port, address):
    live = {}
    for line in sys.stdin:
        name = line[1:].strip()
        if line.startswith("+") and name not in live:
            live[name] = make_info(name, kind, port, address, ["proto=1"])
            zc.register_service(live[name])
            print(f"registered {name}", flush=True)
        elif line.startswith("-") and name in live:
            zc.unregister_service(live.pop(name))
            print(f"unregistered {name}", flush=True)
    for info in live.values():
        zc.unregister_service(info)


def host(port, seconds, texts):
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("0.0.0.0", port))
    server.listen(1)
    print("listening", flush=True)
    server.settimeout(seconds)
    peer, address = server.accept()
    print(f"connected {address[0]}", flush=True)
    peer.settimeout(seconds)
    end = time.monotonic() + seconds
    sent = False
    while time.monotonic() < end:
        try:
            data = peer.recv(8192)
        except socket.timeout:
            break
        if not data:
            break
        print(f"got {data!r}", flush=True)
        if not sent:
            sent = True
            for text in texts:
                time.sleep(0.2)
                peer.sendall(text.encode("latin-1"))
    peer.close()


def main():
    if sys.argv[1] == "host":
        host(int(sys.argv[2]), float(sys.argv[3]), sys.argv[4:])
        return
    zc = Zeroconf(ip_version=IPVersion.V4Only)
    try:
        if sys.argv[1] == "browse":
            browse(zc, sys.argv[2], float(sys.argv[3]))
        elif sys.argv[1] == "serve":
            serve(zc, sys.argv[2], int(sys.argv[3]), sys.argv[4])
        else:
            publish(zc, sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5],
                    float(sys.argv[6]), sys.argv[7:])
    finally:
        zc.close()


if __name__ == "__main__":
    main()
