"""First and second start of the real program in its own X server: the greeting
comes once, the packs are indexed, and closing leaves no temporary recording."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402

WILLKOMMEN = "Herzlich Willkommen zu Wimmelo!"


def test(session):
    home = None
    with session() as s:
        s.start()
        weiter = s.wait_for(name="Weiter", role="push button", timeout=120)
        s.wait_for(name="Hilfe lesen", role="push button")
        s.screenshot("e2e_begruessung")
        weiter.click()
        s.wait_gone(name="Weiter", role="push button")
        s.wait_for(name=WILLKOMMEN, role="label")
        s.screenshot("e2e_hauptfenster_willkommen")

        terms = s.query("select count(*) from BEGRIFFE")[0][0]
        links = s.query("select count(*) from XBEGRIFFELAUTE")[0][0]
        packs = s.query("select count(*) from BILDECKS")[0][0]
        if terms < 200 or links < terms or packs < 2:
            raise e2e.E2EError("packs not indexed: %d terms, %d links, %d packs" % (terms, links, packs))

        # The about window, when it is part of this build, by the keyboard: Alt+H, B.
        s.focus()
        s.key("alt+h")
        item = s.wait_for(name="Über...", role="menu item", timeout=10)
        if item.enabled():
            s.key("b")
            ok = s.wait_for(name="OK", role="push button", timeout=20)
            s.screenshot("e2e_ueber")
            ok.click()
            s.wait_gone(name="OK", role="push button")
        else:
            s.key("Escape")

        code = s.close_program()
        if code != 0:
            raise e2e.E2EError("exit code %d" % code)
        left = s.temp_recordings()
        if left:
            raise e2e.E2EError("temporary recordings left: %s" % left)
        home = s.home

        # Second start in the same home: no greeting.
        s.start(name="wimmelo-2")
        s.wait_for(name=WILLKOMMEN, role="label", timeout=120)
        if s.find(name="Weiter", role="push button"):
            raise e2e.E2EError("greeted again on the second start")
        s.screenshot("e2e_zweiter_start")
        if s.close_program() != 0:
            raise e2e.E2EError("second run did not end cleanly")
        if s.temp_recordings():
            raise e2e.E2EError("temporary recordings left after the second run")
    if home and os.path.exists(home):
        raise e2e.E2EError("private home not removed")


if __name__ == "__main__":
    e2e.main(test)
