#!/usr/bin/python3
"""The Debian package: built by scripts/package.sh (which runs lintian, appstreamcli and
desktop-file-validate on it), installed, started offscreen, and its packs indexed.

With WIMMELO_PACKAGE_DEBOOTSTRAP=1 (as root) it is installed with apt into a fresh
`debootstrap --variant=minbase bookworm` root and started there: the real proof that
its dependencies are complete, but a download of a few hundred MB. Otherwise it checks
the contents, asks `dpkg --dry-run` whether it installs here, and starts the program
from the unpacked package ([ FALLBACK ])."""

import glob
import os
import pathlib
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
WANTED = [
    "usr/bin/wimmelo", "usr/lib/wimmelo/wimmelo", "usr/lib/wimmelo/librsa.so",
    "usr/share/wimmelo/bildecks/system.set", "usr/share/wimmelo/hilfe/index.html",
    "usr/share/applications/wimmelo.desktop", "usr/share/icons/hicolor/48x48/apps/wimmelo.png",
    "usr/share/icons/hicolor/256x256/apps/wimmelo.png", "usr/share/icons/hicolor/scalable/apps/wimmelo.svg",
    "usr/share/metainfo/de.ravelt_software.wimmelo.metainfo.xml", "usr/share/doc/wimmelo/copyright",
]


def fail(text):
    print("FAILED:", text)
    sys.exit(1)


def build_package():
    env = dict(os.environ, WIMMELO_PACKAGE_NO_BUILD="1")
    out = subprocess.run([str(ROOT / "scripts/package.sh")], env=env, stdout=subprocess.PIPE, text=True)
    if out.returncode != 0:
        fail("scripts/package.sh ended with %d" % out.returncode)
    lines = out.stdout.strip().splitlines()
    # A caller takes the output as the path: nothing else may stand there.
    if len(lines) != 1:
        fail("standard output holds more than the package's path: %r" % lines)
    deb = lines[0]
    if not os.path.isfile(deb) or not deb.endswith("_amd64.deb"):
        fail("no package at %r" % deb)
    return deb


# What a therapist must learn before installing: minimal pairs, rating, the child's
# recordings and where they are kept, the keys, and that a sound server is needed.
TOPICS = {
    "minimal pairs": ["Minimal pair", "minimal pair", "Minimalpaar"],
    "rating": ["rate", "Rating", "bewerten"],
    "the recordings and where": ["Aussprache/", "beside the database", "neben der Datenbank"],
    "the keys": ["F11"],
    "a sound server": ["sound server", "Tonserver"],
}


def documented(deb):
    """The manual page, the package description, the AppStream file and the changelog
    each speak of every topic."""
    work = tempfile.mkdtemp(prefix="wimmelo-deb-doc-")
    try:
        subprocess.run(["dpkg-deb", "-x", deb, work], check=True)
        control = subprocess.run(["dpkg-deb", "-f", deb, "Description"], check=True, stdout=subprocess.PIPE,
                                 text=True).stdout
        texts = {
            "manual page": subprocess.run(["zcat", os.path.join(work, "usr/share/man/man1/wimmelo.1.gz")],
                                          check=True, stdout=subprocess.PIPE, text=True).stdout,
            "package description": control,
            "metainfo": open(os.path.join(work, "usr/share/metainfo/de.ravelt_software.wimmelo.metainfo.xml"),
                             encoding="utf-8").read(),
            "changelog": subprocess.run(["zcat", os.path.join(work, "usr/share/doc/wimmelo/changelog.gz")],
                                        check=True, stdout=subprocess.PIPE, text=True).stdout,
        }
        for where, text in texts.items():
            flat = " ".join(text.replace("\\-", "-").split())
            for topic, words in TOPICS.items():
                if not any(w in flat for w in words):
                    fail("the %s says nothing of %s" % (where, topic))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def indexed(database, timeout=90):
    """Waits until the program has indexed its packs into `database`; the count of terms."""
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(database):
            try:
                con = sqlite3.connect("file:%s?mode=ro" % database, uri=True, timeout=1)
                try:
                    n = con.execute("select count(*) from BEGRIFFE").fetchone()[0]
                    packs = [r[0] for r in con.execute("select DATEINAME from BILDECKS")]
                finally:
                    con.close()
                if n >= 200:
                    return n, packs
            except sqlite3.Error:
                pass
        time.sleep(0.5)
    return 0, []


