#!/usr/bin/env python3
"""Writes assets/textures/road_arrows.png: one white chevron pointing up the picture (+v) on a
clear background, for the scrolling direction arrows painted on roads. Run from the repository
root; the picture is drawn here, so the repository holds no outside art for it."""
import struct
import zlib

W = H = 64


def pixel(x, y):
    # v grows upwards in the game's texture space; rows are written top first.
    u, v = (x + 0.5) / W, 1.0 - (y + 0.5) / H
    d = abs(u - 0.5)
    # A chevron: the band between two V shapes, pointing to +v.
    inner = 0.75 - d * 1.1
    outer = inner - 0.28
    if outer <= v <= inner and d < 0.42:
        return (255, 255, 255, 235)
    return (255, 255, 255, 0)


def png(path):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(W)) for y in range(H))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    import os
    os.makedirs("assets/textures", exist_ok=True)
    png("assets/textures/road_arrows.png")
