#!/usr/bin/env python3
"""Draws the button pictures of the forms as 24-bit bitmaps and prints them as the hex blocks
that form definitions hold (a 4-byte length, then the bitmap file)."""
import struct, sys

OLIVE = (128, 128, 0)
SILVER = (192, 192, 192)

def bmp(pixels):
    h = len(pixels); w = len(pixels[0])
    row = (w * 3 + 3) & ~3
    data = b''
    for y in range(h - 1, -1, -1):
        line = b''.join(bytes((b, g, r)) for (r, g, b) in pixels[y])
        data += line + b'\0' * (row - w * 3)
    header = b'BM' + struct.pack('<IHHI', 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    f = header + info + data
    return struct.pack('<I', len(f)) + f

def canvas(w, h, bg):
    return [[bg] * w for _ in range(h)]

def draw(c, art, colors, ox=0, oy=0):
    for y, line in enumerate(art):
        for x, ch in enumerate(line):
            if ch in colors:
                c[oy + y][ox + x] = colors[ch]

HAND_LIST = [
    "................",
    ".wwwwwwwww......",
    ".wkkkkkkkw......",
    ".wwwwwwwww......",
    ".wkkkkkkkw......",
    ".wwwwwwwww......",
    ".wkkkkkkkw......",
    ".wwwwwwwww..s...",
    "...........sys..",
    "..........syyys.",
    ".......ssssyyyys",
    "......syyyyyyyys",
    "......syyyyyyyys",
    ".......syyyyyys.",
    "........ssssss..",
    "................",
]
PRINTER = [
    "................", "....wwwwwwww....", "....wkkkkkkw....", "....wwwwwwww....",
    "..gggggggggggg..", ".gssssssssssssg.", ".gssssssssssssg.", ".gssssssssgrssg.",
    ".gssssssssssssg.", ".gggggggggggggg.", "...wwwwwwwwww...", "...wkkkkkkkkw...",
    "...wwwwwwwwww...", "................", "................", "................"]
PREVIEW = [
    "................", ".wwwwwwwww......", ".wkkkkkkw.......", ".wwwwwwbbbb.....",
    ".wkkkkbccccb....", ".wwwwbcwwwwcb...", ".wkkkbcwwwwcb...", ".wwwwbcwwwwcb...",
    ".wkkkbcwwwwcb...", ".wwwwwbccccbk...", ".wkkkkkbbbbkkk..", ".wwwwwwwwwwwkkk.",
    ".............kkk", "..............kk", "................", "................"]
SAVE = [
    "................", ".kkkkkkkkkkkkkk.", ".kbwwwwwwwwwwbk.", ".kbwwwwwwwwwwbk.",
    ".kbwwwwwwwwwwbk.", ".kbwwwwwwwwwwbk.", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.",
    ".kbbssssssssbbk.", ".kbbssssskssbbk.", ".kbbssssskssbbk.", ".kbbssssssssbbk.",
    ".kkkkkkkkkkkkkk.", "................", "................", "................"]
EDIT = [
    "................", "...........kk...", "..........kyyk..", ".........kyyk...",
    "........kyyk....", ".......kyyk.....", "......kyyk......", ".....kyyk.......",
    "....kyyk........", "...kyyk.........", "...kkk..........", "...kk...........",
    "................", ".rrrrrrrrrrrrrr.", "................", "................"]
CALENDAR = [
    "................", ".rrrrrrrrrrrrr..", ".rwrwrwrwrwrwr..", ".kkkkkkkkkkkkk..",
    ".kwwwwwwwwwwwk..", ".kwkwkwkwkwkwk..", ".kwwwwwwwwwwwk..", ".kwkwkwkwkwkwk..",
    ".kwwwwwwwwwwwk..", ".kwkwkwkwkwkwk..", ".kwwwwwwwwwwwk..", ".kkkkkkkkkkkkk..",
    "................", "......kkkkk.....", ".......kkk......", "........k......."]

COLORS = {'w': (255, 255, 255), 'k': (0, 0, 0), 's': (128, 128, 128), 'g': (64, 64, 64),
          'y': (255, 220, 160), 'b': (0, 0, 128), 'c': (128, 192, 255), 'r': (200, 0, 0)}
GREY = {k: (128, 128, 128) if v != (255, 255, 255) else (192, 192, 192) for k, v in COLORS.items()}

def glyph(art, two=True, bg=OLIVE):
    c = canvas(32 if two else 16, 16, bg)
    draw(c, art, COLORS)
    if two:
        draw(c, art, GREY, 16)
    return bmp(c)

def dfm_hex(data, indent='      '):
    h = data.hex().upper()
    lines = [h[i:i + 64] for i in range(0, len(h), 64)]
    return '{\n' + '\n'.join(indent + l for l in lines) + '}'

if __name__ == '__main__':
    which = sys.argv[1]
    art = {'hand': HAND_LIST, 'print': PRINTER, 'preview': PREVIEW, 'save': SAVE, 'edit': EDIT}.get(which)
    if which == 'calendar':
        print(dfm_hex(bmp((lambda c: (draw(c, CALENDAR, COLORS), c)[1])(canvas(16, 16, SILVER)))))
    else:
        print(dfm_hex(glyph(art)))
