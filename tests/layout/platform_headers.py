#!/usr/bin/python3
"""Fails when a source file under src/ includes a POSIX or Linux-only header.

Such calls live in src/platform, one small file per concern, so that the rest builds
on every system; the PulseAudio back end may sit beside the other audio back ends in
a file whose name starts with "Pulse".
"""
import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^>"]+)[>"]', re.M)
FORBIDDEN = re.compile(r"^(unistd\.h|fcntl\.h|dlfcn\.h|pwd\.h|sched\.h|sys/.*|pulse/.*|fontconfig/.*)$")
SUFFIXES = (".h", ".cpp", ".hpp", ".cc", ".c")


def exempt(src: pathlib.Path, path: pathlib.Path) -> bool:
    return path.relative_to(src).parts[0] == "platform" or path.name.startswith("Pulse")


def violations(root: pathlib.Path):
    src = root / "src"
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in SUFFIXES or not path.is_file() or exempt(src, path):
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for m in INCLUDE.finditer(text):
            if FORBIDDEN.match(m.group(1)):
                line = text[: m.start()].count("\n") + 1
                found.append(f"{path}:{line}: <{m.group(1)}> belongs in src/platform (or a Pulse* audio file)")
    return found


# (file, content, flagged): the check must refuse each system header outside the
# platform folder and let through what only looks like one.
CASES = [
    ("game/A.cpp", "#include <unistd.h>\n", True),
    ("game/B.cpp", "#ifndef _WIN32\n#  include <fcntl.h>\n#endif\n", True),
    ("store/C.h", '#include "sys/stat.h"\n', True),
    ("svd/D.cpp", "#include <fontconfig/fontconfig.h>\n", True),
    ("game/MediaPlayer.cpp", "#include <pulse/simple.h>\n", True),
    ("app/E.cpp", "#include <dlfcn.h>\n", True),
    ("common/F.cpp", "\t#include <pwd.h>\n", True),
    ("game/BildeckVorbereitung.cpp", "#if defined(__linux__)\n#include <sched.h>\n#endif\n", True),
    ("recordings/NebenPulse.cpp", "#include <pulse/error.h>\n", True),
    ("game/PulseAusgabe.cpp", "#include <pulse/simple.h>\n#include <unistd.h>\n", False),
    ("platform/Datei.cpp", "#include <sys/stat.h>\n#include <fcntl.h>\n", False),
    ("platform/win/G.cpp", "#include <unistd.h>\n", False),
    ("store/H.cpp", "#include <system_error>\n#include <QFile>\n// #include <unistd.h>\n", False),
    ("game/I.cpp", '#include "game/sys_stat.h"\n#include <cairo-ft.h>\n', False),
]


def selftest() -> int:
    for name, content, flagged in CASES:
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            path = root / "src" / name
            path.parent.mkdir(parents=True)
            path.write_text(content)
            if bool(violations(root)) != flagged:
                print(f"self-test: {name} with {content!r} was {'passed' if flagged else 'refused'}")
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
