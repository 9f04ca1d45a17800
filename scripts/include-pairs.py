#!/usr/bin/env python3
"""Folder-to-folder include counts: every quoted include with a folder (#include "a/b/C.h") in
amp/, control/, equalizer/, platform/ and tools/ links the including file's folder to the header's.
Prints the linked folder pairs, the pairs that include each other both ways (all, and among the
control program's folders) and the number of include lines; --list prints the both-ways pairs.

    scripts/include-pairs.py [checkout] [--list]
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#include "([^"]+)"')


def count(root):
    pairs, lines = set(), 0
    for top in ("amp", "control", "equalizer", "platform", "tools"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            source = os.path.relpath(folder, root)
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(folder, name), errors="ignore") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        target = os.path.dirname(m.group(1))
                        if not os.path.isdir(os.path.join(root, target)):
                            continue
                        lines += 1
                        if target != source:
                            pairs.add((source, target))
    return pairs, lines


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    pairs, lines = count(root)
    both = sorted({tuple(sorted(p)) for p in pairs if (p[1], p[0]) in pairs})
    control = lambda p: p[0].startswith("control/") and p[1].startswith("control/")
    print(f"folder pairs {len(pairs)}, both ways {len(both)}; control<->control "
          f"{sum(map(control, pairs))} / {sum(map(control, both))}; include lines {lines}")
    if "--list" in sys.argv:
        for a, b in both:
            print(f"  {a} <-> {b}")


if __name__ == "__main__":
    main()
