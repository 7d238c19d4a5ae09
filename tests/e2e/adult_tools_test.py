"""What the adult reaches for while the child plays, in the real program: the choice
saved as a practice list, the game held with P and let go with the space bar (the
stored time leaves the pause out), full screen with F11 and back with Escape, and the
list used for a second player."""

import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from spielvorlage import start_new_game, seed_player  # noqa: E402
from whole_game_test import choose, extents  # noqa: E402

WO_IST = "Wo ist der gesuchte Begriff?"
PAUSE = "Pause \u2014 weiter mit Leertaste"
LISTE = "Meine Liste"


def count_label(s):
    return next((l.name for l in s.find_all(role="label") if (l.name or "").startswith("Es ergeben sich ")), None)


def test(session):
    with session() as s:
        start = start_new_game(s, "wimmelo-werkzeuge")
        gezaehlt = count_label(s)

        # The seeded choice saved as a practice list, its name typed into the question.
        s.wait_for(name="Übungsliste speichern...", role="push button").click()
        frage = s.wait_for(name="Übungsliste speichern", role="dialog", timeout=30)
        feld = s.wait_for(role="text", root=frage.node)
        feld.click()
        s.key("ctrl+a")
        s.type(LISTE)
        s.key("Return")
        s.wait_gone(name="Übungsliste speichern", role="dialog", timeout=30)
        if s.query("select count(*) from UEBUNGSLISTEN where NAME='%s'" % LISTE)[0][0] < 1:
            raise e2e.E2EError("the practice list was not stored")
        start.click()
        s.wait_gone(name="START!", role="push button", timeout=30)

        # The board: held with P at once, a few seconds of talk, then the space bar.
        s.wait_for(name=WO_IST, role="canvas", timeout=90)
        brett = time.monotonic()
        s.focus()
        s.key("p")
        s.wait_for(name=PAUSE, role="canvas", timeout=20)
        s.screenshot("e2e_pause")
        time.sleep(5)
        if s.moves() != 0:
            raise e2e.E2EError("a move was stored while held")
        s.focus()
        s.key("space")
        s.wait_gone(name=PAUSE, role="canvas", timeout=20)
        # The question is asked again, then the board waits once more.
        s.wait_for(name=WO_IST, role="canvas", timeout=90)
        s.wait_for(name="Karte 1", role="push button", timeout=30).press()
        e2e._wait(lambda: s.moves() == 1, 60, "the move to be stored")
        gesamt = time.monotonic() - brett
        ms = s.query("select BENOETIGTE_ZEIT from SPIELZUG")[0][0]
        if ms > (gesamt - 4.5) * 1000:
            raise e2e.E2EError("the move took %d ms of %.1f s with a 5 s pause in it" % (ms, gesamt))

        # Full screen for the child: no toolbar; Escape brings the window back.
        s.focus()
        s.key("F11")
        e2e._wait(lambda: not s.find(name="Neues Spiel", role="push button"), 20, "the toolbar hidden")
        rahmen = s.wait_for(name="Wimmelo", role="frame")
        _, _, w, h = extents(rahmen)
        if w < 1270 or h < 890:
            raise e2e.E2EError("full screen is only %dx%d" % (w, h))
        s.screenshot("e2e_vollbild")
        s.focus()
        s.key("Escape")
        s.wait_for(name="Neues Spiel", role="push button", timeout=20)
        s.screenshot("e2e_vollbild_verlassen")

        # Ending the game; then the list is used for another child.
        s.focus()
        s.key("alt+d")
        s.wait_for(name="Beenden", role="menu item", timeout=10)
        s.key("b")
        s.wait_for(name="Ja", role="push button", timeout=30).click()
        if s.wait_exit(60) != 0:
            raise e2e.E2EError("the program did not end cleanly")

        seed_player(s, "Mia")
        con = sqlite3.connect(s.database())
        try:
            con.execute("delete from PREFS where SPIELER_NR=(select SPIELER_NR from SPIELER where VORNAME='Mia')")
            con.commit()
        finally:
            con.close()
        s.start(name="wimmelo-mia")
        s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label", timeout=120)
        s.key("alt+d")
        s.wait_for(name="Neues Spiel", role="menu item", timeout=10)
        s.key("n")
        start = s.wait_for(name="START!", role="push button", timeout=30)
        e2e._wait(lambda: count_label(s) == "Es ergeben sich 0 mögliche Begriffe", 20, "Mia's empty choice")
        choose(s, ["(keine)", LISTE], LISTE)
        e2e._wait(lambda: count_label(s) == gezaehlt, 20, "the list's choice (%s)" % gezaehlt)
        s.screenshot("e2e_uebungsliste_mia")
        start.click()
        s.wait_gone(name="START!", role="push button", timeout=30)
        s.wait_for(name=WO_IST, role="canvas", timeout=90)
        spieler = s.query("select P.VORNAME from SPIELE S join SPIELER P on P.SPIELER_NR=S.SPIELER_NR "
                          "order by S.SPIELE_NR desc limit 1")
        if spieler != [("Mia",)]:
            raise e2e.E2EError("the last game is %r's" % spieler)


if __name__ == "__main__":
    e2e.main(test)
