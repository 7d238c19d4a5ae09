"""Player management opened from the toolbar during a game: the player of the
running game is not deleted ("Spieler löschen", "Ja, löschen!" is never offered
for her), the game goes on storing its moves for her, and the game keeps what it
practises beside its row."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from spielvorlage import start_new_game  # noqa: E402


def test(session):
    with session() as s:
        start = start_new_game(s, "wimmelo-laufend")
        start.click()
        s.wait_gone(name="START!", role="push button", timeout=30)
        s.wait_for(name="Karte 1", role="push button", timeout=90)
        s.wait_for(name="Wo ist der gesuchte Begriff?", role="canvas", timeout=90)

        # The toolbar's player management, in the middle of the game.
        s.wait_for(name="Spielerverwaltung", role="push button", timeout=10).click()
        verwaltung = s.wait_for(name="Spielerverwaltung", role="dialog", timeout=30)
        s.wait_for(name="Lena", role="table cell", timeout=30).click()
        s.wait_for(name="Spieler löschen", role="push button", timeout=10).click()
        s.wait_for(name="OK", role="push button", timeout=30)
        s.screenshot("e2e_laufender_spieler")
        if s.find(name="Ja, löschen!", role="push button"):
            raise e2e.E2EError("the delete question was asked for the running game's player")
        s.wait_for(name="OK", role="push button").click()
        s.wait_gone(name="OK", role="push button")
        s.wait_for(name="Schließen", role="push button", root=verwaltung.node).click()
        s.wait_gone(name="Spielerverwaltung", role="dialog")
        if s.query("select count(*) from SPIELER where VORNAME='Lena'") != [(1,)]:
            raise e2e.E2EError("the running game's player was deleted")

        # The game goes on and its move is stored for her game.
        s.wait_for(name="Karte 1", role="push button", timeout=90).press()
        e2e._wait(lambda: s.moves() == 1, 60, "the move to be stored")
        rows = s.query("select S.SPIELER_NR from SPIELZUG Z join SPIELE S on S.SPIELE_NR=Z.SPIELE_NR "
                       "join SPIELER P on P.SPIELER_NR=S.SPIELER_NR where P.VORNAME='Lena'")
        if len(rows) != 1:
            raise e2e.E2EError("the move is not Lena's: %s" % rows)
        # What the game practises: the terms ticked under their sound, as the dialog stored them.
        chosen = s.query("select count(*) from SPIELAUSWAHL A join SPIELE S on S.SPIELE_NR=A.SPIELE_NR")
        if chosen[0][0] < 1:
            raise e2e.E2EError("the game did not store what it practises")

        s.focus()
        s.key("alt+d")
        s.wait_for(name="Beenden", role="menu item", timeout=10)
        s.key("b")
        s.wait_for(name="Ja", role="push button", timeout=30).click()
        if s.wait_exit(60) != 0:
            raise e2e.E2EError("the program did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
