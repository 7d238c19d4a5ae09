#!/usr/bin/python3
"""Lines up the columns of the term table after editing: align_table.py [TABLE]."""
import os
import sys

path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "begriffe.txt")
with open(path, encoding="utf-8") as f:
    lines = f.read().split("\n")
rows = [[c.strip() for c in line.split("|")] for line in lines if line.strip() and not line.lstrip().startswith("#")]
widths = {}
for r in rows:
    for i, c in enumerate(r):
        widths[i] = max(widths.get(i, 0), len(c))
out = []
for line in lines:
    if line.strip() and not line.lstrip().startswith("#"):
        cols = [c.strip() for c in line.split("|")]
        line = " | ".join(c.ljust(widths[i]) for i, c in enumerate(cols)).rstrip()
    out.append(line)
with open(path, "w", encoding="utf-8") as f:
    f.write("\n".join(out))
