"""A game played without a mouse: the new-game dialog's START! by the keyboard, the
board's cards found over AT-SPI as "Karte 1", "Karte 2", …, one chosen with the
arrow keys and Enter, one pressed through its accessible action; every choice is
one stored move, and closing during the game asks first and leaves nothing behind."""

import configparser
import os
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402


def seed_player(s, name="Lena"):
    """A player whose stored choice is one sound with enough terms, as the new-game
    dialog would have stored it, and who was the last to play."""
    con = sqlite3.connect(s.database())
    try:
        laut = con.execute("select LAUTE_NR from XBEGRIFFELAUTE group by LAUTE_NR "
                           "having count(*) >= 8 order by count(*) desc limit 1").fetchone()[0]
        cur = con.execute("insert into SPIELER (VORNAME, NACHNAME, STRASSE, PLZ, ORT) values (?, '', '', '', '')",
                          (name,))
        # Terms are stored with the sound they were ticked under.
        begriffe = [r[0] for r in con.execute("select distinct BEGRIFFE_NR from XBEGRIFFELAUTE where LAUTE_NR = ? "
                                              "order by BEGRIFFE_NR limit 8", (laut,))]
        for key, value in (("Begriffe", ",".join(map(str, begriffe))),
                           ("ParentLauteNr", ",".join([str(laut)] * len(begriffe))),
                           ("wielange", "0")):
            con.execute("insert into PREFS (SPIELER_NR, KEY_, VALUE_) values (?, ?, ?)", (cur.lastrowid, key, value))
        con.commit()
    finally:
        con.close()
    conf = os.path.join(s.home, "config", "Ravelt-Software", "Wimmelo.conf")
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(conf, encoding="utf-8")
    if not ini.has_section("Daten"):
        ini.add_section("Daten")
    ini.set("Daten", "letzterspieler", name)
    with open(conf, "w", encoding="utf-8") as f:
        ini.write(f, space_around_delimiters=False)


def moves(s):
    return s.query("select count(*) from SPIELZUG")[0][0]


def test(session):
    with session() as s:
        s.start()
        s.wait_for(name="Weiter", role="push button", timeout=120).click()
        s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label")
        neu = s.find_all(name="Neues Spiel", role="menu item", showing=False)
        if not neu or not neu[0].enabled():
            s.close_program()
            print("the new-game command is not part of this build: skipped")
            raise SystemExit(e2e.SKIP)
        if s.close_program() != 0:
            raise e2e.E2EError("first run did not end cleanly")
        seed_player(s)

        s.start(name="wimmelo-spiel")
        s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label", timeout=120)
        s.key("alt+d")
        s.wait_for(name="Neues Spiel", role="menu item", timeout=10)
        s.key("n")
        start = s.wait_for(name="START!", role="push button", timeout=30)
        s.screenshot("e2e_neues_spiel")
        start.click()
        s.wait_gone(name="START!", role="push button", timeout=30)

        # The board: its cards are the game area's children.
        karte1 = s.wait_for(name="Karte 1", role="push button", timeout=90)
        s.wait_for(name="Wo ist der gesuchte Begriff?", role="canvas", timeout=90)
        s.screenshot("e2e_spielfeld")
        s.focus()
        s.key("Right")   # the frame appears on the first card
        s.key("Right")   # and moves to the second
        s.screenshot("e2e_spielfeld_tastatur")
        s.key("Return")
        e2e._wait(lambda: moves(s) == 1, 60, "the first move to be stored")
        del karte1

        # Next round: a card pressed through its accessible action.
        s.wait_for(name="Wo ist der gesuchte Begriff?", role="canvas", timeout=90)
        s.wait_for(name="Karte 3", role="push button", timeout=90).press()
        e2e._wait(lambda: moves(s) == 2, 60, "the second move to be stored")

        # Closing during the game asks; "Ja" ends it, nothing is left behind.
        s.focus()
        s.key("alt+d")
        s.wait_for(name="Beenden", role="menu item", timeout=10)
        s.key("b")
        ja = s.wait_for(name="Ja", role="push button", timeout=30)
        s.screenshot("e2e_beenden_frage")
        ja.click()
        if s.wait_exit(60) != 0:
            raise e2e.E2EError("the program did not end cleanly")
        if s.temp_recordings():
            raise e2e.E2EError("temporary recordings left: %s" % s.temp_recordings())
        if moves(s) != 2:
            raise e2e.E2EError("%d moves stored for two choices" % moves(s))
        played = s.query("select DURCHGESPIELT from SPIELE")
        if played != [(0,)]:
            raise e2e.E2EError("the abandoned game is stored as %s" % played)


if __name__ == "__main__":
    e2e.main(test)
