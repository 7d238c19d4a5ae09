"""Therapy material in the real program: in the new-game dialog the contrast "k – t"
is ticked with real clicks, "Übungsmaterial..." opens the window, "Memory" is chosen
and "Drucken..." prints it to a private print queue, whose PDF holds the contrast's
fourteen words as text, each on two cards; "Als PDF speichern..." writes the same
pages through the file dialog. The menu entry "Übungsmaterial drucken..." opens the
window for the last player's stored choice."""

import os
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from druckwarteschlange import Druckwarteschlange  # noqa: E402
from gi.repository import Atspi  # noqa: E402
from spielvorlage import seed_player  # noqa: E402

KT = "k \u2013 t"
WOERTER = ["Kanne", "Tanne", "Kopf", "Topf", "Katze", "Tatze", "Wecker", "Wetter", "Kasse", "Tasse", "Keller",
           "Teller", "Kasten", "Tasten"]
# 28 cards, six to a page: five pages of fronts, each followed by its backs.
SEITEN = 10


def program():
    return sys.argv[sys.argv.index("--program") + 1]


def tree_item(s, name):
    for role in ("tree item", "table cell", "list item"):
        hit = s.find(name=name, role=role)
        if hit:
            return hit
    return None


def extents(c):
    e = c.node.get_extents(Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def click_state_image(s, item):
    x, y, _, h = extents(item)
    s.click_at(x + 10, y + h // 2)


def combo(s, items, root):
    for c in s.find_all(role="combo box", root=root):
        names = [k.name for k in c.children() for k in ([k] + k.children())]
        if all(i in names for i in items):
            return c
    return None


def choose(s, items, item_name, root):
    """Opens the drop-down list with a real click and clicks the item in its popup."""
    box = e2e._wait(lambda: combo(s, items, root), 20, "the list with %r" % items)
    box.click()

    def shown():
        for c in s.find_all(name=item_name, role="list item"):
            x, y, w, h = extents(c)
            if w > 0 and h > 0 and (x, y) != extents(box)[:2] and y > 20:
                return c
        return None
    e2e._wait(shown, 10, "the item %r in its popup" % item_name).click()
    e2e._wait(lambda: combo(s, items, root) and combo(s, items, root).name == item_name, 10,
              "%r chosen" % item_name)


def words_of(pdf):
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    return {w: text.split().count(w) for w in WOERTER}


def check_memory(pdf, where):
    pages = Druckwarteschlange.pages(pdf)
    if pages != SEITEN:
        raise e2e.E2EError("%s: %d pages, wanted %d sheets of fronts and backs" % (where, pages, SEITEN // 2))
    found = words_of(pdf)
    if found != {w: 2 for w in WOERTER}:
        raise e2e.E2EError("%s: the words read back are %r" % (where, found))


def test(session):
    with Druckwarteschlange(program(), text=True) as queue, session() as s:
        s.start()
        s.wait_for(name="Weiter", role="push button", timeout=120).click()
        s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label")
        if s.close_program() != 0:
            raise e2e.E2EError("first run did not end cleanly")
        seed_player(s, "Lena")
        # Lena's stored choice is the contrast alone (for the menu entry at the end).
        con = sqlite3.connect(s.database())
        con.execute("delete from PREFS where KEY_ in ('Begriffe','ParentLauteNr')")
        con.execute("insert into PREFS (SPIELER_NR, KEY_, VALUE_) select SPIELER_NR, 'Kontraste', cast(? as text) from SPIELER",
                    ("Vorverlagerung|".encode() + KT.encode("cp1252"),))
        con.commit()
        con.close()
        s.start(name="wimmelo-uebungsmaterial")
        s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label", timeout=120)
        s.wait_for(name="Neues Spiel", role="push button").click()
        neu = s.wait_for(name="Neues Spiel", role="dialog", timeout=30)

        laute = e2e._wait(lambda: tree_item(s, "Laute"), 30, "the branch Laute")
        x, y, _, h = extents(laute)
        s.click_at(x + 60, y + h // 2)
        s.key("End")
        prozess = e2e._wait(lambda: tree_item(s, "Vorverlagerung"), 30, "the process Vorverlagerung")
        prozess.click()
        s.key("Right")
        kt = e2e._wait(lambda: tree_item(s, KT + "  (7)"), 20, "the contrast k – t")
        # The stored contrast may already be ticked; the count says which.
        if not s.find(name="Es ergeben sich %d mögliche Begriffe" % len(WOERTER), role="label"):
            click_state_image(s, kt)
        e2e._wait(lambda: s.find(name="Es ergeben sich %d mögliche Begriffe" % len(WOERTER), role="label"), 20,
                  "the count of the pairs' words")
        s.screenshot("e2e_uebungsmaterial_neues_spiel")
        s.wait_for(name="Übungsmaterial...", role="push button", root=neu.node).click()
        fenster = s.wait_for(name="Übungsmaterial", role="dialog", timeout=30)
        choose(s, ["Bildkarten", "Memory"], "Memory", fenster.node)
        s.wait_for(name="%d Wörter, %d Seiten" % (len(WOERTER), SEITEN), role="label", root=fenster.node, timeout=20)
        s.screenshot("e2e_uebungsmaterial_memory")

        s.wait_for(name="Drucken...", role="push button", root=fenster.node).click()
        if queue.out:
            pdf = queue.wait_for_pdf()
            check_memory(pdf, "the print queue's PDF")
            subprocess.run(["pdftoppm", "-r", "40", "-png", "-f", "2", "-singlefile", pdf,
                            os.path.join(s.artefacts, "e2e_uebungsmaterial_gedruckt_rueckseite")], check=True)
        else:
            # No printer here: the print window's message; the PDF stays the way out.
            s.wait_for(name="OK", role="push button", timeout=30).click()

        ziel = os.path.join(s.tmp, "memory.pdf")
        s.wait_for(name="Als PDF speichern...", role="push button", root=fenster.node).click()
        s.file_dialog("Als PDF speichern", ziel)
        e2e._wait(lambda: os.path.exists(ziel) and
                  subprocess.run(["pdfinfo", ziel], capture_output=True).returncode == 0, 30, "the PDF file")
        check_memory(ziel, "the saved PDF")
        subprocess.run(["pdftoppm", "-r", "40", "-png", "-f", "1", "-singlefile", ziel,
                        os.path.join(s.artefacts, "e2e_uebungsmaterial_pdf_seite1")], check=True)

        s.wait_for(name="Schließen", role="push button", root=fenster.node).click()
        s.wait_gone(name="Übungsmaterial", role="dialog", timeout=30)
        s.wait_for(name="Abbruch", role="push button", root=neu.node).click()
        s.wait_gone(name="Neues Spiel", role="dialog", timeout=30)

        # From the menu: Lena played last, her stored contrast gives the same four words.
        s.focus("Wimmelo")
        s.key("alt+d")
        s.wait_for(name="Übungsmaterial drucken...", role="menu item", timeout=10).click()
        fenster = s.wait_for(name="Übungsmaterial", role="dialog", timeout=30)
        s.wait_for(name="Hausaufgaben für: Lena", role="label", root=fenster.node, timeout=20)
        s.wait_for(name="%d Wörter, %d Seiten" % (len(WOERTER), SEITEN), role="label", root=fenster.node, timeout=20)
        s.key("Escape")
        s.wait_gone(name="Übungsmaterial", role="dialog", timeout=30)
        if s.close_program() != 0:
            raise e2e.E2EError("the program did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
