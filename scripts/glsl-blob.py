#!/usr/bin/env python3
"""Wraps GLSL program text into the engine's precompiled program file (.vso/.pso): the "ZGSL"
header (magic, kind 0 vertex / 1 pixel, text length), the text, a terminating zero, padded to
whole 32-bit words. The kind follows the output's extension.

    scripts/glsl-blob.py program.glsl data/KorvexSys/Shaders/Name.pso
    scripts/glsl-blob.py --text data/KorvexSys/Shaders/Name.pso     (prints the text back)
"""
import os
import struct
import sys

MAGIC = 0x4C53475A


def wrap(text: bytes, kind: int) -> bytes:
    body = text + b"\0"
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<III", MAGIC, kind, len(text)) + body


def unwrap(blob: bytes) -> bytes:
    magic, _kind, length = struct.unpack_from("<III", blob)
    if magic != MAGIC or 12 + length > len(blob):
        raise ValueError("not a program file")
    return blob[12:12 + length]


def main(argv):
    if len(argv) == 3 and argv[1] == "--text":
        with open(argv[2], "rb") as f:
            sys.stdout.write(unwrap(f.read()).decode("utf-8"))
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, target = argv[1], argv[2]
    ext = os.path.splitext(target)[1].lower()
    if ext not in (".vso", ".pso"):
        print(f"{target}: the output must be a .vso or .pso file", file=sys.stderr)
        return 1
    with open(source, "rb") as f:
        text = f.read()
    if not text.lstrip().startswith(b"#version"):
        print(f"{source}: the text must start with its #version line", file=sys.stderr)
        return 1
    temporary = target + ".tmp"
    with open(temporary, "wb") as f:
        f.write(wrap(text, 0 if ext == ".vso" else 1))
    os.replace(temporary, target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
