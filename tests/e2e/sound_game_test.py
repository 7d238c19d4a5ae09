"""What a child hears of a first round, recorded from a private sound server's
null sink while the real program plays it: the question "Wo versteckt sich das
Bild?" in full (its longest stretch of sound at least nine tenths of the
recording's own), and, after a click on a card, that card's word in full."""

import os
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy  # noqa: E402

import wimmelo_e2e as e2e  # noqa: E402
import tonserver  # noqa: E402
from spielvorlage import start_new_game  # noqa: E402

WO_IST = "Wo ist der gesuchte Begriff?"


def wimmelo_pack(s, pack, path):
    """The bytes of one file of a pack, read by our pack tool beside the program."""
    bin_dir = os.path.dirname(s.program)
    return subprocess.run([os.path.join(bin_dir, "wimmelo-pack"), "cat", pack, path],
                          capture_output=True, check=True).stdout


def pack_recording(s, name):
    """The bytes of a system recording, read from the program's own system pack."""
    return wimmelo_pack(s, os.path.join(os.path.dirname(s.program), "bildecks", "system.set"),
                        "Kartenpaare/%s.mp3" % name)


def query_bytes(s, sql, args=()):
    """Like s.query, with the texts as stored (Windows-1252), not decoded."""
    con = sqlite3.connect("file:" + s.database() + "?mode=ro", uri=True)
    con.text_factory = bytes
    try:
        return con.execute(sql, args).fetchall()
    finally:
        con.close()


def gewaehlt(s, spieler):
    """The voice ("w" or "m") and whether the target word is said ("speakit"), as
    START stored the dialog's choice among the player's preferences."""
    prefs = {k.decode(): v.decode() for k, v in query_bytes(
        s, "select KEY_, VALUE_ from PREFS where SPIELER_NR = (select SPIELER_NR from SPIELER where VORNAME = ?)",
        (spieler,))}
    if prefs.get("Speak") not in ("0", "1"):
        raise e2e.E2EError("the game was started without a voice that says the words: %r" % prefs)
    return ("w" if prefs["Speak"] == "0" else "m"), prefs.get("speakit") == "1"


def als_datei(s, name, data):
    """Writes the bytes of a recording where tonserver can measure them."""
    path = os.path.join(s.home, "erwartet_" + name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def geklicktes_wort(s, stimme):
    """The clicked card's word as the program plays it after the click (second
    variant in the chosen voice), from its pack as the first move names it."""
    rows = query_bytes(s, "select b.BEGRIFF, k.DATEINAME from SPIELZUG z join BEGRIFFE b on b.BEGRIFFE_NR = "
                          "z.SOLLBEGRIFF join BILDECKS k on k.BILDECKS_NR = b.BILDECKS_NR order by z.SPIELZUG_NR")
    if not rows:
        raise e2e.E2EError("no move with its term and pack stored")
    begriff, pack = rows[0][0].decode("cp1252"), rows[0][1]
    # A path that Windows-1252 cannot hold is stored as UTF-8 behind a byte order mark.
    pack = pack[3:].decode("utf-8") if pack.startswith(b"\xef\xbb\xbf") else pack.decode("cp1252")
    return begriff, wimmelo_pack(s, pack, "%s/%s %s2.mp3" % (begriff, begriff, stimme))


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


def test(session):
    # The silent output plays into no sink: there the round must take its time instead.
    stumm = os.environ.get("WIMMELO_AUDIO") == "none"
    with session() as s, tonserver.TonServer(s) as ton:
        start = start_new_game(s, "wimmelo-ton")
        # The sounds are played from memory: the private temporary folder gains nothing.
        tmp_vorher = set(os.listdir(s.tmp))
        with ton.aufnahme("erste_runde") as a:
            start.click()
            s.wait_gone(name="START!", role="push button", timeout=30)
            karte = s.wait_for(name="Karte 1", role="push button", timeout=120)
            s.wait_for(name=WO_IST, role="canvas", timeout=120)
            marke(s, ton)
            geklickt = time.monotonic()
            karte.click()
            e2e._wait(lambda: s.moves() == 1, 60, "the move to be stored")
            # The clicked word, then the feedback or the pause; then the next round asks again.
            s.wait_for(name="Aufgabenstellung", role="canvas", timeout=120)
            bis_zur_frage = (time.monotonic() - geklickt) * 1000
            if stumm:
                time.sleep(1)
            else:
                nach_der_marke(a)
        heard = a.stretches()
        x = a.samples()
        s.screenshot("e2e_ton_zweite_runde")
        # The mark: the last stretch of its pure tone that came before the click.
        marken = marken_in(x, heard)
        if not marken:
            raise e2e.E2EError("the mark before the click was not heard (stretches %r)" % heard)

        stimme, vorsprechen = gewaehlt(s, "Lena")
        begriff, wort = geklicktes_wort(s, stimme)
        if stumm:
            fremd = [t for i, t in enumerate(heard) if i not in marken]
            if fremd:
                raise e2e.E2EError("the silent output was heard: %r" % fremd)
            # Each recording lasts as long as it would sound: the clicked word at least.
            want = tonserver.longest_sound_ms(als_datei(s, "wort.mp3", wort))
            if bis_zur_frage < want:
                raise e2e.E2EError("the next round came %d ms after the click, before the word's %d ms"
                                   % (bis_zur_frage, want))
            print("silent: the next round %d ms after the click, the word %d ms" % (bis_zur_frage, want))
        else:
            hoeren(s, heard, marken, stimme, vorsprechen, begriff, wort)
        neu = set(os.listdir(s.tmp)) - tmp_vorher
        if neu:
            raise e2e.E2EError("the game wrote into the temporary folder: %s" % sorted(neu))

        # Closing during the game asks first.
        s.focus()
        s.key("alt+d")
        s.wait_for(name="Beenden", role="menu item", timeout=10)
        s.key("b")
        s.wait_for(name="Ja", role="push button", timeout=30).click()
        if s.wait_exit(60) != 0:
            raise e2e.E2EError("the program did not end cleanly")
        tonserver.require_output(s)


def hoeren(s, heard, marken, stimme, vorsprechen, begriff, wort):
    """The question before the mark heard in full, and the clicked word first after it."""
    frage = "woversteckt%s_%s" % ("sichdasbild" if vorsprechen else "sichdiesesbild", stimme)
    vor_klick = [t for t in heard[:marken[-1]]]
    got, want = tonserver.require_heard(vor_klick, als_datei(s, frage + ".mp3", pack_recording(s, frage)),
                                        "the question " + frage)
    print("question %s: heard %d ms of %d ms" % (frage, got, want))

    nach_klick = heard[marken[-1] + 1:]
    if not nach_klick:
        raise e2e.E2EError("nothing heard after the click (stretches %r)" % heard)
    # The clicked card's word comes first.
    got, want = tonserver.require_heard(nach_klick[:1], als_datei(s, "wort.mp3", wort), "the clicked word")
    print("clicked word %s: heard %d ms of %d ms" % (begriff, got, want))


if __name__ == "__main__":
    e2e.main(test)
