"""An own recording through the real program: Extras > Eigene Aufnahmen..., find a
word, import a recording through the real file dialog, see it marked, and find it
stored under a digest name with the use of own recordings switched on."""

import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402


def open_recordings_at(s, word):
    """First start, then the own-recordings window by the keyboard, searched for `word`."""
    s.start()
    s.wait_for(name="Weiter", role="push button", timeout=120).click()
    s.wait_gone(name="Weiter", role="push button")
    s.focus()
    s.key("alt+x")
    s.wait_for(name="Eigene Aufnahmen...", role="menu item", timeout=10).click()
    suche = s.wait_for(name="Suchen", role="text", timeout=20)
    suche.click()
    s.type(word)
    s.wait_for(name=word, timeout=10)


def test(session):
    with session() as s:
        wav = os.path.join(s.home, "sonne_von_mir.wav")
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav,
                        "synth", "0.6", "sine", "440", "vol", "0.2", "pad", "0.3", "0.3"], check=True)
        open_recordings_at(s, "Sonne")
        s.screenshot("e2e_eigene_aufnahmen_suche")

        s.wait_for(name="Weibliche Stimme, gefragt: Datei importieren", role="push button").click()
        s.file_dialog("Aufnahme importieren", wav)
        s.wait_for(name="\u25CF eigene Aufnahme", role="label", timeout=30)
        s.screenshot("e2e_eigene_aufnahmen_importiert")

        s.wait_for(name="Schließen", role="push button").click()
        s.wait_gone(name="Suchen", role="text")

        folder = os.path.join(s.home, "Documents", "Wimmelo", "Aufnahmen")
        with open(os.path.join(folder, "aufnahmen.json"), encoding="utf-8") as f:
            index = json.load(f)["aufnahmen"]
        if len(index) != 1 or index[0]["begriff"] != "Sonne" or index[0]["stimme"] != "w" or index[0]["variante"] != 1:
            raise e2e.E2EError("unexpected index: %r" % index)
        if not re.fullmatch(r"[0-9a-f]{32}_w1\.mp3", index[0]["datei"]):
            raise e2e.E2EError("file not named by a digest: %s" % index[0]["datei"])
        if not os.path.getsize(os.path.join(folder, index[0]["datei"])):
            raise e2e.E2EError("empty recording")

        code = s.close_program()
        if code != 0:
            raise e2e.E2EError("exit code %d" % code)
        if s.temp_recordings():
            raise e2e.E2EError("temporary recordings left: %s" % s.temp_recordings())


if __name__ == "__main__":
    e2e.main(test)
