"""A backup loaded while a child plays: the running game is ended first, after
asking ("Nein" keeps everything as it was), and the program really starts anew on
the loaded database; no move of the old game lands in the other child's game that
has the same number in the backup."""

import os
import signal
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402
from spielvorlage import start_new_game  # noqa: E402

from gi.repository import Atspi  # noqa: E402


def backup_with_other_child(s, path):
    """A copy of the database in which the running game belongs to "Ole"."""
    src = sqlite3.connect("file:" + s.database() + "?mode=ro", uri=True, timeout=10)
    dst = sqlite3.connect(path)
    try:
        src.backup(dst)
        cur = dst.execute("insert into SPIELER (VORNAME, NACHNAME, STRASSE, PLZ, ORT) values ('Ole', '', '', '', '')")
        dst.execute("delete from SPIELZUG")
        dst.execute("update SPIELE set SPIELER_NR=?", (cur.lastrowid,))
        dst.commit()
    finally:
        dst.close()
        src.close()


def load(s, path):
    """Player management's "Sicherung laden..." with that file, confirmed."""
    s.focus()
    s.key("alt+x")
    s.wait_for(name="Spielerverwaltung...", role="menu item", timeout=10)
    s.key("s")
    dialog = s.wait_for(name="Spielerverwaltung", role="dialog", timeout=30)
    s.wait_for(name="Sicherung laden...", role="push button", root=dialog.node).click()
    s.file_dialog("Sicherung laden", path)
    s.wait_for(name="Ja, laden!", role="push button", timeout=30).click()
    return dialog


def other_instance(s, pid):
    """The pid of another run of the same program on the accessibility bus."""
    program = os.path.realpath(s.program)
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            other = app.get_process_id() if app else 0
            if other and other != pid and os.path.realpath("/proc/%d/exe" % other) == program:
                return other
        except Exception:  # an application leaving the bus meanwhile
            continue
    return None


def test(session):
    with session() as s:
        start = start_new_game(s, "wimmelo-sicherung-spiel")
        start.click()
        s.wait_gone(name="START!", role="push button", timeout=30)
        s.wait_for(name="Karte 1", role="push button", timeout=90)
        s.wait_for(name="Wo ist der gesuchte Begriff?", role="canvas", timeout=90)
        s.wait_for(name="Karte 2", role="push button", timeout=90).press()
        e2e._wait(lambda: s.moves() == 1, 60, "the first move to be stored")

        backup = os.path.join(s.home, "Documents", "ole.wdb")
        backup_with_other_child(s, backup)

        # "Nein": the game goes on, nothing is copied.
        verwaltung = load(s, backup)
        s.wait_for(name="Nein", role="push button", timeout=30).click()
        s.wait_gone(name="Nein", role="push button", timeout=30)
        if s.query("select count(*) from SPIELER where VORNAME='Ole'") != [(0,)]:
            raise e2e.E2EError("the backup was loaded although the game went on")
        s.wait_for(name="Schließen", role="push button", root=verwaltung.node).click()
        s.wait_gone(name="Spielerverwaltung", role="dialog")

        # "Ja": the game ends, the backup is loaded, the program starts anew.
        load(s, backup)
        s.wait_for(name="Ja", role="push button", timeout=30).click()
        s.wait_for(name="OK", role="push button", timeout=30)
        s.screenshot("e2e_sicherung_geladen")
        old_pid = s.proc.pid
        s.wait_for(name="OK", role="push button").click()
        if s.wait_exit(60) != 0:
            raise e2e.E2EError("the program did not end for its restart")
        new_pid = e2e._wait(lambda: other_instance(s, old_pid), 90, "the restarted program")
        try:
            deadline = time.time() + 90
            while time.time() < deadline and not s.query("select count(*) from BILDECKS")[0][0]:
                time.sleep(0.5)
            time.sleep(2)
            ole = s.query("select S.DURCHGESPIELT, count(Z.SPIELZUG_NR) from SPIELE S join SPIELER P on "
                          "P.SPIELER_NR=S.SPIELER_NR left join SPIELZUG Z on Z.SPIELE_NR=S.SPIELE_NR "
                          "where P.VORNAME='Ole' group by S.SPIELE_NR")
            if ole != [(0, 0)]:
                raise e2e.E2EError("the other child's game was written to: %s" % ole)
        finally:
            os.kill(new_pid, signal.SIGTERM)


if __name__ == "__main__":
    e2e.main(test)
