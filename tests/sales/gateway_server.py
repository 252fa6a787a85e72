#!/usr/bin/env python3
"""A loopback payment gateway for the tests: HTTPS with the given
certificate, POST /pay/gateway only, every request's signature checked,
answers taken in turn from a JSON script file the test writes.

usage: gateway_server.py CERT KEY MERCHANT_KEY SCRIPT LAST_REQUEST
Prints the port on its first line."""
import hashlib
import json
import ssl
import sys
import time
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, HTTPServer

CERT, KEY, MKEY, SCRIPT, LAST = sys.argv[1:6]


def sign(fields):
    pairs = sorted((k, v) for k, v in fields.items() if k != "sign" and v != "")
    text = "&".join(f"{k}={v}" for k, v in pairs) + "&key=" + MKEY
    return hashlib.md5(text.encode("utf-8")).hexdigest().upper()


def next_answer():
    with open(SCRIPT, encoding="utf-8") as f:
        script = json.load(f)
    answer = script.pop(0) if script else {"http": 500}
    with open(SCRIPT, "w", encoding="utf-8") as f:
        json.dump(script, f)
    return answer


class Gateway(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def refuse(self, code):
        self.send_response(code)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        self.refuse(405)

    def do_POST(self):
        if self.path != "/pay/gateway":
            return self.refuse(404)
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(LAST, "wb") as f:
            f.write(body)
        try:
            root = ET.fromstring(body[3:] if body.startswith(b"\xef\xbb\xbf") else body)
            request = {child.tag: (child.text or "") for child in root}
        except ET.ParseError:
            return self.refuse(400)
        if request.get("sign") != sign(request) or self.headers.get("Content-Type") != "text/xml; charset=UTF-8":
            return self.refuse(400)
        answer = next_answer()
        time.sleep(answer.get("delay", 0))
        if "raw" in answer:
            out = answer["raw"].encode("utf-8")
        else:
            fields = dict(answer.get("fields", {}))
            for name in answer.get("echo", []):
                fields[name] = request.get(name, "")
            how = answer.get("sign", "ok")
            if how == "ok":
                fields["sign"] = sign(fields)
            elif how == "bad":
                fields["sign"] = "0" * 32
            out = ("<xml>" + "".join(f"<{k}><![CDATA[{v}]]></{k}>" for k, v in fields.items()) + "</xml>").encode()
        self.send_response(answer.get("http", 200))
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(out)))
        self.end_headers()
        self.wfile.write(out)


server = HTTPServer(("127.0.0.1", 0), Gateway)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CERT, KEY)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
