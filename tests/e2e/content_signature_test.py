"""Packs changed after signing, as someone with write access to a pack folder would
change them, in the real program: a term pack whose recordings of Adler and Affe are
swapped is refused at start-up with the defective pack's message and gives no terms;
a system pack with one byte of a picture changed is left out with one warning. The
hash header's signature of both still holds."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402

WILLKOMMEN = "Herzlich Willkommen zu Wimmelo!"
DEFEKT = "Das Bildeck \"tiere-getauscht.set\" ist defekt."


def label_starting(s, text):
    return next((c for c in s.find_all(role="label") if (c.name or "").replace("\r", "").startswith(text)), None)


def label_containing(s, text):
    return next((c for c in s.find_all(role="label") if text in (c.name or "")), None)


def test(session):
    aendern = os.environ.get("WIMMELO_PACK_AENDERN")
    if not aendern:
        raise e2e.E2EError("WIMMELO_PACK_AENDERN is not set")
    with session() as s:
        bildecks = os.path.join(os.path.dirname(s.program), "bildecks")
        packs = os.path.join(s.home, "packs")
        os.makedirs(os.path.join(packs, "sys"))
        getauscht = os.path.join(packs, "tiere-getauscht.set")
        system = os.path.join(packs, "sys", "system.set")
        subprocess.run([aendern, os.path.join(bildecks, "tiere.set"), getauscht, "tausche", "adler w1.mp3",
                        "affe w1.mp3"], check=True)
        subprocess.run([aendern, os.path.join(bildecks, "system.set"), system, "byte", "star_gruen.svd"], check=True)
        conf = os.path.join(s.home, "config", "Ravelt-Software")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "Bildecks.conf"), "w", encoding="utf-8") as f:
            f.write("[Getauscht]\nDaten\\pfad=%s\n\n[Systemkopie]\nDaten\\pfad=%s\n" % (getauscht, system))

        s.start()
        meldung = e2e._wait(lambda: label_starting(s, DEFEKT), 120, "the defective pack's message")
        if "Dieses Bildeck kann nicht verwendet werden." not in meldung.name:
            raise e2e.E2EError("message: %r" % meldung.name)
        s.screenshot("e2e_inhalt_defekt")
        s.wait_for(name="OK", role="push button").click()
        s.wait_for(name="Weiter", role="push button", timeout=60).click()
        s.wait_for(name=WILLKOMMEN, role="label", timeout=60)

        # The changed pack keeps its row but gives no term; the pack it came from does.
        def terms(pattern):
            return s.query("select count(*) from BEGRIFFE b join BILDECKS k on k.BILDECKS_NR = b.BILDECKS_NR "
                           "where k.DATEINAME like '%s'" % pattern)[0][0]
        if s.query("select count(*) from BILDECKS where DATEINAME like '%tiere-getauscht.set'")[0][0] != 1:
            raise e2e.E2EError("the refused pack has no row")
        if terms("%tiere-getauscht.set") != 0:
            raise e2e.E2EError("the refused pack gave terms")
        if terms("%bildecks/tiere.set") < 10:
            raise e2e.E2EError("the real pack gave no terms")

        # One warning for the changed system pack.
        s.wait_for(name="A C H T U N G", role="push button", timeout=30).click()
        warnung = e2e._wait(lambda: label_containing(s, "Das Systembildeck "), 30, "the system pack's warning")
        if "Warnung 1 von 1" not in warnung.name or "ohne seine Bilder und Aufnahmen" not in warnung.name:
            raise e2e.E2EError("warning: %r" % warnung.name)
        s.screenshot("e2e_inhalt_systembildeck")
        s.wait_for(name="Schließen", role="push button").click()
        if s.close_program() != 0:
            raise e2e.E2EError("the program did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
