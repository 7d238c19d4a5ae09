"""A game on a machine without sound: no sound server at all. The program says once,
in its message box, that there is no sound output, and the game plays on silently;
the second round says nothing more."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from spielvorlage import start_new_game  # noqa: E402

WO_IST = "Wo ist der gesuchte Begriff?"
OHNE_TON = "Es ist keine Tonausgabe erreichbar."


def meldungen(s):
    return [c for c in s.find_all(role="label") if c.name.startswith(OHNE_TON)]


def test(session):
    with session(ton=False) as s:
        start = start_new_game(s, "wimmelo-ohne-ton")
        start.click()
        s.wait_gone(name="START!", role="push button", timeout=30)

        e2e._wait(lambda: meldungen(s), 120, "the message that there is no sound")
        s.screenshot("e2e_ohne_ton")
        s.wait_for(name="OK", role="push button", timeout=30).click()
        s.wait_gone(name="OK", role="push button", timeout=30)

        for runde in (1, 2):
            s.wait_for(name=WO_IST, role="canvas", timeout=120)
            s.wait_for(name="Karte %d" % runde, role="push button", timeout=60).press()
            e2e._wait(lambda: s.moves() == runde, 60, "move %d to be stored" % runde)
        # The third round's question came: the game went on without another word.
        s.wait_for(name=WO_IST, role="canvas", timeout=120)
        if meldungen(s):
            raise e2e.E2EError("the message came again in the same game")

        s.focus()
        s.key("alt+d")
        s.wait_for(name="Beenden", role="menu item", timeout=10)
        s.key("b")
        s.wait_for(name="Ja", role="push button", timeout=30).click()
        if s.wait_exit(60) != 0:
            raise e2e.E2EError("the program did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