def run_program(cmd, env, database):
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        n, packs = indexed(database)
        if proc.poll() is not None:
            fail("the installed program ended with %s" % proc.returncode)
    finally:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(20)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
    if n < 200:
        fail("the installed program did not index its packs")
    return packs


def mirror():
    """The Debian archive this machine's apt uses."""
    for f in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        try:
            text = open(f, encoding="utf-8").read()
        except OSError:
            continue
        for line in text.splitlines():
            parts = line.split()
            if parts[:1] == ["URIs:"] and parts[1].rstrip("/").endswith("/debian"):
                return parts[1]
            if parts[:1] == ["deb"] and len(parts) > 2 and parts[1].rstrip("/").endswith("/debian"):
                return parts[1]
    return None


def in_fresh_root(deb):
    work = tempfile.mkdtemp(prefix="wimmelo-debootstrap-")
    root = os.path.join(work, "root")
    mounted = []
    try:
        subprocess.run(["debootstrap", "--variant=minbase", "bookworm", root, mirror()], check=True,
                       stdout=subprocess.DEVNULL)
        for fs, target in (("proc", "proc"), ("sysfs", "sys")):
            subprocess.run(["mount", "-t", fs, fs, os.path.join(root, target)], check=True)
            mounted.append(os.path.join(root, target))
        shutil.copy(deb, os.path.join(root, "tmp/wimmelo.deb"))
        env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "DEBIAN_FRONTEND": "noninteractive"}
        subprocess.run(["chroot", root, "apt-get", "install", "-y", "/tmp/wimmelo.deb"], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        home = os.path.join(root, "tmp/home")
        os.makedirs(home)
        env.update(HOME="/tmp/home", XDG_CONFIG_HOME="/tmp/home/.config", XDG_RUNTIME_DIR="/tmp/home",
                   QT_QPA_PLATFORM="offscreen")
        os.chmod(home, 0o700)
        packs = run_program(["chroot", root, "/usr/bin/wimmelo"], env,
                            os.path.join(home, "Documents/Wimmelo/db.db"))
        print("installed into a fresh bookworm root with apt; %d packs indexed" % len(packs))
    finally:
        for m in reversed(mounted):
            subprocess.run(["umount", "-l", m])
        shutil.rmtree(work, ignore_errors=True)


def unpacked(deb, reason):
    print("[ FALLBACK ] %s: the package's contents, dpkg --dry-run, and the program started "
          "from the unpacked package" % reason)
    listing = subprocess.run(["dpkg-deb", "-c", deb], check=True, stdout=subprocess.PIPE, text=True).stdout
    names = {line.split()[5].lstrip("./") for line in listing.splitlines() if len(line.split()) >= 6}
    missing = [w for w in WANTED if w not in names]
    if missing:
        fail("not in the package: %s" % missing)
    if os.geteuid() == 0:
        dry = subprocess.run(["dpkg", "--dry-run", "-i", deb], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True)
        if dry.returncode != 0:
            fail("dpkg --dry-run refuses it:\n" + dry.stdout)
    work = tempfile.mkdtemp(prefix="wimmelo-deb-test-")
    try:
        root = os.path.join(work, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        home = os.path.join(work, "home")
        os.makedirs(home, mode=0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=home,
                   QT_QPA_PLATFORM="offscreen")
        env.pop("DISPLAY", None)
        packs = run_program([os.path.join(root, "usr/bin/wimmelo")], env,
                            os.path.join(home, "Documents/Wimmelo/db.db"))
        # The packs found are the package's own, reached from the program's folder.
        if not packs or not all("/usr/lib/wimmelo/bildecks/" in p for p in packs):
            fail("packs indexed from elsewhere: %r" % packs[:3])
        print("unpacked package started; %d packs indexed" % len(packs))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    deb = build_package()
    documented(deb)
    if os.environ.get("WIMMELO_PACKAGE_DEBOOTSTRAP") == "1":
        if os.geteuid() != 0 or not shutil.which("debootstrap") or not mirror():
            unpacked(deb, "debootstrap needs root, debootstrap and a Debian archive")
        else:
            in_fresh_root(deb)
    else:
        unpacked(deb, "the fresh root is made only with WIMMELO_PACKAGE_DEBOOTSTRAP=1")


if __name__ == "__main__":
    main()
