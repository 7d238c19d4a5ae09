"""The own-recordings window's buttons as they are heard, from a private sound
server's null sink: "Anhören" plays the adult's own recording and "Bildeck" the
pack's, each in full (the longest stretch of sound at least nine tenths of the
file's own), the pack's from memory, through no temporary file."""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
import tonserver  # noqa: E402
from own_recordings_test import open_recordings_at  # noqa: E402
from sound_game_test import als_datei, query_bytes, wimmelo_pack  # noqa: E402

ZEILE = "Weibliche Stimme, gefragt"


def pack_aufnahme(s, begriff, variante):
    """A recording of the word's first pack, as our pack tool reads it."""
    rows = query_bytes(s, "select k.DATEINAME from BEGRIFFE b join BILDECKS k on k.BILDECKS_NR = b.BILDECKS_NR "
                          "where b.BEGRIFF = ? and b.ORDNER = '' order by b.BEGRIFFE_NR limit 1", (begriff,))
    if not rows:
        raise e2e.E2EError("no pack holds %s" % begriff)
    pack = rows[0][0]
    # A path that Windows-1252 cannot hold is stored as UTF-8 behind a byte order mark.
    pack = pack[3:].decode("utf-8") if pack.startswith(b"\xef\xbb\xbf") else pack.decode("cp1252")
    return wimmelo_pack(s, pack, "%s/%s %s.mp3" % (begriff, begriff, variante))


def test(session):
    with session() as s, tonserver.TonServer(s) as ton:
        wav = os.path.join(s.home, "sonne_von_mir.wav")
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav,
                        "synth", "1.5", "sine", "440", "vol", "0.2", "pad", "0.3", "0.3"], check=True)
        open_recordings_at(s, "Sonne")
        s.wait_for(name=ZEILE + ": Datei importieren", role="push button").click()
        s.file_dialog("Aufnahme importieren", wav)
        s.wait_for(name="\u25CF eigene Aufnahme", role="label", timeout=30)

        folder = os.path.join(s.home, "Documents", "Wimmelo", "Aufnahmen")
        with open(os.path.join(folder, "aufnahmen.json"), encoding="utf-8") as f:
            eigene = os.path.join(folder, json.load(f)["aufnahmen"][0]["datei"])

        with ton.aufnahme("anhoeren") as a:
            s.wait_for(name=ZEILE + ": eigene Aufnahme anhören", role="push button").click()
            heard = a.wait_quiet_after_sound()
        got, want = tonserver.require_heard(heard, eigene, "Anhören")
        print("Anhören: heard %d ms of %d ms" % (got, want))

        vorher = set(s.temp_recordings())
        with ton.aufnahme("bildeck") as a:
            s.wait_for(name=ZEILE + ": Aufnahme des Bildecks anhören", role="push button").click()
            heard = a.wait_quiet_after_sound()
        neu = [n for n in s.temp_recordings() if n not in vorher]
        if neu:
            raise e2e.E2EError("the pack's recording went through the temporary folder: %r" % neu)
        # What the button plays: the word's first pack, female voice, first variant.
        got, want = tonserver.require_heard(heard, als_datei(s, "sonne_w1.mp3", pack_aufnahme(s, "Sonne", "w1")),
                                            "Bildeck")
        print("Bildeck: heard %d ms of %d ms" % (got, want))

        s.wait_for(name="Schließen", role="push button").click()
        s.wait_gone(name="Suchen", role="text")
        if s.close_program() != 0:
            raise e2e.E2EError("the program did not end cleanly")
        tonserver.require_output(s)


if __name__ == "__main__":
    e2e.main(test)
