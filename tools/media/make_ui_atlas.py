#!/usr/bin/env python3
"""Draws the common UI atlas (rounded panels and buttons for slicing) with the standard library only.

Run from the repository root: tools/media/make_ui_atlas.py resources/Atlases/Common/CommonAtlas.png
"""
import math
import struct
import sys
import zlib

W, H = 256, 128


def rounded(px, x0, y0, w, h, r, top, bottom, border=None, shadow=0):
    """A rounded rectangle with a vertical gradient, anti-aliased edges and an optional border."""
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            lx, ly = x - x0 + 0.5, y - y0 + 0.5
            dx = max(r - lx, 0, lx - (w - r))
            dy = max(r - ly, 0, ly - (h - r - shadow))
            dist = math.hypot(dx, dy) - r
            cover = min(max(0.5 - dist, 0), 1)
            if cover <= 0:
                continue
            t = ly / h
            c = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
            if shadow and ly > h - shadow - r and dist > -1.5 - 0 and ly > h - shadow:
                c = [v * 0.7 for v in c]
            if border is not None and dist > -border[0]:
                k = min(max(dist + border[0], 0), 1)
                c = [c[i] + (border[1][i] - c[i]) * k for i in range(3)]
            px[y][x] = (int(c[0]), int(c[1]), int(c[2]), int(255 * cover))


def write_png(path, px):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    px = [[(0, 0, 0, 0)] * W for _ in range(H)]
    # Panel: warm white card with a soft lilac rim (0,0,96,96, border 32).
    rounded(px, 0, 0, 96, 96, 28, (255, 253, 250), (246, 241, 247), border=(3, (214, 200, 232)))
    # Confirm button: rose to coral (96,0,64,64, border 24), a darker lip at the bottom.
    rounded(px, 96, 0, 64, 64, 22, (250, 128, 160), (232, 92, 130), shadow=4)
    # Cancel button: cool grey-lilac (160,0,64,64, border 24).
    rounded(px, 160, 0, 64, 64, 22, (176, 172, 196), (146, 141, 170), shadow=4)
    # Title ribbon: deep plum (0,96,96,32, border 14).
    rounded(px, 0, 96, 96, 32, 14, (124, 86, 168), (98, 66, 140))
    # A white square for dimming and plain fills (224,0,16,16).
    for y in range(0, 16):
        for x in range(224, 240):
            px[y][x] = (255, 255, 255, 255)
    write_png(sys.argv[1], px)


if __name__ == "__main__":
    main()
