#!/usr/bin/python3
"""The pack viewer and the message to the maker in the real program, on a private X
server, driven by real mouse and keyboard events (xdotool); the message goes to a
real wimmelo-postfach over TLS with a CA made here.

usage: viewer_e2e.py BIN_DIR ARTEFACT_DIR
Exit 0 passed, 1 failed, 77 skipped (no content packs)."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BIN, ARTEFAKTE = sys.argv[1], sys.argv[2]
FRIST = 60  # seconds any single step may take at most; never a measure


BEIM_FEHLER = []


def fail(msg):
    print("FAIL:", msg, flush=True)
    for f in BEIM_FEHLER:
        try:
            f()
        except Exception as e:  # the failure itself is what counts
            print("  (while saving the screen:", e, ")")
    sys.exit(1)


def run(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, timeout=FRIST, **kw)


def warte(bedingung, was):
    ende = time.monotonic() + FRIST
    while time.monotonic() < ende:
        r = bedingung()
        if r:
            return r
        time.sleep(0.1)
    fail("gave up waiting for " + was)


if not os.path.exists(os.path.join(BIN, "bildecks", "system.set")):
    print("no content packs in", BIN)
    sys.exit(77)

tmp = tempfile.mkdtemp(prefix="viewer_e2e_")
prozesse = []
try:
    home = os.path.join(tmp, "home")
    os.makedirs(os.path.join(home, ".config", "Ravelt-Software"))
    laufzeit = os.path.join(tmp, "run")
    os.makedirs(laufzeit, mode=0o700)

    # A CA and a certificate for 127.0.0.1.
    def openssl(*a):
        run(["openssl", *a], cwd=tmp)
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "3",
            "-subj", "/CN=Wimmelo Test-CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-keyout", "ca.key", "-out", "ca.pem")
    openssl("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out", "server.csr")
    with open(os.path.join(tmp, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-days", "3", "-extfile", "server.ext", "-out", "server.pem")

    db = os.path.join(tmp, "post.db")
    postfach = subprocess.Popen([os.path.join(BIN, "wimmelo-postfach"), "serve", "--listen", "127.0.0.1:0",
                                 "--cert", os.path.join(tmp, "server.pem"), "--key", os.path.join(tmp, "server.key"),
                                 "--db", db], stdout=subprocess.PIPE, text=True)
    prozesse.append(postfach)
    zeile = postfach.stdout.readline()
    m = re.search(r":(\d+)$", zeile.strip())
    if not m:
        fail("wimmelo-postfach did not come up: " + zeile)
    port = m.group(1)

    with open(os.path.join(home, ".config", "Ravelt-Software", "Wimmelo.conf"), "w") as f:
        f.write("[Daten]\nschonmalgestartet=ja\nmitteilungsserver=https://127.0.0.1:%s\nmitteilungsca=%s\n"
                % (port, os.path.join(tmp, "ca.pem")))

    # A private X server: nobody else's windows or keystrokes get in the way.
    lesen, schreiben = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(schreiben), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(schreiben,), stderr=subprocess.DEVNULL)
    prozesse.append(xvfb)
    os.close(schreiben)
    nummer = b""
    while not nummer.endswith(b"\n"):
        b = os.read(lesen, 1)
        if not b:
            fail("Xvfb did not start")
        nummer += b
    os.close(lesen)
    umgebung = {
        "PATH": "/usr/bin:/bin",
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": laufzeit,
        "TMPDIR": tmp,
        "DISPLAY": ":" + nummer.decode().strip(),
        "QT_QPA_PLATFORM": "xcb",
        "QT_MEDIA_BACKEND": "gstreamer",
        "LANG": "C.UTF-8",
    }

    def xdo(*a):
        return run(["xdotool", *a], env=umgebung).stdout.decode().strip()

    def fenster(name):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=umgebung,
                           capture_output=True, text=True, timeout=FRIST)
        ids = r.stdout.split()
        return ids[-1] if ids else None

    def lage(wid):
        g = dict(l.split("=") for l in xdo("getwindowgeometry", "--shell", wid).splitlines())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def klick(x, y):
        xdo("mousemove", str(x), str(y))
        xdo("click", "1")

    def bild(name):
        pfad = os.path.join(ARTEFAKTE, name)
        run(["import", "-window", "root", pfad], env=umgebung)
        return pfad

    def pixel(pfad, x, y):
        return run(["/usr/bin/convert", pfad, "-format", "%%[pixel:p{%d,%d}]" % (x, y), "info:"]).stdout.decode()

    os.makedirs(ARTEFAKTE, exist_ok=True)
    BEIM_FEHLER.append(lambda: print("  screen saved:", bild("e2e_fehler.png")))
    wimmelo = subprocess.Popen([os.path.join(BIN, "wimmelo")], env=umgebung, cwd=tmp,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    prozesse.append(wimmelo)
    haupt = warte(lambda: fenster("^Wimmelo$"), "the main window")
    # Start-up is over when its progress window has gone and the status greets.
    warte(lambda: not fenster("Fortschritt|Kartensätze") and True, "the end of start-up")
    hx, hy, hw, hh = lage(haupt)

    # The pack viewer from the menu, by keyboard: Alt+X opens "Extras", V is "Bildeck-&Viewer".
    def suche_kurz(bedingung, sekunden):
        ende = time.monotonic() + sekunden
        while time.monotonic() < ende:
            r = bedingung()
            if r:
                return r
            time.sleep(0.1)
        return None

    def warte_kurz(bedingung, sekunden=3):
        r = suche_kurz(bedingung, sekunden)
        if not r:
            xdo("key", "Escape")
        return r

    # The pack viewer from the menu, by keyboard: Alt+X opens "Extras", V (no other
    # entry there has it) triggers "Bildeck-&Viewer".
    def sichtbare():
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""], env=umgebung,
                           capture_output=True, text=True, timeout=FRIST)
        return set(r.stdout.split())

    def oeffne_viewer():
        xdo("windowfocus", "--sync", haupt)
        vorher = sichtbare()
        xdo("key", "alt+x")
        # The menu is a window of its own: the letters go to it once it is there.
        if not suche_kurz(lambda: sichtbare() - vorher, 3):
            return None
        xdo("key", "v")
        return warte_kurz(lambda: fenster("^BildeckViewer( |$)"))

    # Image1 lies at (280, 139) in the frame at (115, 89): its corner shows the gradient's top colour.
    def term_gezeigt(vx, vy):
        ix, iy = vx + 115 + 280 + 1, vy + 89 + 139 + 1
        return pixel(bild("e2e_bildeckviewer.png"), ix, iy) in ("srgb(100,100,180)", "rgb(100,100,180)")

    # First pack with the arrow key, then Tab to the terms and the first term. On a
    # busy machine a key can reach the window before its focus has settled: then the
    # viewer is closed and the keys are tried once more, instead of waiting in vain.
    def viewer_mit_begriff():
        viewer = warte(oeffne_viewer, "the pack viewer")
        vx, vy, vw, vh = lage(viewer)
        if (vw, vh) != (645, 517):
            fail("pack viewer is %dx%d" % (vw, vh))
        xdo("windowfocus", "--sync", viewer)
        time.sleep(0.3)
        xdo("key", "Down")
        time.sleep(0.3)
        bild("e2e_bildeckviewer_pack.png")
        xdo("key", "Tab")
        xdo("key", "Down")
        if suche_kurz(lambda: term_gezeigt(vx, vy), 20):
            return vx, vy
        xdo("windowfocus", "--sync", viewer)
        xdo("key", "Escape")
        warte(lambda: not fenster("^BildeckViewer( |$)"), "the pack viewer to close")
        return None

    vx, vy = warte(viewer_mit_begriff, "the term picture over its gradient")
    # "Schließen" with the mouse.
    klick(vx + 4 + 52, vy + 474 + 16)
    warte(lambda: not fenster("^BildeckViewer( |$)"), "the pack viewer to close")

    # The message window from the toolbar button "Mitteilung" (x 599, 58 wide, in the toolbar under the menu).
    def oeffne_mitteilung():
        klick(hx + 599 + 29, hy + 52)
        return warte_kurz(lambda: fenster("^Eine Mitteilung schicken( |$)"))
    mitteilung = warte(oeffne_mitteilung, "the message window")
    mx, my, mw, mh = lage(mitteilung)
    xdo("windowfocus", "--sync", mitteilung)
    xdo("type", "--delay", "20", "Viele Gruesse aus dem Test")
    bild("e2e_mitteilung.png")
    # "Abschicken" with the mouse: bottom left, at x 80.
    klick(mx + 80 + 52, my + mh - 45 + 16)
    box = warte(lambda: fenster("^Mitteilung senden( |$)"), "the answer box")
    bild("e2e_mitteilung_gesendet.png")
    xdo("windowfocus", "--sync", box)
    xdo("key", "Return")
    warte(lambda: not fenster("^Eine Mitteilung schicken( |$)"), "the message window to close")

    liste = run([os.path.join(BIN, "wimmelo-postfach"), "list", "--db", db]).stdout.decode()
    if "Hallo Ravelt-Software,\r\n\r\nViele Gruesse aus dem Test" not in liste \
            or not liste.endswith("- aus Wimmelo heraus\n"):
        fail("not stored as typed: " + repr(liste))
    print("passed", flush=True)
finally:
    for p in reversed(prozesse):
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
    shutil.rmtree(tmp, ignore_errors=True)
