#!/usr/bin/env python3
"""A scripted home router for the port mapping tests: NAT-PMP, SSDP and a UPnP
IGD's description and control, each answering as a JSON file says.

  fake_router.py CONFIG LOG

CONFIG is read again for every request, so a test may change the router's
mind while it runs. Keys (all optional):
  natpmp:  {"bind": "192.168.77.1", "external": "203.0.113.1",
            "lifetime": SECONDS or null (grant what is asked), "silent": false,
            "mapped": PORT or null (open the port asked for)}
  ssdp:    {"bind": "192.168.77.1", "replies": [[FROM_ADDRESS, LOCATION], ...]}
  http:    [{"bind": ADDRESS, "port": PORT, "external": TEXT,
             "stall": "none" | "description" | SOAP_ACTION}]  (a stalled reply: a byte a second)
Every request is written to LOG as one line: "SECONDS KIND DETAILS".
"""
import json
import select
import socket
import struct
import sys
import threading
import time

CONFIG, LOG = sys.argv[1], sys.argv[2]
log_lock = threading.Lock()


def config():
    with open(CONFIG) as f:
        return json.load(f)


def log(kind, details=""):
    with log_lock, open(LOG, "a") as f:
        f.write(f"{time.monotonic():.3f} {kind} {details}\n")


def natpmp(bind):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((bind, 5351))
    epoch = 0
    while True:
        data, peer = s.recvfrom(64)
        c = config().get("natpmp", {})
        epoch += 1
        if len(data) < 2 or data[0] != 0:
            continue
        op = data[1]
        if op == 0:
            log("natpmp-public")
            if c.get("silent"):
                continue
            address = socket.inet_aton(c.get("external", "203.0.113.1"))
            s.sendto(struct.pack("!BBHI", 0, 128, 0, epoch) + address, peer)
        elif op in (1, 2) and len(data) >= 12:
            _, _, _, internal, external, asked = struct.unpack("!BBHHHI", data[:12])
            log("natpmp-map", f"{internal} {asked} {'udp' if op == 1 else 'tcp'}")
            if c.get("silent"):
                continue
            lifetime = asked if asked == 0 or c.get("lifetime") is None else c["lifetime"]
            opened = (c.get("mapped") if asked else None) or external or internal
            s.sendto(struct.pack("!BBHIHHI", 0, 128 + op, 0, epoch, internal, opened, lifetime),
                     peer)


def ssdp(bind):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("", 1900))
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                 socket.inet_aton("239.255.255.250") + socket.inet_aton(bind))
    while True:
        data, peer = s.recvfrom(2048)
        if not data.startswith(b"M-SEARCH"):
            continue
        st = b"urn:schemas-upnp-org:device:InternetGatewayDevice:1"
        for line in data.split(b"\r\n"):
            if line.lower().startswith(b"st:"):
                st = line[3:].strip()
        log("ssdp-search", st.decode(errors="replace"))
        for source, location in config().get("ssdp", {}).get("replies", []):
            r = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            r.bind((source, 0))
            r.sendto(("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\n"
                      f"ST: {st.decode()}\r\nUSN: uuid:3d2a1b9e-0000::{st.decode()}\r\n"
                      f"EXT:\r\nSERVER: Bed/1 UPnP/1.1 Fake/1\r\nLOCATION: {location}\r\n\r\n")
                     .encode(), peer)
            r.close()


DESCRIPTION = """<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0"><specVersion><major>1</major><minor>0</minor></specVersion>
<device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>
<friendlyName>fake router</friendlyName><UDN>uuid:3d2a1b9e-0000</UDN>
<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>
<UDN>uuid:3d2a1b9e-0001</UDN>
<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId><controlURL>/common</controlURL>
<eventSubURL>/evt</eventSubURL><SCPDURL>/common.xml</SCPDURL></service></serviceList>
<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>
<UDN>uuid:3d2a1b9e-0002</UDN>
<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId><controlURL>/ctl</controlURL>
<eventSubURL>/evt</eventSubURL><SCPDURL>/ip.xml</SCPDURL></service></serviceList>
</device></deviceList></device></deviceList></device></root>
"""


def soap(action, body):
    return ('<?xml version="1.0"?>\r\n<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
            's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>'
            f'<u:{action}Response xmlns:u="urn:schemas-upnp-org:service:WANIPConnection:1">'
            f'{body}</u:{action}Response></s:Body></s:Envelope>\r\n')


def find_server(bind, port):
    for h in config().get("http", []):
        if h.get("bind") == bind and h.get("port") == port:
            return h
    return {}


def serve_http(connection, bind, port):
    try:
        connection.settimeout(5)
        request = b""
        while b"\r\n\r\n" not in request:
            chunk = connection.recv(4096)
            if not chunk:
                return
            request += chunk
        head, _, body = request.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":", 1)[1])
        while len(body) < length:
            chunk = connection.recv(4096)
            if not chunk:
                break
            body += chunk
        h = find_server(bind, port)
        first = head.split(b"\r\n")[0].decode(errors="replace")
        action = ""
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"soapaction:"):
                action = line.split(b"#", 1)[-1].strip(b'" ').decode(errors="replace")
        log("http", f"{bind}:{port} {first} {action}")
        if first.startswith("GET"):
            content, stall = DESCRIPTION, h.get("stall") == "description"
        else:
            stall = h.get("stall") == action
            if action == "GetStatusInfo":
                content = soap(action, "<NewConnectionStatus>Connected</NewConnectionStatus>"
                               "<NewLastConnectionError>ERROR_NONE</NewLastConnectionError>"
                               "<NewUptime>100</NewUptime>")
            elif action == "GetExternalIPAddress":
                content = soap(action, "<NewExternalIPAddress>" + h.get("external", "203.0.113.1") +
                               "</NewExternalIPAddress>")
            else:
                content = soap(action, "")
        data = content.encode()
        reply = (f"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=\"utf-8\"\r\n"
                 f"Content-Length: {len(data)}\r\nConnection: close\r\n\r\n").encode() + data
        if stall:
            for i in range(len(reply)):
                connection.sendall(reply[i:i + 1])
                time.sleep(1)
        else:
            connection.sendall(reply)
    except OSError:
        pass
    finally:
        connection.close()


def http(bind, port):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((bind, port))
    s.listen(16)
    while True:
        connection, _ = s.accept()
        threading.Thread(target=serve_http, args=(connection, bind, port), daemon=True).start()


def main():
    c = config()
    threads = []
    if "natpmp" in c:
        threads.append(threading.Thread(target=natpmp, args=(c["natpmp"].get("bind", "192.168.77.1"),)))
    if "ssdp" in c:
        threads.append(threading.Thread(target=ssdp, args=(c["ssdp"].get("bind", "192.168.77.1"),)))
    for h in c.get("http", []):
        threads.append(threading.Thread(target=http, args=(h["bind"], h["port"])))
    for t in threads:
        t.daemon = True
        t.start()
    log("ready")
    while True:
        time.sleep(3600)


main()
