#!/usr/bin/python3
# A local FTP server for the tests: one user with full rights on ROOT.
# Prints its port and stops when its standard input closes. With RATE,
# data moves at most RATE bytes a second each way.
#   ftp_server.py ROOT USER PASSWORD [RATE]
import os, sys, threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root, user, password = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
handler.passive_ports = None
if len(sys.argv) > 4:
    dtp = ThrottledDTPHandler
    dtp.read_limit = dtp.write_limit = int(sys.argv[4])
    handler.dtp_handler = dtp
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)


def stop_when_stdin_closes():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
server.serve_forever(timeout=0.2, blocking=True, handle_exit=False)
