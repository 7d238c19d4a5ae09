"""A player ready to play, for the tests that play a game: the packs indexed by a
first start, then a player whose stored choice is one sound with enough terms."""

import configparser
import os
import sqlite3

import wimmelo_e2e as e2e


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



def start_new_game(s, run_name, name="Lena"):
    """First start (greeting and index), the player seeded, a second start named
    `run_name`, and the new-game dialog opened by the keyboard; returns its START!."""
    s.start()
    s.wait_for(name="Weiter", role="push button", timeout=120).click()
    s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label")
    if s.close_program() != 0:
        raise e2e.E2EError("first run did not end cleanly")
    seed_player(s, name)
    s.start(name=run_name)
    s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label", timeout=120)
    s.key("alt+d")
    s.wait_for(name="Neues Spiel", role="menu item", timeout=10)
    s.key("n")
    return s.wait_for(name="START!", role="push button", timeout=30)
