"""A player's progress per sound in the real program: player management, the
statistics window's page "Fortschritt je Laut", the CSV export through the file
dialog, and a backup of the database, each driven by real clicks and keys."""

import os
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402


def moves_for(s):
    """A player with two games of moves on real terms of the packs: one linked to
    a sound at the start of the word, one to another sound."""
    con = sqlite3.connect(s.database(), timeout=10)
    try:
        rows = con.execute(
            "select X.BEGRIFFE_NR, L.LAUT, L.POSITION from XBEGRIFFELAUTE X join LAUTE L on L.LAUTE_NR=X.LAUTE_NR "
            "where L.TYP=1 and L.POSITION=1 order by L.LAUT, X.BEGRIFFE_NR").fetchall()
        if len(rows) < 2:
            raise e2e.E2EError("no terms with sounds in the index")
        term, laut, _ = rows[0]
        con.execute("insert into SPIELER(VORNAME,NACHNAME,STRASSE,PLZ,ORT) values ('Mia','','','','')")
        player = con.execute("select SPIELER_NR from SPIELER where VORNAME='Mia'").fetchone()[0]
        for day, outcomes in ((46001.4, (0, 1, 0, 1)), (46008.4, (1, 1, 1, 0))):
            con.execute("insert into SPIELE(SPIELER_NR,EINSTELLUNGEN,SPIELSTART,VERSUCHE,DURCHGESPIELT) "
                        "values (?, '4 Karten, 5 Runden', ?, 0, 1)",
                        (player, day))
            game = con.execute("select max(SPIELE_NR) from SPIELE").fetchone()[0]
            for i, ok in enumerate(outcomes):
                con.execute("insert into SPIELZUG(SPIELE_NR,ZEITPUNKT,AUSGANG,SOLLBEGRIFF,ISTBEGRIFF,BENOETIGTE_ZEIT) "
                            "values (?,?,?,?,?,?)", (game, day + (i + 1) * 10 / 86400, ok, term, term, 1500 + 100 * i))
        con.commit()
        return laut + " Anlaut"
    finally:
        con.close()


def test(session):
    with session() as s:
        s.start()
        s.wait_for(name="Weiter", role="push button", timeout=120).click()
        s.wait_gone(name="Weiter", role="push button")
        sound = moves_for(s)

        s.focus()
        s.key("alt+x")
        s.wait_for(name="Spielerverwaltung...", role="menu item", timeout=10)
        s.key("s")
        verwaltung = s.wait_for(name="Spielerverwaltung", role="dialog", timeout=30)
        s.wait_for(name="Mia", role="table cell", timeout=30).click()
        s.wait_for(name="Statistik...", role="push button", timeout=10).click()
        statistik = s.wait_for(name="Statistik", role="dialog", timeout=30)
        s.wait_for(name="Fortschritt je Laut", role="page tab", timeout=10).click()
        row = s.wait_for(name=sound, timeout=30)
        row.click()
        s.wait_for(name="Verlauf", timeout=10)
        s.screenshot("e2e_fortschritt")

        # The moves as a table, through the file dialog.
        csv = os.path.join(s.home, "Documents", "mia.csv")
        s.wait_for(name="Exportieren...", role="push button").click()
        s.file_dialog("Exportieren", csv)
        s.wait_for(name="OK", role="push button", timeout=30).click()
        s.wait_gone(name="OK", role="push button")
        with open(csv, encoding="utf-8-sig") as f:
            lines = f.read().splitlines()
        if len(lines) != 9 or not lines[0].startswith("Spieler;Spiel;") or sound not in lines[1]:
            raise e2e.E2EError("unexpected export: %r" % lines[:3])

        s.wait_for(name="Schließen", role="push button", root=statistik.node).click()
        s.wait_gone(name="Statistik", role="dialog")

        # A backup of the whole database from player management.
        backup = os.path.join(s.home, "Documents", "sicherung.wdb")
        s.wait_for(name="Sicherung speichern...", role="push button").click()
        s.file_dialog("Sicherung speichern", backup)
        s.wait_for(name="OK", role="push button", timeout=30).click()
        s.wait_gone(name="OK", role="push button")
        con = sqlite3.connect("file:" + backup + "?mode=ro", uri=True)
        try:
            if con.execute("pragma integrity_check").fetchone()[0] != "ok":
                raise e2e.E2EError("backup damaged")
            if con.execute("select count(*) from SPIELZUG").fetchone()[0] != 8:
                raise e2e.E2EError("backup without the moves")
        finally:
            con.close()
        s.screenshot("e2e_spielerverwaltung_sicherung")

        s.wait_for(name="Schließen", role="push button", root=verwaltung.node).click()
        s.wait_gone(name="Spielerverwaltung", role="dialog")
        if s.close_program() != 0:
            raise e2e.E2EError("the program did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
