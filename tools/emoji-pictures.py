#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 TirnelaPlus developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the pictures of the words (data/wyrazy.tsv) as PNG files: each is the colour bitmap
Noto Color Emoji holds for the word's emoji, taken out of the font byte for byte, so that the
picture is the same wherever the program runs and whatever its toolkit draws of colour fonts.

    emoji-pictures.py WORDS.tsv FONT.ttf OUTPUT_FOLDER

Python's standard library only: the font's tables are read by hand (cmap format 12, CBLC index
formats 1 to 5, CBDT glyph formats 17 to 19)."""
import os
import struct
import sys


def tables(font):
    count = struct.unpack_from(">H", font, 4)[0]
    found = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", font, 12 + 16 * i)
        found[tag.decode("ascii")] = font[offset:offset + length]
    return found


def character_map(cmap):
    """Code point to glyph, from the Unicode full-repertoire subtable (3, 10), format 12."""
    count = struct.unpack_from(">H", cmap, 2)[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
        if (platform, encoding) != (3, 10) or struct.unpack_from(">H", cmap, offset)[0] != 12:
            continue
        groups = struct.unpack_from(">I", cmap, offset + 12)[0]
        glyphs = {}
        for g in range(groups):
            first, last, glyph = struct.unpack_from(">III", cmap, offset + 16 + 12 * g)
            for c in range(first, last + 1):
                glyphs[c] = glyph + c - first
        return glyphs
    raise SystemExit("emoji-pictures.py: the font has no cmap subtable (3, 10) of format 12")


def bitmap_locations(cblc):
    """Glyph to (offset, format) in CBDT, from the largest strike."""
    strikes = struct.unpack_from(">I", cblc, 4)[0]
    best = max(range(strikes), key=lambda s: cblc[8 + 48 * s + 45])
    array, _, subtables = struct.unpack_from(">III", cblc, 8 + 48 * best)
    where = {}
    for i in range(subtables):
        first, last, extra = struct.unpack_from(">HHI", cblc, array + 8 * i)
        at = array + extra
        index_format, image_format, image_offset = struct.unpack_from(">HHI", cblc, at)
        body = at + 8
        if index_format in (1, 3):
            kind, size = (">I", 4) if index_format == 1 else (">H", 2)
            for n, glyph in enumerate(range(first, last + 1)):
                start, end = (struct.unpack_from(kind, cblc, body + size * k)[0]
                              for k in (n, n + 1))
                if end > start:
                    where[glyph] = (image_offset + start, image_format)
        elif index_format == 2:
            image_size = struct.unpack_from(">I", cblc, body)[0]
            for n, glyph in enumerate(range(first, last + 1)):
                where[glyph] = (image_offset + image_size * n, image_format)
        elif index_format == 4:
            count = struct.unpack_from(">I", cblc, body)[0]
            pairs = [struct.unpack_from(">HH", cblc, body + 4 + 4 * k) for k in range(count + 1)]
            for (glyph, start), (_, end) in zip(pairs, pairs[1:]):
                if end > start:
                    where[glyph] = (image_offset + start, image_format)
        elif index_format == 5:
            image_size = struct.unpack_from(">I", cblc, body)[0]
            count = struct.unpack_from(">I", cblc, body + 12)[0]
            for n in range(count):
                glyph = struct.unpack_from(">H", cblc, body + 16 + 2 * n)[0]
                where[glyph] = (image_offset + image_size * n, image_format)
    return where


def png(cbdt, offset, image_format):
    skip = {17: 5, 18: 8, 19: 0}.get(image_format)
    if skip is None:
        raise SystemExit(f"emoji-pictures.py: bitmap format {image_format} is no PNG")
    length = struct.unpack_from(">I", cbdt, offset + skip)[0]
    data = cbdt[offset + skip + 4:offset + skip + 4 + length]
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        raise SystemExit("emoji-pictures.py: a bitmap in the font is no PNG")
    return data


def pictures(words):
    """The words with an emoji, as (file name, code point), from the list's columns: the
    syllables, whether the word is real, the emoji."""
    with open(words, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            columns = line.rstrip("\n").split("\t")
            emoji = columns[2].replace("\ufe0f", "") if len(columns) > 2 else ""
            if not emoji:
                continue
            if len(emoji) != 1:
                raise SystemExit(f"emoji-pictures.py: {columns[0]}: one code point, not {emoji!r}")
            yield columns[0].replace("-", ""), ord(emoji)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    words, font_path, output = sys.argv[1:]
    with open(font_path, "rb") as f:
        font = f.read()
    t = tables(font)
    glyphs = character_map(t["cmap"])
    where = bitmap_locations(t["CBLC"])
    os.makedirs(output, exist_ok=True)
    for name, code in pictures(words):
        glyph = glyphs.get(code)
        if glyph not in where:
            raise SystemExit(f"emoji-pictures.py: {name}: the font has no picture for U+{code:X}")
        data = png(t["CBDT"], *where[glyph])
        target = os.path.join(output, name + ".png")
        # Left alone when unchanged, so that what is built from the pictures is not built again.
        try:
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        except FileNotFoundError:
            pass
        with open(target, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
