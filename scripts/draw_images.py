#!/usr/bin/env python3
"""Draws the program's built-in images (jog arrows, logo, brand mark) into
resources/img and its desktop icon, in the sizes installed, into resources/icons.
Plain Python, no imaging library: shapes are filled by testing
each pixel against simple geometry, with 4x4 supersampling for smooth edges."""
import math
import struct
import sys
import zlib
from pathlib import Path


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def shaded(width, height, inside, colour):
    """Pixel function: colour where inside(u, v) holds (u, v in 0..1), with
    coverage from 4x4 samples as alpha."""
    def pixel(x, y):
        hits = 0
        for sy in range(4):
            for sx in range(4):
                if inside((x + (sx + 0.5) / 4) / width, (y + (sy + 0.5) / 4) / height):
                    hits += 1
        r, g, b = colour
        return (r, g, b, round(255 * hits / 16))
    return pixel


def arrow(direction):
    """An arrow pointing right, turned to the direction: a triangle head and a shaft."""
    def inside(u, v):
        for _ in range({"right": 0, "down": 1, "left": 2, "up": 3}[direction]):
            u, v = v, 1 - u  # turn a quarter clockwise
        head = u >= 0.5 and u <= 0.92 and abs(v - 0.5) <= (0.92 - u) * 0.95
        shaft = 0.1 <= u < 0.5 and abs(v - 0.5) <= 0.13
        return head or shaft
    return inside


def logo(u, v):
    """A ring with a cross: the tool seen from above over its cross-hair."""
    d = math.hypot(u - 0.5, v - 0.5)
    ring = 0.3 <= d <= 0.42
    cross = (abs(u - 0.5) <= 0.045 or abs(v - 0.5) <= 0.045) and d <= 0.24
    return ring or cross


def brand(u, v):
    """A stylised end mill: a shank above a fluted cutter."""
    shank = 0.38 <= u <= 0.62 and 0.06 <= v <= 0.45
    flutes = 0.3 <= u <= 0.7 and 0.45 <= v <= 0.9 and (int((v + u * 0.5) * 10) % 2 == 0)
    tip = 0.3 <= u <= 0.7 and 0.9 < v <= 0.94
    return shank or flutes or tip


def tile(u, v):
    """A square with rounded corners, the icon's ground."""
    r = 0.18
    cu = min(max(u, r + 0.02), 0.98 - r)
    cv = min(max(v, r + 0.02), 0.98 - r)
    return math.hypot(u - cu, v - cv) <= r


def icon(size):
    """Pixel function of the desktop icon: the brand's end mill, light on a blue
    tile, just above the work surface."""
    ground, mark, hair = (34, 74, 130), (245, 236, 220), (120, 170, 225)

    def mill(u, v):
        return brand((u - 0.5) * 1.25 + 0.5, (v - 0.5) * 1.25 + 0.46)

    def surface(u, v):
        return abs(v - 0.9) <= 0.015 and 0.14 <= u <= 0.86

    def pixel(x, y):
        acc = [0, 0, 0, 0]
        for sy in range(4):
            for sx in range(4):
                u, v = (x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size
                if not tile(u, v):
                    continue
                colour = mark if mill(u, v) else hair if surface(u, v) else ground
                for k in range(3):
                    acc[k] += colour[k]
                acc[3] += 1
        if acc[3] == 0:
            return (0, 0, 0, 0)
        return tuple(round(c / acc[3]) for c in acc[:3]) + (round(255 * acc[3] / 16),)
    return pixel


ICON_SIZES = (48, 64, 128, 256)


def main(out, icons):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    for name in ("left", "right", "up", "down"):
        write_png(out / f"{name}.PNG", 48, 48, shaded(48, 48, arrow(name), (40, 90, 160)))
    write_png(out / "black-logo.png", 64, 64, shaded(64, 64, logo, (20, 20, 20)))
    write_png(out / "Fennick.PNG", 96, 96, shaded(96, 96, brand, (150, 60, 20)))
    icons = Path(icons)
    icons.mkdir(parents=True, exist_ok=True)
    for size in ICON_SIZES:
        write_png(icons / f"vantrel-{size}.png", size, size, icon(size))


if __name__ == "__main__":
    resources = Path(__file__).resolve().parent.parent / "resources"
    main(sys.argv[1] if len(sys.argv) > 1 else resources / "img",
         sys.argv[2] if len(sys.argv) > 2 else resources / "icons")
