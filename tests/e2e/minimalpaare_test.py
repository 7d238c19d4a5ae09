"""A minimal-pair game in the real program: the new-game dialog's branch
"Minimalpaare" opened and the contrast "k – t" ticked alone with real clicks, three
rounds on nine cards whose every board shows four whole pairs of k – t and one more
word of it (each card telling its word to the screen reader), the moves stored with their contrast, and the confusions read
back on the progress page."""

import os
import re
import sqlite3
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from gi.repository import Atspi  # noqa: E402
from spielvorlage import seed_player  # noqa: E402

WO_IST = "Wo ist der gesuchte Begriff?"
KT = "k \u2013 t"
PAARE = [{"Kopf", "Topf"}, {"Kanne", "Tanne"}, {"Katze", "Tatze"}, {"Wecker", "Wetter"}, {"Kasse", "Tasse"},
         {"Keller", "Teller"}, {"Kasten", "Tasten"}]
WOERTER = set().union(*PAARE)


def tree_item(s, name):
    for role in ("tree item", "table cell", "list item"):
        hit = s.find(name=name, role=role)
        if hit:
            return hit
    return None


def click_state_image(s, item):
    e = item.node.get_extents(Atspi.CoordType.SCREEN)
    s.click_at(e.x + 10, e.y + e.height // 2)


def cards(s):
    canvas = s.find(name=WO_IST, role="canvas")
    if not canvas:
        return None
    found = [c for c in canvas.children() if re.match(r"^Karte \d+$", c.name or "")]
    return found or None


def test(session):
    with session() as s:
        s.start()
        s.wait_for(name="Weiter", role="push button", timeout=120).click()
        s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label")
        if s.close_program() != 0:
            raise e2e.E2EError("first run did not end cleanly")
        seed_player(s, "Lena")
        # Only the contrast is to be played: the seeded terms go.
        con = sqlite3.connect(s.database())
        con.execute("delete from PREFS where KEY_ in ('Begriffe','ParentLauteNr')")
        con.commit()
        con.close()
        s.start(name="wimmelo-minimalpaare")
        s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label", timeout=120)
        s.wait_for(name="Neues Spiel", role="push button").click()
        s.wait_for(name="Neues Spiel", role="dialog", timeout=30)

        # The fourth branch, at the foot of the tree: its process opened by the keyboard,
        # the contrast ticked by a click on its state image.
        laute = e2e._wait(lambda: tree_item(s, "Laute"), 30, "the branch Laute")
        e = laute.node.get_extents(Atspi.CoordType.SCREEN)
        s.click_at(e.x + 60, e.y + e.height // 2)  # its caption: selected, not ticked
        s.key("End")
        prozess = e2e._wait(lambda: tree_item(s, "Vorverlagerung"), 30, "the process Vorverlagerung")
        prozess.click()
        s.key("Right")
        kt = e2e._wait(lambda: tree_item(s, KT + "  (7)"), 20, "the contrast k – t")
        click_state_image(s, kt)
        e2e._wait(lambda: s.find(name="Es ergeben sich 14 mögliche Begriffe", role="label"), 20,
                  "the count of the pairs' words")
        s.screenshot("e2e_minimalpaare_baum")
        s.wait_for(name="9 Karten", role="radio button").click()
        s.wait_for(name="START!", role="push button").click()
        s.wait_gone(name="Neues Spiel", role="dialog", timeout=30)

        for round_no in range(3):
            board = e2e._wait(lambda: cards(s), 90, "the cards of round %d" % (round_no + 1))
            words = {c.node.get_description() for c in board}
            whole = [p for p in PAARE if p <= words]
            if len(board) != 9 or len(words) != 9 or not words <= WOERTER or len(whole) < 4:
                raise e2e.E2EError("round %d: the cards tell %r" % (round_no + 1, words))
            if round_no == 0:
                s.screenshot("e2e_minimalpaare_spielfeld")
            next(c for c in board if c.name == "Karte %d" % (round_no + 1)).click()
            e2e._wait(lambda: s.moves() > round_no, 60, "move %d stored" % (round_no + 1))

        # The adult's result first, then the child's reward, left without an animal.
        ergebnis = s.wait_for(name="Ergebnis", role="dialog", timeout=90)
        s.wait_for(name="Weiter", role="push button", root=ergebnis.node).click()
        s.wait_gone(name="Ergebnis", role="dialog")
        kein = s.wait_for(name="Ich möchte kein Tier", role="push button", timeout=60)
        kein.click()
        s.wait_gone(name="Gut gemacht!", role="dialog", timeout=30)

        rows = s.query("select cast(K.KONTRAST as blob), cast(B.BEGRIFF as blob), cast(P.BEGRIFF as blob), "
                       "Z.SOLLBEGRIFF=K.PARTNER from SPIELZUG Z join SPIELZUGKONTRAST K on K.SPIELZUG_NR=Z.SPIELZUG_NR "
                       "join BEGRIFFE B on B.BEGRIFFE_NR=Z.ISTBEGRIFF join BEGRIFFE P on P.BEGRIFFE_NR=K.PARTNER")
        if len(rows) != 3:
            raise e2e.E2EError("%d moves with a contrast, wanted 3" % len(rows))
        for kontrast, ziel, partner, _ in rows:
            if kontrast.decode("cp1252") != KT:
                raise e2e.E2EError("a move of the contrast %r" % kontrast)
            if {ziel.decode("cp1252"), partner.decode("cp1252")} not in PAARE:
                raise e2e.E2EError("target %r beside partner %r" % (ziel, partner))
        confusions = sum(r[3] for r in rows)
        # The ticked contrast is the player's choice for the next game.
        stored = s.query("select cast(VALUE_ as blob) from PREFS where KEY_='Kontraste'")
        if [bytes(v[0]) for v in stored] != ["Vorverlagerung|".encode() + KT.encode("cp1252")]:
            raise e2e.E2EError("stored contrasts %r" % stored)

        # The progress page: the contrast with its moves and confusions.
        s.wait_for(name="Spielerverwaltung", role="push button").click()
        verwaltung = s.wait_for(name="Spielerverwaltung", role="dialog", timeout=30)
        s.wait_for(name="Lena", role="table cell", root=verwaltung.node).click()
        s.wait_for(name="Statistik...", role="push button", timeout=10).click()
        statistik = s.wait_for(name="Statistik", role="dialog", timeout=30)
        s.wait_for(name="Fortschritt je Laut", role="page tab", timeout=10).click()
        tabelle = s.wait_for(name="Minimalpaare je Kontrast", timeout=30)
        zeile = e2e._wait(lambda: s.find(name=KT, role="table cell", root=tabelle.node), 30, "the row of k – t")
        zeile.click()
        cells = [c.name for c in s.find_all(role="table cell", root=tabelle.node)]
        i = cells.index(KT)
        if cells[i + 1] != "3" or cells[i + 3] != str(confusions):
            raise e2e.E2EError("the row reads %r, wanted 3 moves and %d confusions" % (cells[i:i + 4], confusions))
        s.wait_for(name="Verlauf", timeout=10)
        s.screenshot("e2e_minimalpaare_fortschritt")
        s.wait_for(name="Schließen", role="push button", root=statistik.node).click()
        s.wait_gone(name="Statistik", role="dialog")
        s.wait_for(name="Schließen", role="push button", root=verwaltung.node).click()
        s.wait_gone(name="Spielerverwaltung", role="dialog")
        if s.close_program() != 0:
            raise e2e.E2EError("the program did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
