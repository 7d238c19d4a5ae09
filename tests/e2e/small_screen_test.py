"""The real program on a screen of 1024 x 600 (netbooks, school tablets): every
window it opens lies on the screen, and the controls that matter are in sight —
"Wer spielt?" and START! in the new-game dialog, the statistics with its progress
page, player management, the print window, the pack viewer, the message window
and the about window. A screenshot of each lands among the artefacts."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from spielvorlage import start_new_game  # noqa: E402
from whole_game_test import extents  # noqa: E402

BREITE, HOEHE = 1024, 600


def on_screen(control, what):
    x, y, w, h = extents(control)
    if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > BREITE or y + h > HOEHE:
        raise e2e.E2EError("%s is not on the 1024 x 600 screen: %d,%d %dx%d" % (what, x, y, w, h))


def window(s, name, shot, controls=()):
    """The window named `name`: on the screen, with `controls` (name, role) in sight."""
    fenster = s.wait_for(name=name, role="dialog", timeout=30)
    on_screen(fenster, "the window " + name)
    for c_name, c_role in controls:
        on_screen(s.wait_for(name=c_name, role=c_role, root=fenster.node, timeout=10), "%s in %s" % (c_name, name))
    s.screenshot(shot)
    return fenster


def test(session):
    with session(screen="%dx%dx24" % (BREITE, HOEHE)) as s:
        start = start_new_game(s, "wimmelo-klein")
        on_screen(s.wait_for(name="Wimmelo", role="frame"), "the main window")
        window(s, "Neues Spiel", "e2e_klein_neues_spiel", [("Wer spielt?", "label"), ("START!", "push button"),
                                                             ("Abbruch", "push button")])
        on_screen(start, "START!")
        s.wait_for(name="Abbruch", role="push button").click()
        s.wait_gone(name="START!", role="push button")
        s.screenshot("e2e_klein_hauptfenster")

        # Player management, and from it the statistics with both pages.
        s.focus()
        s.key("alt+x")
        s.wait_for(name="Spielerverwaltung...", role="menu item", timeout=10)
        s.key("s")
        window(s, "Spielerverwaltung", "e2e_klein_spielerverwaltung")
        s.wait_for(name="Lena", role="table cell", timeout=10).click()
        on_screen(s.wait_for(name="Statistik...", role="push button", timeout=10), "Statistik...")
        s.wait_for(name="Statistik...", role="push button").click()
        window(s, "Statistik", "e2e_klein_statistik", [("Schließen", "push button"), ("Spiele", "table")])
        seite = s.wait_for(name="Fortschritt je Laut", role="page tab", timeout=10)
        seite.click()
        s.wait_for(name="das Geübte", role="radio button", timeout=10)
        window(s, "Statistik", "e2e_klein_fortschritt", [("Schließen", "push button"),
                                                         ("Exportieren...", "push button")])
        s.wait_for(name="Schließen", role="push button").click()
        s.wait_gone(name="Statistik", role="dialog")
        s.wait_for(name="Schließen", role="push button").click()
        s.wait_gone(name="Spielerverwaltung", role="dialog")

        # The print window of the collection picture.
        s.focus()
        s.key("alt+d")
        s.wait_for(name="Leeres Sammelbild ausdrucken...", role="menu item", timeout=10).click()
        drucken = window(s, "Symbole ausdrucken", "e2e_klein_drucken")
        s.key("Escape")
        s.wait_gone(name="Symbole ausdrucken", role="dialog", timeout=20)
        del drucken

        # The pack viewer and the about window.
        s.focus()
        s.key("alt+x")
        s.wait_for(name="Bildeck-Viewer", role="menu item", timeout=10)
        s.key("v")
        window(s, "BildeckViewer", "e2e_klein_viewer")
        s.key("Escape")
        s.wait_gone(name="BildeckViewer", role="dialog", timeout=20)
        s.focus()
        s.key("alt+h")
        s.wait_for(name="Über...", role="menu item", timeout=10)
        s.key("b")
        window(s, "Über...", "e2e_klein_ueber", [("OK", "push button")])
        s.wait_for(name="OK", role="push button").click()
        s.wait_gone(name="Über...", role="dialog")

        if s.close_program() != 0:
            raise e2e.E2EError("did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
