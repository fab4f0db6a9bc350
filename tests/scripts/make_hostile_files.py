#!/usr/bin/python3
"""Writes the hostile files the window and fuzz tests put in place of the game's own, into OUT:
small files that are slow, large or wrong only once decoded, so that none lives in the tree.

usage: make_hostile_files.py OUT
"""
import io
import os
import struct
import subprocess
import sys
import zlib

from PIL import Image


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, depth, colour_type, before, idat):
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + before + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def palette_png(colours, index_of):
    """A 128 x 128 picture of 8-bit indices into a palette of `colours` colours."""
    palette = b"".join(bytes((40 + 13 * i % 200, 90, 200 - 9 * i % 150)) for i in range(colours))
    rows = b"".join(b"\0" + bytes(index_of(x, y) for x in range(128)) for y in range(128))
    return png(128, 128, 8, 3, chunk(b"PLTE", palette), zlib.compress(rows, 9))


def half_stream_png():
    """A true-colour picture whose pixel data holds only the first half of its zlib stream."""
    rows = b"".join(b"\0" + bytes((x * 2 % 256, y * 2 % 256, 128)) * 1 for y in range(128) for x in range(128))
    data = zlib.compress(rows, 0)
    return png(128, 128, 8, 2, b"", data[: len(data) // 2])


def checksum_png(where):
    """A true-colour picture whose whole zlib stream is there but one checksum is wrong: the pixel
    data's chunk CRC or the stream's own Adler-32."""
    rows = b"".join(b"\0" + bytes((x * 4 % 256, y * 4 % 256, 128)) for y in range(64) for x in range(64))
    data = zlib.compress(rows, 9)
    if where == "adler":
        data = data[:-4] + bytes(4)
    idat = chunk(b"IDAT", data)
    if where == "crc":
        idat = idat[:-4] + bytes(4)
    header = struct.pack(">IIBBBBB", 64, 64, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + idat + chunk(b"IEND", b"")


def repeated_scan_jpeg(side, repeats):
    """A progressive JPEG whose last scan is repeated: each copy costs the decoder a pass."""
    out = io.BytesIO()
    Image.new("RGB", (side, side), (40, 60, 90)).save(out, "JPEG", quality=90, progressive=True)
    data = out.getvalue()
    at, scans = 2, []
    while data[at + 1] != 0xD9:
        marker, length = data[at + 1], struct.unpack(">H", data[at + 2 : at + 4])[0]
        if marker != 0xDA:
            at += 2 + length
            continue
        end = at + 2 + length
        while not (data[end] == 0xFF and data[end + 1] != 0 and not 0xD0 <= data[end + 1] <= 0xD7):
            end += 1
        scans.append((at, end))
        at = end
    start, end = scans[-1]
    return data[:end] + data[start:end] * repeats + data[end:]


def riff(fmt, data):
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def extensible_adpcm_wav(total_bytes):
    """WAVE_FORMAT_EXTENSIBLE whose subformat is IMA ADPCM: 2,041 samples in every 1 KB block."""
    block, rate = 1024, 8000
    samples_per_block = (block - 4) * 2 + 1
    guid = struct.pack("<IHH", 0x11, 0x0000, 0x0010) + bytes((0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71))
    fmt = struct.pack("<HHIIHHHHI", 0xFFFE, 1, rate, rate * block // samples_per_block, block, 4, 22,
                      samples_per_block, 4) + guid
    return riff(fmt, bytes(total_bytes // block * block))


def lame_silence(seconds, *options):
    silence = bytes(8000 * 2 * seconds)
    return subprocess.run(["lame", "--quiet", "-r", "-s", "8", "--bitwidth", "16", "-m", "m", "-b", "8", "-t", *options,
                           "-", "-"], input=silence, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout


def free_format_mp3(seconds, repeats, lead=True):
    """MPEG frames without a bitrate in their headers (free format), `seconds` of silence encoded
    once by LAME and its frames repeated; with lead, after one ordinary frame (72 bytes at 8 kbps
    and 8 kHz), so that the stream opens as any MP3 does."""
    encoded = lame_silence(seconds, "--freeformat")
    return (lame_silence(1)[:72] if lead else b"") + encoded * repeats


TWO_LEVELS = "0 100 240 240\n2\n" + "\n5 5\n|XXXXX|\n|XXXXX|\n|SaaEX|\n|XXXXX|\n|XXXXX|\n" * 2


def trap_level():
    """A 30 x 30 level whose open room makes the search try every way of filling it before it
    finds that the one corridor out needs a piece the block cannot give."""
    rows = ["X" * 30] * 10 + ["0" * 10 + "X" * 20] * 5 + ["S" + "0" * 9 + "6" * 19 + "E"]
    rows += ["0" * 10 + "X" * 20] * 5 + ["X" * 30] * 9
    return "30 30\n" + "".join("|" + row + "|\n" for row in rows)


def levels(header_count, blocks):
    return "0 100 240 240\n%d\n" % header_count + "".join(blocks)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    out = sys.argv[1]
    files = {
        "pictures/scans.jpg": repeated_scan_jpeg(4096, 4000),
        "pictures/palette-16.png": palette_png(16, lambda x, y: (x // 8 + y // 8) % 16),
        "pictures/palette-past.png": palette_png(16, lambda x, y: 200 if (x, y) == (100, 90) else (x + y) % 16),
        "pictures/half-stream.png": half_stream_png(),
        "pictures/bad-crc.png": checksum_png("crc"),
        "pictures/bad-adler.png": checksum_png("adler"),
        "sounds/adpcm-extensible.wav": extensible_adpcm_wav(4 * 1024 * 1024 - 4096),
        "sounds/free-format.mp3": free_format_mp3(60, 50),
        "sounds/free-format-only.mp3": free_format_mp3(60, 50, lead=False),
    }
    # Level files as editors write them, and files past what the game and the tool allow.
    files.update({
        "levels/bom.txt": b"\xef\xbb\xbf" + TWO_LEVELS.encode(),
        "levels/bom-crlf.txt": b"\xef\xbb\xbf" + TWO_LEVELS.replace("\n", "\r\n").encode(),
        "levels/undercounted.txt": TWO_LEVELS.replace("\n2\n", "\n1\n", 1).encode(),
        "levels/overcounted.txt": TWO_LEVELS.replace("\n2\n", "\n3\n", 1).encode(),
        "levels/over-16-mb.txt": (TWO_LEVELS + "\n" * (16 * 1024 * 1024 + 1 - len(TWO_LEVELS))).encode(),
        "levels/traps.txt": levels(809, [trap_level()] * 809).encode(),
        "levels/tiny.txt": ("0 120 320 120\n3744\n" + "2 1\n|SE|\n" * 3744).encode(),
    })
    for name, data in files.items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
