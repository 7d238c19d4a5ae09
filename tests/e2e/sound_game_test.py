"""What a child hears of a first round, recorded from a private sound server's
null sink while the real program plays it: the question "Wo versteckt sich das
Bild?" in full (its longest stretch of sound at least nine tenths of the
recording's own), and, after a click on a card, that card's word in full."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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
            klick_ms = a.ms_since_start()
            karte.click()
            e2e._wait(lambda: s.moves() == 1, 60, "the move to be stored")
            # The clicked word, then the feedback or the pause; then the next round asks again.
            s.wait_for(name="Aufgabenstellung", role="canvas", timeout=120)
            a.wait_quiet_after_sound(klick_ms, quiet_ms=300)
        heard = a.stretches()
        s.screenshot("e2e_ton_zweite_runde")

        aufnahmen = temp_recordings(s)
        frage = next((r for r in aufnahmen if r[3] in fragen), None)
        if frage is None:
            raise e2e.E2EError("no question among the temporary recordings %r" % [r[1] for r in aufnahmen])
        vor_klick = [t for t in heard if t[0] < klick_ms]
        got, want = tonserver.require_heard(vor_klick, frage[2], "the question " + fragen[frage[3]])
        print("question %s: heard %d ms of %d ms" % (fragen[frage[3]], got, want))

        nach = [r for r in aufnahmen if r[1] not in vorher]
        if not nach:
            raise e2e.E2EError("no recording was played after the click")
        wort = nach[0]  # the clicked card's word comes first
        nach_klick = [t for t in heard if t[0] >= klick_ms]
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


if __name__ == "__main__":
    e2e.main(test)
