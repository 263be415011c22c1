#!/usr/bin/env python3
"""Draws the application icon, a ledger sheet on a blue tile with a gold coin, as the scalable
picture host/icons/contabil.svg and as PNG files of the sizes a desktop asks for. The shapes are
listed once and serve both."""
import os, struct, sys, zlib

BLUE, WHITE, GREY, GOLD, AMBER = (31, 95, 139), (250, 250, 247), (150, 160, 170), (240, 190, 60), (196, 140, 30)

# In units of the icon's side: ('rect', x0, y0, x1, y1, radius, colour) or ('circle', cx, cy, r, colour).
SHAPES = [
    ('rect', 0.04, 0.04, 0.96, 0.96, 0.18, BLUE),
    ('rect', 0.22, 0.14, 0.74, 0.86, 0.04, WHITE),
    ('rect', 0.30, 0.26, 0.66, 0.31, 0.0, GREY),
    ('rect', 0.30, 0.38, 0.66, 0.43, 0.0, GREY),
    ('rect', 0.30, 0.50, 0.66, 0.55, 0.0, GREY),
    ('rect', 0.30, 0.62, 0.50, 0.67, 0.0, GREY),
    ('circle', 0.70, 0.72, 0.17, AMBER),
    ('circle', 0.70, 0.72, 0.135, GOLD),
    ('rect', 0.685, 0.63, 0.715, 0.81, 0.0, AMBER),
]

def inside(shape, x, y):
    if shape[0] == 'circle':
        _, cx, cy, r, _ = shape
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    _, x0, y0, x1, y1, r, _ = shape
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    dx = max(x0 + r - x, 0, x - (x1 - r))
    dy = max(y0 + r - y, 0, y - (y1 - r))
    return dx * dx + dy * dy <= r * r

def png(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray(b'\0')
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = None
                    for shape in SHAPES:
                        if inside(shape, x, y):
                            colour = shape[-1]
                    if colour:
                        acc[0] += colour[0]; acc[1] += colour[1]; acc[2] += colour[2]; acc[3] += 1
            n = samples * samples
            a = acc[3]
            row += bytes((round(acc[0] / a) if a else 0, round(acc[1] / a) if a else 0,
                          round(acc[2] / a) if a else 0, round(255 * a / n)))
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))

def svg():
    hexc = lambda c: '#%02x%02x%02x' % c
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for s in SHAPES:
        if s[0] == 'circle':
            out.append('  <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (s[1] * 256, s[2] * 256, s[3] * 256, hexc(s[4])))
        else:
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
                       % (s[1] * 256, s[2] * 256, (s[3] - s[1]) * 256, (s[4] - s[2]) * 256, s[5] * 256, hexc(s[6])))
    out.append('</svg>')
    return '\n'.join(out) + '\n'

if __name__ == '__main__':
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'host', 'icons')
    with open(os.path.join(folder, 'contabil.svg'), 'w') as f:
        f.write(svg())
    for size in (16, 32, 48, 64, 128, 256):
        with open(os.path.join(folder, 'contabil-%d.png' % size), 'wb') as f:
            f.write(png(size))
