#!/usr/bin/env python3
"""Writes novatel_frames.bin: binary NovAtel-style logs whose CRC-32 is
computed by crcmod (independently of the program's own CRC routine), for the
binary log reader's tests. Run from this folder:

    /usr/bin/python3 make_novatel_frames.py

The frames, in order:
  1. BESTPOS: status 0, type 50, 51.5 / -1.25 / 100.0 m, sigmas 0.01 0.02
     0.03, age 2.5 s, 12 satellites in solution
  2. PSRDOP: PDOP 2.0, HDOP 1.2
  3. BESTPOS as frame 1 with its last CRC byte changed (must be refused)
  4. BESTSATS: 2 entries (GPS 5 used, GLONASS slot 7 not used)
"""
import struct
import crcmod

crc32 = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=True, xorOut=0)


def frame(message_id, body, week=2200, milliseconds=345600000):
    header = bytearray(28)
    header[0:3] = b"\xAA\x44\x12"
    header[3] = 28
    struct.pack_into("<H", header, 4, message_id)
    struct.pack_into("<H", header, 8, len(body))
    struct.pack_into("<H", header, 14, week)
    struct.pack_into("<i", header, 16, milliseconds)
    data = bytes(header) + body
    return data + struct.pack("<I", crc32(data))


def bestpos():
    body = bytearray(72)
    struct.pack_into("<II", body, 0, 0, 50)
    struct.pack_into("<ddd", body, 8, 51.5, -1.25, 100.0)
    struct.pack_into("<fff", body, 40, 0.01, 0.02, 0.03)
    struct.pack_into("<f", body, 56, 2.5)
    body[65] = 12
    return bytes(body)


def psrdop():
    body = bytearray(16)
    struct.pack_into("<ff", body, 4, 2.0, 1.2)
    return bytes(body)


def bestsats():
    body = struct.pack("<I", 2)
    body += struct.pack("<IIII", 0, 5, 0, 0)
    body += struct.pack("<IHHII", 1, 7, 0, 3, 0)
    return body


frames = [frame(42, bestpos()), frame(174, psrdop())]
bad = bytearray(frame(42, bestpos()))
bad[-1] ^= 0xFF
frames.append(bytes(bad))
frames.append(frame(1194, bestsats()))
with open("novatel_frames.bin", "wb") as out:
    out.write(b"".join(frames))
