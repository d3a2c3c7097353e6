#!/usr/bin/env python3
"""A small NTRIP caster for tests, standard library only.

It listens on 127.0.0.1 (a free port unless --port), prints the port on its
first output line, and answers each connection as --mode says:

  basic      "ICY 200 OK" to a GET of --mount with Basic --user:--password,
             then the --data file's bytes in --block sized blocks
  digest     the Digest log-in (RFC 7616, checked with hashlib): the first
             request gets 401 with a challenge, an authorized one 200 OK
             (HTTP/1.1, version 2 headers) and the data
  sourcetable  "SOURCETABLE 200 OK" and a table to any GET
  refuse     the status line --status to any request
  silent     accepts the connection and never answers
  source     an NTRIP server's SOURCE request with --password: --reply is
             sent (default "ICY 200 OK\\r\\n"), then every byte is recorded
  stream     no request: every line the client sends is logged, the
             --data file is sent once (a plain TCP correction server)
  feed       no request: the --data file, looped, in --block sized blocks
             every --interval seconds (an input for another caster)

Options shape the replies: --chunked (the data in HTTP chunks, each split
over two sends), --size-digits N (zero-padded chunk sizes), --split-status
(the status line in two sends), --realm and --nonce (the challenge),
--table FILE (the source table's body, also the answer of basic and digest
to a GET of anything but the mount point).

Everything received is appended to --log (requests as text lines, a
"#DATA <hex>" line for the bytes after a SOURCE request), one file the test
reads back.
"""
import argparse
import base64
import hashlib
import os
import socket
import sys
import threading
import time


def md5(text):
    return hashlib.md5(text.encode("latin-1")).hexdigest()


def parse_auth_params(text):
    params = {}
    i = 0
    n = len(text)
    while i < n:
        while i < n and text[i] in " ,\t":
            i += 1
        start = i
        while i < n and text[i] not in "=, \t":
            i += 1
        name = text[start:i].lower()
        if i >= n or text[i] != "=":
            continue
        i += 1
        if i < n and text[i] == '"':
            i += 1
            value = ""
            while i < n and text[i] != '"':
                if text[i] == "\\" and i + 1 < n:
                    i += 1
                value += text[i]
                i += 1
            i += 1
        else:
            start = i
            while i < n and text[i] not in ", \t":
                i += 1
            value = text[start:i]
        params[name] = value
    return params


