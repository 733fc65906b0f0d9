#!/usr/bin/env python3
"""Prints, one "U+XXXX" a line, every character the game's message tables
use (every string in the JSON files given) and every code point in the
ranges given as FIRST-LAST in hex, for a font subsetter."""
import json
import re
import sys


def strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, list):
        for item in node:
            yield from strings(item)
    elif isinstance(node, dict):
        for value in node.values():
            yield from strings(value)


def main(args):
    points = set()
    for arg in args:
        if re.fullmatch(r"[0-9A-Fa-f]+-[0-9A-Fa-f]+", arg):
            first, last = (int(x, 16) for x in arg.split("-"))
            points.update(range(first, last + 1))
            continue
        with open(arg, encoding="utf-8") as f:
            for text in strings(json.load(f)):
                points.update(ord(c) for c in text if ord(c) > 0x20)
    for p in sorted(points):
        print("U+%04X" % p)


if __name__ == "__main__":
    main(sys.argv[1:])
