#!/usr/bin/env python3
"""Fetches a caster's source table over plain TCP and reads every STR line
into its fields (numbers converted), as a client must before it can list the
mount points. Prints the seconds of each fetch, separated by blanks.

Usage: sourcetable_read.py <port> <repetitions> <expected STR lines>
"""
import socket
import sys
import time


def fetch_and_read(port):
    with socket.create_connection(("127.0.0.1", port)) as s:
        s.sendall(b"GET / HTTP/1.0\r\nUser-Agent: NTRIP bench\r\nAccept: */*\r\n\r\n")
        chunks = []
        while True:
            block = s.recv(65536)
            if not block:
                break
            chunks.append(block)
    text = b"".join(chunks).decode("latin-1")
    _, _, body = text.partition("\r\n\r\n")
    rows = []
    for line in body.split("\r\n"):
        if line.startswith("STR;"):
            f = line.split(";")
            rows.append((f[1], f[2], f[3], f[4], int(f[5]), f[6], f[7], f[8], float(f[9]), float(f[10]),
                         int(f[11]), int(f[12]), f[13], f[14], f[15], f[16], int(f[17]), f[18]))
        elif line == "ENDSOURCETABLE":
            break
    return rows


def main():
    port, repetitions, expected = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        rows = fetch_and_read(port)
        times.append(time.perf_counter() - start)
        if len(rows) != expected:
            print("rows", len(rows), file=sys.stderr)
            sys.exit(1)
    print(" ".join(f"{t:.9f}" for t in times))


if __name__ == "__main__":
    main()
