"""What a child hears of a first round, recorded from a private sound server's
null sink while the real program plays it: the question "Wo versteckt sich das
Bild?" in full (its longest stretch of sound at least nine tenths of the
recording's own), and, after a click on a card, that card's word in full."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy  # noqa: E402

import wimmelo_e2e as e2e  # noqa: E402
import tonserver  # noqa: E402
from spielvorlage import start_new_game  # noqa: E402

WO_IST = "Wo ist der gesuchte Begriff?"
FRAGEN = ["woverstecktsichdasbild_m", "woverstecktsichdasbild_w",
          "woverstecktsichdiesesbild_m", "woverstecktsichdiesesbild_w"]


def pack_recording(s, name):
    """The bytes of a system recording, read from the program's own system pack."""
    bin_dir = os.path.dirname(s.program)
    return subprocess.run([os.path.join(bin_dir, "wimmelo-pack"), "cat", os.path.join(bin_dir, "bildecks", "system.set"),
                           "Kartenpaare/%s.mp3" % name], capture_output=True, check=True).stdout


MARKE_HZ = 3000


def marke(s, ton):
    """Plays a short pure tone into the sink and waits until it has been played: a
    mark on the recording's own time line just before the click. Under load the
    recording may lose a piece, so the wall clock cannot tell what came after the
    click; the mark can."""
    pfad = os.path.join(s.home, "marke.wav")
    if not os.path.exists(pfad):
        subprocess.run(["sox", "-n", "-r", str(tonserver.RATE), "-c", "1", "-b", "16", pfad, "synth", "0.25",
                        "sine", str(MARKE_HZ), "vol", "0.5"], check=True)
    subprocess.run(["paplay", "--device=wimmelo_test", pfad], env=ton.env(), check=True, timeout=60)
    time.sleep(0.3)


def hoehe(x, stretch):
    """The strongest frequency of a stretch of the recording, in Hz."""
    a, b = (int(t * tonserver.RATE / 1000) for t in stretch)
    seg = x[a:b]
    if len(seg) < 64:
        return 0
    spektrum = numpy.abs(numpy.fft.rfft(seg * numpy.hanning(len(seg))))
    return float(numpy.argmax(spektrum)) * tonserver.RATE / len(seg)


def marken_in(x, heard):
    return [i for i, t in enumerate(heard) if abs(hoehe(x, t) - MARKE_HZ) < 50]


def nach_der_marke(a, quiet_ms=300):
    """Waits, on the recording's own time line, until something came after the mark
    and all has been quiet for `quiet_ms` since."""
    def over():
        a.out.flush()
        x = a.samples()
        heard = tonserver.stretches(x)
        marken = marken_in(x, heard)
        jetzt = len(x) * 1000 // tonserver.RATE
        return marken and len(heard) > marken[-1] + 1 and jetzt - heard[-1][1] >= quiet_ms
    e2e._wait(over, 90, "a sound after the click to be played out")


def temp_recordings(s):
    """The program's temporary recordings, oldest first, each with its bytes."""
    out = []
    for name in s.temp_recordings():
        path = os.path.join(s.tmp, name)
        try:
            with open(path, "rb") as f:
                out.append((os.stat(path).st_mtime, name, path, f.read()))
        except FileNotFoundError:
            pass  # removed meanwhile
    return sorted(out)


def test(session):
    with session() as s, tonserver.TonServer(s) as ton:
        start = start_new_game(s, "wimmelo-ton")
        fragen = {pack_recording(s, n): n for n in FRAGEN}
        with ton.aufnahme("erste_runde") as a:
            start.click()
            s.wait_gone(name="START!", role="push button", timeout=30)
            karte = s.wait_for(name="Karte 1", role="push button", timeout=120)
            s.wait_for(name=WO_IST, role="canvas", timeout=120)
            vorher = {r[1] for r in temp_recordings(s)}
            marke(s, ton)
            karte.click()
            e2e._wait(lambda: s.moves() == 1, 60, "the move to be stored")
            # The clicked word, then the feedback or the pause; then the next round asks again.
            s.wait_for(name="Aufgabenstellung", role="canvas", timeout=120)
            nach_der_marke(a)
        heard = a.stretches()
        x = a.samples()
        s.screenshot("e2e_ton_zweite_runde")
        # The mark: the last stretch of its pure tone that came before the click.
        marken = marken_in(x, heard)
        if not marken:
            raise e2e.E2EError("the mark before the click was not heard (stretches %r)" % heard)

        aufnahmen = temp_recordings(s)
        frage = next((r for r in aufnahmen if r[3] in fragen), None)
        if frage is None:
            raise e2e.E2EError("no question among the temporary recordings %r" % [r[1] for r in aufnahmen])
        vor_klick = [t for t in heard[:marken[-1]]]
        got, want = tonserver.require_heard(vor_klick, frage[2], "the question " + fragen[frage[3]])
        print("question %s: heard %d ms of %d ms" % (fragen[frage[3]], got, want))

        nach = [r for r in aufnahmen if r[1] not in vorher]
        if not nach:
            raise e2e.E2EError("no recording was played after the click")
        wort = nach[0]  # the clicked card's word comes first
        nach_klick = heard[marken[-1] + 1:]
        if not nach_klick:
            raise e2e.E2EError("nothing heard after the click (stretches %r)" % heard)
        got, want = tonserver.require_heard(nach_klick[:1], wort[2], "the clicked word")
        print("clicked word: heard %d ms of %d ms" % (got, want))

        # Closing during the game asks first.
        s.focus()
        s.key("alt+d")
        s.wait_for(name="Beenden", role="menu item", timeout=10)
        s.key("b")
        s.wait_for(name="Ja", role="push button", timeout=30).click()
        if s.wait_exit(60) != 0:
            raise e2e.E2EError("the program did not end cleanly")
        tonserver.require_output(s)


if __name__ == "__main__":
    e2e.main(test)
