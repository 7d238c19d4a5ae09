"""A whole game on screen, as an adult and a child play it: create a player in player
management, open the new-game dialog, tick one sound, 4 cards, 3 rounds, START, play
the three rounds by clicking cards (one of them wrong), then read the three moves back
in the statistics."""

import os
import re
import subprocess
import sys

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from gi.repository import Atspi  # noqa: E402

WILLKOMMEN = "Herzlich Willkommen zu Wimmelo!"
WO_IST = "Wo ist der gesuchte Begriff?"


def extents(control):
    e = control.node.get_extents(Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def pixels(path, box, size=24):
    """The box (x, y, w, h) of a screenshot as RGB numbers, scaled to size x size
    (unscaled when size is None)."""
    x, y, w, h = box
    args = ["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"]
    if size:
        args += ["-resize", "%dx%d!" % (size, size)]
        w = h = size
    raw = subprocess.run(args + ["-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(h, w, 3).astype(float)


def target_card(s, round_no):
    """Which of the cards is the one asked for. "Frage wiederholen" shows the question
    again; its picture of the wanted term stands in the question's orange frame and is
    compared with the picture of every card, where the wanted picture is not white."""
    cards = wait_cards(s)
    boxes = {c.name: extents(c) for c in cards}
    board = s.screenshot("e2e_spielfeld_runde_%d" % round_no)
    s.wait_for(name="Frage wiederholen", role="push button").press()
    canvas = e2e._wait(lambda: s.find(name="Aufgabenstellung", role="canvas"), 30, "the question again")
    cx, cy, cw, ch = extents(canvas)
    strip = pixels(board, (cx + 5, cy + 5, 10, 10), None).mean(axis=(0, 1))

    def question_shown():
        # The board's strip of stars is gone once the question is drawn.
        path = s.screenshot("e2e_frage_runde_%d" % round_no)
        here = pixels(path, (cx + 5, cy + 5, 10, 10), None).mean(axis=(0, 1))
        return path if numpy.abs(here - strip).sum() > 30 else None
    question = e2e._wait(question_shown, 30, "the question screen")
    img = pixels(question, (cx, cy, cw, ch), None).astype(int)
    r, g, b = img[:, :, 0], img[:, :, 1], img[:, :, 2]
    ys, xs = numpy.nonzero((r > 220) & (g > 110) & (g < 180) & (b < 60))
    if len(xs) < 50:
        raise e2e.E2EError("no frame of the wanted picture on the question screen")
    fl, ft, fr, fb = xs.min(), ys.min(), xs.max(), ys.max()
    inset = int(0.07 * (fr - fl))
    fl, ft, fr = fl + inset, ft + inset, fr - inset
    fb = ft + int(0.8 * (fb - inset - ft))  # the word stands below the picture
    wanted = pixels(question, (cx + fl, cy + ft, fr - fl, fb - ft))
    mask = (255 * 3 - wanted.sum(axis=2)) > 60
    wait_cards(s)
    best = None
    for name, (x, y, w, h) in boxes.items():
        picture = pixels(board, (x + 5, y + 5, w - 10, h - h // 6 - 10))
        distance = numpy.sqrt(((picture - wanted)[mask] ** 2).mean())
        if best is None or distance < best[0]:
            best = (distance, name)
    return best[1]


def wait_cards(s):
    def cards():
        canvas = s.find(name=WO_IST, role="canvas")
        if not canvas:
            return None
        found = [c for c in canvas.children() if re.match(r"^Karte \d+$", c.name or "")]
        return found or None
    return e2e._wait(cards, 60, "the cards of the board")


def tree_item(s, pattern):
    for role in ("tree item", "table cell", "list item"):
        for c in s.find_all(role=role):
            if c.name and re.match(pattern, c.name):
                return c
    return None


def combo(s, items):
    """The drop-down list (named after its current item on this platform) that offers these items."""
    for c in s.find_all(role="combo box"):
        names = [k.name for k in c.children() for k in ([k] + k.children())]
        if all(i in names for i in items):
            return c
    return None


def choose(s, items, item_name):
    """Opens the drop-down list with a real click and clicks the item in its popup."""
    box = e2e._wait(lambda: combo(s, items), 20, "the list with %r" % items)
    box.click()

    def shown():
        for c in s.find_all(name=item_name, role="list item"):
            x, y, w, h = extents(c)
            if w > 0 and h > 0 and (x, y) != extents(box)[:2] and y > 20:
                return c
        return None
    e2e._wait(shown, 10, "the item %r in its popup" % item_name).click()
    e2e._wait(lambda: combo(s, items) and combo(s, items).name == item_name, 10, "%r chosen" % item_name)


def test(session):
    with session() as s:
        s.start()
        s.wait_for(name="Weiter", role="push button", timeout=120).click()
        s.wait_gone(name="Weiter", role="push button")
        s.wait_for(name=WILLKOMMEN, role="label")

        # Player management from the toolbar: a new player by the keyboard.
        s.wait_for(name="Spielerverwaltung", role="push button").click()
        s.wait_for(name="Spielerverwaltung", role="dialog")
        name = s.wait_for(name="Name des neuen Spielers", role="text")
        if name.text() != "Name":
            raise e2e.E2EError("the name field reads %r" % name.text())
        name.click()
        s.key("ctrl+a")
        s.type("Lena")
        s.key("Return")
        s.wait_for(name="Lena", role="table cell")
        s.screenshot("e2e_spielerverwaltung")
        s.wait_for(name="Schließen", role="push button").click()
        s.wait_gone(name="Spielerverwaltung", role="dialog")
        if s.query("select VORNAME from SPIELER") != [("Lena",)]:
            raise e2e.E2EError("player not stored: %r" % s.query("select VORNAME from SPIELER"))

        # The new-game dialog: the player, one sound, 4 cards, 3 rounds.
        s.wait_for(name="Neues Spiel", role="push button").click()
        s.wait_for(name="Neues Spiel", role="dialog")
        choose(s, ["Lena"], "Lena")
        sound = e2e._wait(lambda: tree_item(s, r"^[^ ]+  \(\d+\)$"), 20, "a sound of the tree")
        x, y, w, h = extents(sound)
        s.click_at(x + 10, y + h // 2)  # its state image
        count = e2e._wait(lambda: s.find_all(role="label") and next(
            (l for l in s.find_all(role="label") if (l.name or "").startswith("Es ergeben sich ")
             and l.name != "Es ergeben sich 0 mögliche Begriffe"), None), 20, "the count of the choice")
        s.wait_for(name="4 Karten", role="radio button").click()
        choose(s, ["3 Runden", "20 Runden"], "3 Runden")
        s.screenshot("e2e_neues_spiel")
        s.wait_for(name="START!", role="push button").click()
        s.wait_gone(name="Neues Spiel", role="dialog")

        # Three rounds: the second one wrong.
        for round_no in range(3):
            target = target_card(s, round_no)
            cards = wait_cards(s)
            name = target if round_no != 1 else next(c.name for c in cards if c.name != target)
            next(c for c in cards if c.name == name).click()
            e2e._wait(lambda: s.find(name="Das war richtig!", role="canvas") or
                      s.find(name="Das war falsch", role="canvas") or
                      len(s.query("select * from SPIELZUG")) > round_no, 60, "the click's outcome")
            e2e._wait(lambda: len(s.query("select * from SPIELZUG")) > round_no, 30, "the move stored")

        # Terms are Windows-1252 in the database.
        moves = s.query("select AUSGANG, cast(B2.BEGRIFF as blob), cast(B1.BEGRIFF as blob), BENOETIGTE_ZEIT "
                        "from SPIELZUG Z "
                        "left join BEGRIFFE B1 on B1.BEGRIFFE_NR=Z.SOLLBEGRIFF "
                        "left join BEGRIFFE B2 on B2.BEGRIFFE_NR=Z.ISTBEGRIFF order by ZEITPUNKT, SPIELZUG_NR")
        moves = [(m[0], m[1].decode("cp1252"), m[2].decode("cp1252"), m[3]) for m in moves]
        if [m[0] for m in moves] != [1, 0, 1]:
            raise e2e.E2EError("outcomes %r, wanted right, wrong, right" % moves)

        # The end of the game: the game-end window, left without an animal.
        e2e._wait(lambda: s.query("select DURCHGESPIELT from SPIELE") == [(1,)], 60, "the game played through")
        # First the result for the adult: two of three right, the missed target shown.
        ergebnis = s.wait_for(name="Ergebnis", role="dialog", timeout=60)
        labels = [l.name for l in s.find_all(role="label", root=ergebnis.node)]
        if "2 von 3 Runden richtig" not in labels:
            raise e2e.E2EError("the result reads %r" % labels)
        missed = moves[1][1]
        if not s.find(name=missed, root=ergebnis.node):
            raise e2e.E2EError("the missed word %r is not shown: %r" % (missed, labels))
        s.screenshot("e2e_ergebnis")
        s.wait_for(name="Weiter", role="push button", root=ergebnis.node).click()
        s.wait_gone(name="Ergebnis", role="dialog")
        kein = s.wait_for(name="Ich möchte kein Tier", role="push button", timeout=60)
        s.screenshot("e2e_spielende")
        kein.click()
        s.wait_gone(name="Gut gemacht!", role="dialog")

        # The statistics, from player management.
        s.wait_for(name="Spielerverwaltung", role="push button").click()
        verwaltung = s.wait_for(name="Spielerverwaltung", role="dialog")
        s.wait_for(name="Lena", role="table cell", root=verwaltung.node).click()
        s.wait_for(name="Statistik...", role="push button", root=verwaltung.node).click()
        statistik = s.wait_for(name="Statistik", role="dialog")
        spiele = s.wait_for(name="Spiele", role="table", root=statistik.node)
        s.wait_for(name="Ja", role="table cell", root=spiele.node).click()  # the game, played through
        # The moves list shows the moves in the order they were made, a row of five cells
        # each: date, asked term, clicked term, outcome, duration in seconds. Rows are matched by that
        # order; two moves may well take the same milliseconds.
        zuege = s.wait_for(name="Spielzüge", role="table", root=statistik.node)

        def rows():
            cells = [c.name for c in s.find_all(role="table cell", root=zuege.node)]
            return [cells[i:i + 5] for i in range(0, len(cells), 5)] if len(cells) == 5 * len(moves) else None

        shown = e2e._wait(rows, 20, "the %d moves listed" % len(moves))
        for (outcome, asked, clicked, ms), row in zip(moves, shown):
            tenths = (ms + 50) // 100  # seconds with one decimal and the comma
            if row[1:] != [asked, clicked, "Ja" if outcome else "Nein", "%d,%d s" % (tenths // 10, tenths % 10)]:
                raise e2e.E2EError("row of the move %r reads %r" % ((asked, clicked, outcome, ms), row))
        s.screenshot("e2e_statistik")
        s.wait_for(name="Schließen", role="push button", root=statistik.node).click()
        s.wait_gone(name="Statistik", role="dialog")
        s.wait_for(name="Schließen", role="push button", root=verwaltung.node).click()
        s.wait_gone(name="Spielerverwaltung", role="dialog")

        if s.close_program() != 0:
            raise e2e.E2EError("the program did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
