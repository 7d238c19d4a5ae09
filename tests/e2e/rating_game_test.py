"""A game with the child's saying rated: "Aussprache bewerten" ticked in the new-game
dialog, and after each round the board with its four buttons, found over AT-SPI by
their names. The key 1 rates the first round, the screen reader's press the second;
each rating is one row beside its move, and the game waits on the board meanwhile."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from spielvorlage import start_new_game  # noqa: E402

WO_IST = "Wo ist der gesuchte Begriff?"
KNOEPFE = ["Richtig gesprochen", "Ungenau gesprochen", "Falsch gesprochen", "Nicht bewerten"]


def ratings(s):
    return s.query("select A.BEWERTUNG, A.AUFNAHME from AUSSPRACHE A join SPIELZUG Z on "
                   "Z.SPIELZUG_NR=A.SPIELZUG_NR order by A.AUSSPRACHE_NR")


def test(session):
    with session() as s:
        start = start_new_game(s, "wimmelo-bewertung")
        bewerten = s.wait_for(name="Aussprache bewerten", role="check box", timeout=30)
        aufnehmen = s.wait_for(name="Aussprache aufnehmen", role="check box", timeout=30)
        if aufnehmen.enabled():
            raise e2e.E2EError("recording can be ticked without rating")
        bewerten.click()
        e2e._wait(aufnehmen.enabled, 10, "recording to become possible with rating")
        s.screenshot("e2e_neues_spiel_bewertung")
        start.click()
        s.wait_gone(name="START!", role="push button", timeout=30)

        # Round 1: a click, then the rating board waits for the key 1.
        s.wait_for(name=WO_IST, role="canvas", timeout=120)
        s.wait_for(name="Karte 1", role="push button", timeout=60).press()
        e2e._wait(lambda: s.moves() == 1, 60, "the first move to be stored")
        for name in KNOEPFE:
            s.wait_for(name=name, role="push button", timeout=60)
        s.wait_for(name="Wie wurde das Wort gesprochen?", role="canvas", timeout=30)
        time.sleep(2)  # the board stays: no timer moves the game on
        if s.moves() != 1 or ratings(s):
            raise e2e.E2EError("the game went on without a rating")
        s.screenshot("e2e_bewertung")
        s.focus()
        s.key("1")
        e2e._wait(lambda: len(ratings(s)) == 1, 30, "the first rating to be stored")

        # Round 2: the screen reader presses "Falsch gesprochen".
        s.wait_for(name=WO_IST, role="canvas", timeout=120)
        s.wait_for(name="Karte 2", role="push button", timeout=60).press()
        e2e._wait(lambda: s.moves() == 2, 60, "the second move to be stored")
        s.wait_for(name="Falsch gesprochen", role="push button", timeout=60).press()
        e2e._wait(lambda: len(ratings(s)) == 2, 30, "the second rating to be stored")
        if [r[0] for r in ratings(s)] != [1, 3]:
            raise e2e.E2EError("stored ratings %r" % ratings(s))
        if any(r[1] for r in ratings(s)):
            raise e2e.E2EError("a recording without recording ticked: %r" % ratings(s))

        s.focus()
        s.key("alt+d")
        s.wait_for(name="Beenden", role="menu item", timeout=10)
        s.key("b")
        s.wait_for(name="Ja", role="push button", timeout=30).click()
        if s.wait_exit(60) != 0:
            raise e2e.E2EError("the program did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