class Caster:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.data = b""
        if args.data:
            with open(args.data, "rb") as f:
                self.data = f.read()
            if args.data.endswith(".hex"):
                self.data = bytes.fromhex("".join(self.data.decode().split()))

    def log(self, line):
        if not self.args.log:
            return
        with self.lock:
            with open(self.args.log, "a", encoding="latin-1") as f:
                f.write(line + "\n")

    def read_request(self, conn):
        buf = b""
        while b"\r\n\r\n" not in buf:
            chunk = conn.recv(4096)
            if not chunk:
                return None, b""
            buf += chunk
            if len(buf) > 65536:
                return None, b""
        head, rest = buf.split(b"\r\n\r\n", 1)
        text = head.decode("latin-1")
        for line in text.split("\r\n"):
            self.log(line)
        self.log("")
        return text, rest

    def send_status(self, conn, status):
        data = status.encode("latin-1")
        if self.args.split_status:
            cut = max(1, len(data) // 2)
            conn.sendall(data[:cut])
            time.sleep(0.05)
            conn.sendall(data[cut:])
        else:
            conn.sendall(data)

    def listen(self, conn):
        """Logs every line the client sends after its request ("#RX ...")."""
        def run():
            buf = b""
            try:
                while True:
                    chunk = conn.recv(4096)
                    if not chunk:
                        return
                    buf += chunk
                    while b"\n" in buf:
                        line, buf = buf.split(b"\n", 1)
                        self.log("#RX " + line.rstrip(b"\r").decode("latin-1"))
            except OSError:
                return
        threading.Thread(target=run, daemon=True).start()

    def stream(self, conn):
        self.listen(conn)
        block = self.args.block
        pos = 0
        while pos < len(self.data):
            part = self.data[pos:pos + block]
            pos += block
            if self.args.chunked:
                size = format(len(part), "x").rjust(self.args.size_digits, "0")
                whole = size.encode() + b"\r\n" + part + b"\r\n"
                cut = len(whole) // 2
                conn.sendall(whole[:cut])
                time.sleep(0.01)
                conn.sendall(whole[cut:])
            else:
                conn.sendall(part)
            time.sleep(self.args.interval)
        if self.args.chunked:
            conn.sendall(b"0\r\n\r\n")
        self.log("#END")
        if self.args.hold:
            # Keep the connection open (the client may go on sending).
            while True:
                time.sleep(1)

    def basic_ok(self, request):
        wanted = base64.b64encode(f"{self.args.user}:{self.args.password}".encode()).decode()
        for line in request.split("\r\n"):
            if line.lower().startswith("authorization: basic "):
                return line.split(" ", 2)[2].strip() == wanted
        return False

    def digest_ok(self, request):
        for line in request.split("\r\n"):
            if line.lower().startswith("authorization: digest "):
                p = parse_auth_params(line[len("authorization: digest "):])
                if p.get("username") != self.args.user or p.get("realm") != self.args.realm \
                        or p.get("nonce") != self.args.nonce:
                    self.log("#DIGEST-MISMATCH")
                    return False
                ha1 = md5(f"{self.args.user}:{self.args.realm}:{self.args.password}")
                ha2 = md5(f"GET:{p.get('uri')}")
                expect = md5(f"{ha1}:{self.args.nonce}:{p.get('nc')}:{p.get('cnonce')}:{p.get('qop')}:{ha2}")
                self.log("#CNONCE " + p.get("cnonce", ""))
                ok = p.get("response") == expect and p.get("uri") == "/" + self.args.mount
                self.log("#DIGEST-OK" if ok else "#DIGEST-BAD")
                return ok
        return False

    def handle(self, conn):
        a = self.args
        try:
            if a.mode == "feed":
                while True:
                    for pos in range(0, len(self.data), a.block):
                        conn.sendall(self.data[pos:pos + a.block])
                        time.sleep(a.interval)
            if a.mode == "stream":
                self.stream(conn)
                return
            if a.mode == "silent":
                while conn.recv(4096):
                    pass
                return
            request, rest = self.read_request(conn)
            if request is None:
                return
            first = request.split("\r\n", 1)[0]
            if a.mode == "source":
                if first.startswith(f"SOURCE {a.password} /{a.mount}"):
                    conn.sendall(a.reply.encode("latin-1").decode("unicode_escape").encode("latin-1"))
                    received = rest
                    while True:
                        chunk = conn.recv(4096)
                        if not chunk:
                            break
                        received += chunk
                        self.log("#DATA " + chunk.hex())
                else:
                    conn.sendall(b"ERROR - Bad Password\r\n")
                return
            if a.mode == "sourcetable":
                body = open(a.table, "rb").read() if a.table else b"ENDSOURCETABLE\r\n"
                self.send_status(conn, "SOURCETABLE 200 OK\r\nServer: NTRIP test caster\r\n"
                                 "Content-Type: text/plain\r\nContent-Length: %d\r\n\r\n" % len(body))
                conn.sendall(body)
                return
            if a.mode == "refuse":
                self.send_status(conn, a.status.encode("latin-1").decode("unicode_escape"))
                return
            if not first.startswith(f"GET /{a.mount} "):
                if a.table:
                    body = open(a.table, "rb").read()
                    conn.sendall(b"SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n"
                                 % len(body) + body)
                else:
                    conn.sendall(b"SOURCETABLE 200 OK\r\n\r\nENDSOURCETABLE\r\n")
                return
            if a.mode == "basic":
                if not self.basic_ok(request):
                    conn.sendall(b"HTTP/1.0 401 Unauthorized\r\n\r\n")
                    return
                self.send_status(conn, "ICY 200 OK\r\n")
                self.stream(conn)
                return
            if a.mode == "digest":
                if not self.digest_ok(request):
                    challenge = (f'Digest realm="{a.realm}", qop="auth", nonce="{a.nonce}", '
                                 f'opaque="5ccc069c403ebaf9f0171e9517f40e41", algorithm=MD5')
                    conn.sendall(("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: " + challenge +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n").encode("latin-1"))
                    return
                header = "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/data\r\n"
                if a.chunked:
                    header += "Transfer-Encoding: chunked\r\n"
                self.send_status(conn, header + "\r\n")
                self.stream(conn)
        except OSError:
            pass
        finally:
            conn.close()

    def serve(self):
        srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        srv.bind(("127.0.0.1", self.args.port))
        srv.listen(8)
        print(srv.getsockname()[1], flush=True)
        while True:
            conn, _ = srv.accept()
            self.log("#CONNECT")
            threading.Thread(target=self.handle, args=(conn,), daemon=True).start()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--mode", required=True,
                   choices=["basic", "digest", "sourcetable", "refuse", "silent", "source", "feed", "stream"])
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--mount", default="MP1")
    p.add_argument("--user", default="user")
    p.add_argument("--password", default="secret")
    p.add_argument("--realm", default="NTRIP test")
    p.add_argument("--nonce", default="dcd98b7102dd2f0e8b11d0f600bfb0c093")
    p.add_argument("--status", default="HTTP/1.1 404 Not Found\\r\\n\\r\\n")
    p.add_argument("--reply", default="ICY 200 OK\\r\\n")
    p.add_argument("--data")
    p.add_argument("--table")
    p.add_argument("--block", type=int, default=200)
    p.add_argument("--interval", type=float, default=0.01)
    p.add_argument("--chunked", action="store_true")
    p.add_argument("--size-digits", type=int, default=1)
    p.add_argument("--split-status", action="store_true")
    p.add_argument("--hold", action="store_true")
    p.add_argument("--log")
    args = p.parse_args()
    try:
        Caster(args).serve()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
