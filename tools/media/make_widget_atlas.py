#!/usr/bin/env python3
"""Draws the common widgets' atlas (loading ring, vote ticket, spark, toast banner) with the standard library only.

Run from the repository root: tools/media/make_widget_atlas.py resources/Atlases/Common/WidgetAtlas.png
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ui_atlas  # noqa: E402  (shares the rounded shapes and the PNG writer)

W, H = 256, 128


def blend(dst, c, a):
    if a <= 0:
        return dst
    da = dst[3] / 255
    oa = a + da * (1 - a)
    if oa <= 0:
        return (0, 0, 0, 0)
    rgb = [int((c[i] * a + dst[i] * da * (1 - a)) / oa) for i in range(3)]
    return (rgb[0], rgb[1], rgb[2], int(oa * 255))


def ring(px, x0, y0, size, width):
    """A loading ring: a full faint circle and a bright arc of three quarters that fades towards its tail."""
    c = size / 2
    r = c - width / 2 - 1
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - c, y + 0.5 - c
            d = abs(math.hypot(dx, dy) - r)
            cover = min(max(width / 2 + 0.5 - d, 0), 1)
            if cover <= 0:
                continue
            angle = (math.atan2(-dy, dx) / (2 * math.pi)) % 1.0
            head = min(angle / 0.75, 1.0) if angle < 0.75 else 0.0
            p = px[y0 + y][x0 + x]
            p = blend(p, (255, 255, 255), cover * 0.22)
            if head > 0:
                p = blend(p, (255, 236, 250), cover * head)
            px[y0 + y][x0 + x] = p


def ticket(px, x0, y0, w, h):
    """A vote ticket: a warm card with notches on both sides and a heart in the middle."""
    make_ui_atlas.rounded(px, x0, y0, w, h, 10, (255, 214, 120), (242, 165, 65), border=(3, (190, 110, 40)))
    for side in (x0, x0 + w):
        cy = y0 + h / 2
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                d = math.hypot(x + 0.5 - side, y + 0.5 - cy)
                if d < 9:
                    px[y][x] = (0, 0, 0, 0)
                elif d < 10:
                    p = px[y][x]
                    px[y][x] = (p[0], p[1], p[2], int(p[3] * (d - 9)))
    cx, cy, s = x0 + w / 2, y0 + h / 2 + 2, h * 0.22
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            u, v = (x + 0.5 - cx) / s, -(y + 0.5 - cy) / s
            f = (u * u + v * v - 1) ** 3 - u * u * v ** 3
            if f <= 0:
                px[y][x] = blend(px[y][x], (217, 102, 123), 1.0)


def spark(px, x0, y0, size):
    """A soft four-pointed spark."""
    c = size / 2
    for y in range(size):
        for x in range(size):
            dx, dy = abs(x + 0.5 - c) / c, abs(y + 0.5 - c) / c
            glow = max(0.0, 1 - math.hypot(dx, dy)) ** 2
            star = max(0.0, 1 - (dx ** 0.5 + dy ** 0.5)) * 1.6
            a = min(1.0, glow + star)
            if a > 0:
                px[y0 + y][x0 + x] = (255, 248, 226, int(a * 255))


def main():
    px = [[(0, 0, 0, 0)] * W for _ in range(H)]
    # Ring (0,0,64,64).
    ring(px, 0, 0, 64, 7)
    # Ticket (64,0,96,64).
    ticket(px, 68, 6, 88, 52)
    # Spark (160,0,32,32).
    spark(px, 160, 0, 32)
    # Banner (0,64,128,64, border 30): a plum pill with a gold rim for the vote toast.
    make_ui_atlas.rounded(px, 0, 64, 128, 64, 30, (124, 86, 168), (84, 56, 124), border=(3, (242, 196, 110)))
    make_ui_atlas.write_png(sys.argv[1], px)


if __name__ == "__main__":
    main()
