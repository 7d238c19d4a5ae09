"""Two programs on one login, one database: while the first plays with Lena, the
second does not delete her ("Spieler löschen" says that a game runs, "Ja, löschen!"
is never offered). When her rows go all the same (as an older program would delete
them) and the second program's game for Max gets her game's number, the first
program's next click stores nothing in Max's game: its game ends with one message."""

import os
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from spielvorlage import seed_player, start_new_game  # noqa: E402

WO_IST = "Wo ist der gesuchte Begriff?"


class Programm:
    """One running program of the session: the session drives the one it was switched to."""

    def __init__(self, s):
        self.proc, self.app, self.log_path = s.proc, s.app, s.log_path

    def an(self, s):
        s.proc, s.app, s.log_path = self.proc, self.app, self.log_path
        return s


def labels_with(s, text):
    return [c for c in s.find_all(role="label") if text in (c.name or "")]


def delete_as_older_program(s, name):
    """The rows of a player deleted the way the player management always did."""
    con = sqlite3.connect(s.database(), timeout=30)
    try:
        nr = con.execute("select SPIELER_NR from SPIELER where VORNAME=?", (name,)).fetchone()[0]
        con.execute("delete from SPIELAUSWAHL where SPIELE_NR in (select SPIELE_NR from SPIELE where SPIELER_NR=?)",
                    (nr,))
        con.execute("delete from SPIELZUG where SPIELE_NR in (select SPIELE_NR from SPIELE where SPIELER_NR=?)", (nr,))
        con.execute("delete from SPIELE where SPIELER_NR=?", (nr,))
        con.execute("delete from PREFS where SPIELER_NR=?", (nr,))
        con.execute("delete from SPIELER where SPIELER_NR=?", (nr,))
        con.commit()
    finally:
        con.close()


def test(session):
    with session() as s:
        start = start_new_game(s, "wimmelo-zwei-a")
        start.click()
        s.wait_gone(name="START!", role="push button", timeout=30)
        s.wait_for(name="Karte 1", role="push button", timeout=90)
        s.wait_for(name=WO_IST, role="canvas", timeout=90)
        a = Programm(s)
        lenas_spiel = s.query("select S.SPIELE_NR from SPIELE S join SPIELER P on P.SPIELER_NR=S.SPIELER_NR "
                              "where P.VORNAME='Lena'")
        if len(lenas_spiel) != 1:
            raise e2e.E2EError("Lena's game was not stored: %s" % lenas_spiel)

        # The second program, on the same database; Max plays there next.
        seed_player(s, "Max")
        s.start(name="wimmelo-zwei-b")
        b = Programm(s)
        s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label", timeout=120)
        s.key("alt+x")
        s.wait_for(name="Spielerverwaltung...", role="menu item", timeout=10)
        s.key("s")
        verwaltung = s.wait_for(name="Spielerverwaltung", role="dialog", timeout=30)
        s.wait_for(name="Lena", role="table cell", timeout=30).click()
        s.wait_for(name="Spieler löschen", role="push button", root=verwaltung.node, timeout=10).click()
        e2e._wait(lambda: s.find(name="OK", role="push button") or s.find(name="Ja, löschen!", role="push button"),
                  30, "the answer to deleting")
        s.screenshot("e2e_zwei_programme_loeschen")
        if s.find(name="Ja, löschen!", role="push button"):
            raise e2e.E2EError("the delete question was asked for the player of the other program's game")
        if not labels_with(s, "läuft gerade ein Spiel"):
            raise e2e.E2EError("the refusal does not say that a game runs")
        s.wait_for(name="OK", role="push button").click()
        s.wait_gone(name="OK", role="push button")
        s.wait_for(name="Schließen", role="push button", root=verwaltung.node).click()
        s.wait_gone(name="Spielerverwaltung", role="dialog")
        if s.query("select count(*) from SPIELER where VORNAME='Lena'") != [(1,)]:
            raise e2e.E2EError("the player of the other program's game was deleted")

        # Her rows go all the same; Max's game in the second program gets her game's number.
        delete_as_older_program(s, "Lena")
        s.focus()
        s.key("alt+d")
        s.wait_for(name="Neues Spiel", role="menu item", timeout=10)
        s.key("n")
        s.wait_for(name="START!", role="push button", timeout=30).click()
        s.wait_gone(name="START!", role="push button", timeout=30)
        s.wait_for(name=WO_IST, role="canvas", timeout=90)
        max_spiel = s.query("select S.SPIELE_NR from SPIELE S join SPIELER P on P.SPIELER_NR=S.SPIELER_NR "
                            "where P.VORNAME='Max'")
        if max_spiel != lenas_spiel:
            raise e2e.E2EError("Max's game did not get Lena's number: %s, %s" % (max_spiel, lenas_spiel))

        # The first program's next click: one message, its game ends, Max's game gets nothing.
        a.an(s)
        s.wait_for(name="Karte 1", role="push button", timeout=30).press()
        s.wait_for(name="OK", role="push button", timeout=30)
        s.screenshot("e2e_zwei_programme_spiel_weg")
        if not labels_with(s, "nicht mehr in der Datenbank"):
            raise e2e.E2EError("the first program's game ended without its message")
        if s.moves() != 0:
            raise e2e.E2EError("a move of Lena's game was stored: %s" % s.query("select * from SPIELZUG"))
        s.wait_for(name="OK", role="push button").click()
        s.wait_gone(name="OK", role="push button")
        s.wait_for(name="Das Spiel wurde abgebrochen.", role="canvas", timeout=30)
        if s.find(name="Karte 1", role="push button"):
            raise e2e.E2EError("the ended game still shows its board")

        # The second program's game goes on into Max's game.
        b.an(s)
        s.wait_for(name="Karte 1", role="push button", timeout=30).press()
        e2e._wait(lambda: s.moves() == 1, 60, "Max's move to be stored")
        if s.query("select SPIELE_NR from SPIELZUG") != max_spiel:
            raise e2e.E2EError("Max's move is not in his game")

        s.focus()
        s.key("alt+d")
        s.wait_for(name="Beenden", role="menu item", timeout=10)
        s.key("b")
        s.wait_for(name="Ja", role="push button", timeout=30).click()
        if s.wait_exit(60) != 0:
            raise e2e.E2EError("the second program did not end cleanly")
        a.an(s)
        if s.close_program(60) != 0:
            raise e2e.E2EError("the first program did not end cleanly")
        marks = [f for f in os.listdir(os.path.dirname(s.database())) if f.endswith(".lock")]
        if marks:
            raise e2e.E2EError("marks of running games were left behind: %s" % marks)


if __name__ == "__main__":
    e2e.main(test)
