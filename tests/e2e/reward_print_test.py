"""The reward of a game played through: the game-end window opens at the sparrow,
two animals on the badger is chosen with OK, the print window shows it and
"Drucken!" prints it to a private print queue (or, where none can run here, says
that it cannot print); Escape closes the print window and with it the game-end
window. Skipped while the new-game command is not connected in the program."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from druckwarteschlange import Druckwarteschlange  # noqa: E402
from spielvorlage import start_new_game  # noqa: E402

WO_IST = "Wo ist der gesuchte Begriff?"


def program():
    return sys.argv[sys.argv.index("--program") + 1]


def test(session):
    with Druckwarteschlange(program()) as queue, session() as s:
        start_new_game(s, "wimmelo-belohnung").click()
        s.wait_gone(name="START!", role="push button", timeout=30)

        # Every round the first card; right or wrong, the game goes on to its end.
        while True:
            dialog = s.find(name="Ergebnis", role="dialog")
            if dialog:
                break
            done = s.moves()
            karte = e2e._wait(lambda: s.find(name="Ergebnis", role="dialog") or
                              (s.find(name=WO_IST, role="canvas") and s.find(name="Karte 1", role="push button")),
                              90, "the next board or the result")
            if karte.role == "dialog":
                dialog = karte
                break
            karte.press()
            e2e._wait(lambda: s.moves() > done, 60, "the move to be stored")
        rounds = s.moves()
        if s.query("select DURCHGESPIELT from SPIELE") != [(1,)]:
            raise e2e.E2EError("the game is not stored as played through after %d moves" % rounds)
        # The adult's result comes first; "Weiter" leads to the child's reward.
        s.wait_for(name="Weiter", role="push button", root=dialog.node).click()
        s.wait_for(name="Gut gemacht!", role="dialog", timeout=30)

        naechstes = s.wait_for(name="Nächstes Tier", role="push button", timeout=30)
        s.screenshot("e2e_spielende_spatz")
        naechstes.click()
        naechstes.click()
        s.screenshot("e2e_spielende_dachs")
        s.wait_for(name="OK, dieses Tier ausdrucken", role="push button").click()
        s.wait_for(name="Symbole ausdrucken", role="dialog", timeout=30)
        s.wait_for(name="Drucken!", role="push button", timeout=30).click()
        if queue.out:
            pdf = queue.wait_for_pdf()
            if Druckwarteschlange.pages(pdf) != 1:
                raise e2e.E2EError("the printed PDF has %d pages" % Druckwarteschlange.pages(pdf))
            subprocess.run(["pdftoppm", "-r", "40", "-png", "-singlefile", pdf,
                            os.path.join(s.artefacts, "e2e_gedruckt_dachs")], check=True)
        else:
            # No printer here: a message says the job could not start.
            s.wait_for(name="OK", role="push button", timeout=30).click()
        s.screenshot("e2e_drucken_dachs")
        s.focus("Symbole ausdrucken")
        s.key("Escape")
        s.wait_gone(name="Symbole ausdrucken", role="dialog", timeout=30)
        s.wait_gone(name="Gut gemacht!", role="dialog", timeout=30)
        if s.close_program() != 0:
            raise e2e.E2EError("the program did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
