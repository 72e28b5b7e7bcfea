"""A real SMTP server for the notification tests (aiosmtpd on 127.0.0.1).

Prints its port on the first line of standard output, then serves until it
is killed.  Every mail it accepts is written as one JSON file to OUTDIR.
The only valid login is user "user" with password "secret".
"""
import argparse
import asyncio
import json
import logging
import os
import ssl
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "data": envelope.original_content.decode("latin-1"),
            "tls": (session.ssl is not None
                    or server.transport.get_extra_info("cipher") is not None),
            "authenticated": bool(session.authenticated),
            "helo": session.host_name,
        }
        path = os.path.join(self.outdir, "%03d.json" % self.count)
        with open(path + ".tmp", "w") as f:
            json.dump(record, f)
        os.rename(path + ".tmp", path)
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword)
          and auth_data.login == b"user" and auth_data.password == b"secret")
    return AuthResult(success=ok, handled=False, auth_data="user" if ok else None)


async def main():
    # The tests provoke refused logins and broken handshakes on purpose.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--mode", choices=["plain", "starttls", "smtps"], default="plain")
    parser.add_argument("--auth", action="store_true")
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    handler = Handler(args.outdir)

    def factory():
        return SMTP(handler,
                    hostname="fixture.test",
                    tls_context=context if args.mode == "starttls" else None,
                    require_starttls=args.mode == "starttls",
                    auth_required=args.auth,
                    auth_require_tls=False,
                    authenticator=authenticator)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        factory, "127.0.0.1", args.port,
        ssl=context if args.mode == "smtps" else None)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
