#!/usr/bin/python3
# A local SMTP server with authentication for the mail tests. Prints its
# port, writes each message it accepts as JSON (decoded texts) to the file
# given and its attachments into that file + ".files/", one line per login
# attempt ("tls" or "plain") to that file + ".auth" and one per message to
# that file + ".count", and stops when its standard input closes.
#   smtp_sink.py OUT USER PASSWORD [CERT KEY]   (with CERT and KEY it offers STARTTLS)
import asyncio, email, email.policy, json, os, socket, ssl, sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

out, user, password = sys.argv[1:4]
tls = None
if len(sys.argv) > 5:
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(sys.argv[4], sys.argv[5])


class Handler:
    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(("plain",))
        record = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "subject": str(msg["subject"]),
            "rawSubject": raw.split(b"Subject: ", 1)[1].split(b"\r\n", 1)[0].decode("ascii", "replace"),
            "charset": body.get_content_charset(),
            "body": body.get_content(),
            "priority": str(msg["X-Priority"]),
            "tls": bool(session.ssl),
            "attachments": [p.get_filename() for p in msg.iter_attachments()],
        }
        os.makedirs(out + ".files", exist_ok=True)
        for p in msg.iter_attachments():
            with open(os.path.join(out + ".files", p.get_filename()), "wb") as f:
                f.write(p.get_payload(decode=True))
        with open(out + ".count", "a") as f:
            f.write("1\n")
        with open(out + ".part", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(out + ".part", out)
        return "250 OK"


def authenticate(server, session, envelope, mechanism, data):
    with open(out + ".auth", "a") as f:
        f.write("tls\n" if session.ssl else "plain\n")
    ok = isinstance(data, LoginPassword) and data.login.decode() == user and data.password.decode() == password
    return AuthResult(success=ok, handled=False)


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = Controller(Handler(), hostname="127.0.0.1", port=port, authenticator=authenticate,
                        auth_required=True, auth_require_tls=False, tls_context=tls)
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
