#!/usr/bin/python3
"""A throw-away FTP server for the storage tests, on 127.0.0.1.

--security plain|explicit|implicit  (explicit: AUTH TLS on the control port; implicit: TLS from
the first byte), --passive-only refuses PORT/EPRT, --break-transfers sends only half of every
downloaded file and still reports success. Listens on a port the system picks (or --port) and
prints "ready PORT" once it does; passive data connections also take ports the system picks."""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class HalfFile:
    """Reads only the first half of a file, then reports its end."""

    def __init__(self, fd):
        self._fd = fd
        self._left = os.fstat(fd.fileno()).st_size // 2

    def read(self, size=-1):
        if self._left <= 0:
            return b""
        if size < 0 or size > self._left:
            size = self._left
        data = self._fd.read(size)
        self._left -= len(data)
        return data

    def __getattr__(self, name):
        return getattr(self._fd, name)


class EagerTLS_DTPHandler(TLS_DTPHandler):
    """Takes a data connection's TLS handshake before the transfer command arrives (as libcurl
    sends it), which pyftpdlib otherwise takes for a disconnect."""

    def readable(self):
        if getattr(self, "_ssl_accepting", False) or getattr(self, "_ssl_want_read", False):
            return True
        return super().readable()


def options(base, passive_only, break_transfers):
    class Handler(base):
        def ftp_PORT(self, line):
            if passive_only:
                self.respond("502 Active mode is not allowed here.")
                return
            return base.ftp_PORT(self, line)

        def ftp_EPRT(self, line):
            if passive_only:
                self.respond("502 Active mode is not allowed here.")
                return
            return base.ftp_EPRT(self, line)

        # A file sent with sendfile() would bypass the halving reader.
        use_sendfile = False if break_transfers else base.use_sendfile

        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            if break_transfers and cmd == "RETR" and isproducer:
                data.file = HalfFile(data.file)
            return base.push_dtp_data(self, data, isproducer, file, cmd)

    return Handler


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--security", default="plain", choices=["plain", "explicit", "implicit"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--passive-only", action="store_true")
    p.add_argument("--break-transfers", action="store_true")
    a = p.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.user, a.password, a.root, perm="elradfmwMT")
    if a.security == "plain":
        handler = options(FTPHandler, a.passive_only, a.break_transfers)
    else:
        base = options(TLS_FTPHandler, a.passive_only, a.break_transfers)
        if a.security == "implicit":

            class Implicit(base):
                def handle(self):
                    self.secure_connection(self.ssl_context)

                def handle_ssl_established(self):
                    base.handle(self)

            handler = Implicit
        else:
            handler = base
        handler.certfile = a.cert
        handler.keyfile = a.key
        # pyftpdlib's data connections do not take TLS 1.3 session resumption well.
        from OpenSSL import SSL

        context = SSL.Context(SSL.TLS_METHOD)
        context.set_max_proto_version(SSL.TLS1_2_VERSION)
        context.use_certificate_chain_file(a.cert)
        context.use_privatekey_file(a.key)
        context.set_session_id(b"vendaria-ftp-test")
        handler.ssl_context = context
        handler.dtp_handler = EagerTLS_DTPHandler
        handler.tls_control_required = True
        handler.tls_data_required = True
    handler.authorizer = authorizer
    handler.timeout = 30
    server = FTPServer(("127.0.0.1", a.port), handler)
    print("ready", server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
