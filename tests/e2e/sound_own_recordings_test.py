"""The own-recordings window's buttons as they are heard, from a private sound
server's null sink: "Anhören" plays the adult's own recording and "Bildeck" the
pack's, each in full (the longest stretch of sound at least nine tenths of the
file's own)."""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
import tonserver  # noqa: E402
from own_recordings_test import open_recordings_at  # noqa: E402

ZEILE = "Weibliche Stimme, gefragt"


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
        if len(neu) != 1:
            raise e2e.E2EError("the pack's recording was not written once: %r" % neu)
        got, want = tonserver.require_heard(heard, os.path.join(s.tmp, neu[0]), "Bildeck")
        print("Bildeck: heard %d ms of %d ms" % (got, want))

        s.wait_for(name="Schließen", role="push button").click()
        s.wait_gone(name="Suchen", role="text")
        if s.close_program() != 0:
            raise e2e.E2EError("the program did not end cleanly")
        tonserver.require_output(s)


if __name__ == "__main__":
    e2e.main(test)
