#!/usr/bin/python3
"""Fails when a source file includes a header of a folder above its own.

Includes point down only: app and tools on top, then the window folders, then the
engine, then storage, packs and pictures, then the shared pieces, and the platform
calls at the bottom. A window folder may use the own controls; a folder not listed
here is refused until it is given a layer.
"""
import pathlib
import re
import sys
import tempfile

LAYER = {
    "platform": 0,
    "common": 1, "rsa": 1,
    "packs": 2, "svd": 2, "store": 2,
    "game": 3,
    "mainwindow": 4, "setup": 4, "printing": 4, "recordings": 4, "controls": 4,
    "app": 5, "tools": 5,
}
WINDOWS = 4
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z]+)/', re.M)


def allowed(own: str, other: str) -> bool:
    if own == other or LAYER[other] < LAYER[own]:
        return True
    return LAYER[own] == WINDOWS and other == "controls"


def violations(root: pathlib.Path):
    found = []
    for top, prefix in ((root / "src", None), (root / "tools", "tools")):
        if not top.is_dir():
            continue
        for path in sorted(top.rglob("*")):
            if path.suffix not in (".h", ".cpp", ".hpp", ".cc"):
                continue
            own = prefix or path.relative_to(top).parts[0]
            if own not in LAYER:
                found.append(f"{path}: folder '{own}' has no layer")
                continue
            for m in INCLUDE.finditer(path.read_text(encoding="utf-8", errors="replace")):
                other = m.group(1)
                if other not in LAYER:
                    continue
                if not allowed(own, other):
                    line = path.read_text(encoding="utf-8", errors="replace")[: m.start()].count("\n") + 1
                    found.append(f"{path}:{line}: {own} includes {other}/, a folder above it")
    return found


def selftest() -> int:
    # The check itself must catch an include that points up and pass one that points down.
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        (root / "src/game").mkdir(parents=True)
        (root / "src/setup").mkdir(parents=True)
        (root / "src/game/A.cpp").write_text('#include "store/Database.h"\n')
        (root / "src/setup/B.cpp").write_text('#include "controls/Float.h"\n#include "game/Spiel.h"\n')
        if violations(root):
            print("self-test: a downward include was refused")
            return 1
        (root / "src/game/C.cpp").write_text('#include <QWidget>\n#include "setup/GradientFill.h"\n')
        (root / "src/platform").mkdir(parents=True)
        (root / "src/platform/D.cpp").write_text('#include "common/Errors.h"\n')
        if len(violations(root)) != 2:
            print("self-test: an upward include was not found")
            return 1
    return 0


def main() -> int:
    if selftest():
        return 1
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    found = violations(root)
    for f in found:
        print(f)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
