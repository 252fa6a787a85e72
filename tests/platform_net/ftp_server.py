#!/usr/bin/python3
# A local FTP server for the tests: one user with full rights on ROOT.
# Prints its port and stops when its standard input closes. With RATE,
# data moves at most RATE bytes a second each way. With --tls CERT KEY it
# offers explicit TLS (AUTH TLS); with --log FILE it writes one line per
# command received, "USER plain", "PASS tls", ... (never the arguments).
#   ftp_server.py ROOT USER PASSWORD [RATE] [--tls CERT KEY] [--log FILE]
import argparse, os, sys, threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("root")
parser.add_argument("user")
parser.add_argument("password")
parser.add_argument("rate", nargs="?", type=int, default=0)
parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
parser.add_argument("--log")
args = parser.parse_args()

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
if args.tls:
    from pyftpdlib.handlers import TLS_FTPHandler

    base = TLS_FTPHandler
else:
    base = FTPHandler


class Handler(base):
    def pre_process_command(self, line, cmd, arg):
        if args.log:
            secure = "tls" if getattr(self, "_ssl_established", False) else "plain"
            with open(args.log, "a") as f:
                f.write("%s %s\n" % (cmd, secure))
        return super().pre_process_command(line, cmd, arg)


handler = Handler
if args.tls:
    handler.certfile, handler.keyfile = args.tls
handler.authorizer = authorizer
handler.passive_ports = None
if args.rate > 0:
    dtp = ThrottledDTPHandler
    dtp.read_limit = dtp.write_limit = args.rate
    handler.dtp_handler = dtp
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)


def stop_when_stdin_closes():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
server.serve_forever(timeout=0.2, blocking=True, handle_exit=False)
