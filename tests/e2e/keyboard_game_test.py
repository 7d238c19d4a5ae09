"""A game played without a mouse: the new-game dialog's START! by the keyboard, the
board's cards found over AT-SPI as "Karte 1", "Karte 2", …, one chosen with the
arrow keys and Enter, one pressed through its accessible action; every choice is
one stored move, and closing during the game asks first and leaves nothing behind."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from spielvorlage import start_new_game  # noqa: E402


def test(session):
    with session() as s:
        start = start_new_game(s, "wimmelo-spiel")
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
        e2e._wait(lambda: s.moves() == 1, 60, "the first move to be stored")
        del karte1

        # Next round: a card pressed through its accessible action.
        s.wait_for(name="Wo ist der gesuchte Begriff?", role="canvas", timeout=90)
        s.wait_for(name="Karte 3", role="push button", timeout=90).press()
        e2e._wait(lambda: s.moves() == 2, 60, "the second move to be stored")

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
        if s.moves() != 2:
            raise e2e.E2EError("%d moves stored for two choices" % s.moves())
        played = s.query("select DURCHGESPIELT from SPIELE")
        if played != [(0,)]:
            raise e2e.E2EError("the abandoned game is stored as %s" % played)


if __name__ == "__main__":
    e2e.main(test)
