"""A computer with neither a printer nor a server for messages. The message window
says at once that sending is not set up and saves the text to a file; the print
window shows an A4 landscape page, "Drucken!" says to choose the PDF file, the
set-up dialog chooses it, the page is printed into it, and the next start prints
to the same file without asking again."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402

HINWEIS = "Das Senden von Mitteilungen ist auf diesem Computer nicht eingerichtet."


def pdf_pages(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return -1


def test(session):
    with session() as s:
        # No printer for the program: its CUPS client sees no server.
        os.environ["CUPS_SERVER"] = "/nonexistent/wimmelo-no-cups.sock"
        s.start()
        s.wait_for(name="Weiter", role="push button", timeout=120).click()
        s.wait_gone(name="Weiter", role="push button")

        # The message window: the notice before anything is typed.
        s.wait_for(name="Mitteilung", role="push button", timeout=30).click()
        s.wait_for(name="Eine Mitteilung schicken", role="dialog", timeout=30)
        hinweis = e2e._wait(lambda: next((c for c in s.find_all(role="label") if c.name.startswith(HINWEIS)), None),
                            30, "the notice that sending is not set up")
        if "mitteilungsserver" in hinweis.name:
            raise e2e.E2EError("the notice names a setting: %r" % hinweis.name)
        abschicken = s.wait_for(name="Abschicken", role="push button")
        if abschicken.enabled():
            raise e2e.E2EError("Abschicken is offered although nothing can be sent")
        s.screenshot("e2e_mitteilung_ohne_server")
        memo = s.wait_for(name="Ihre Mitteilung", role="text")
        memo.click()
        s.key("ctrl+Home")
        s.type("Ein Gruss aus der Praxis")
        s.wait_for(name="In Datei speichern...", role="push button").click()
        ziel = os.path.join(s.home, "mitteilung.txt")
        s.file_dialog("Mitteilung in Datei speichern", ziel)
        s.wait_for(name="OK", role="push button", timeout=30).click()
        with open(ziel, "rb") as f:
            text = f.read()
        if not text.startswith(b"Ein Gruss aus der PraxisHallo Ravelt-Software,\r\n") or \
                not text.endswith(b"\r\n- aus Wimmelo heraus\r\n"):
            raise e2e.E2EError("saved text: %r" % text[:200])
        s.wait_for(name="Abbruch", role="push button").click()
        s.wait_gone(name="Eine Mitteilung schicken", role="dialog", timeout=30)

        # The print window: "Drucken!" without a printer names the way out.
        s.wait_for(name="Sammelbild drucken...", role="push button", timeout=30).click()
        s.wait_for(name="Symbole ausdrucken", role="dialog", timeout=30)
        s.screenshot("e2e_drucken_ohne_drucker")
        s.wait_for(name="Drucken!", role="push button").click()
        meldung = e2e._wait(lambda: next((c for c in s.find_all(role="label")
                                          if c.name.startswith("Fehler beim Druck:")), None),
                            30, "the print error")
        if "PDF-Datei" not in meldung.name or "Drucker auswählen..." not in meldung.name:
            raise e2e.E2EError("the print error says nothing to do: %r" % meldung.name)
        s.screenshot("e2e_druckfehler_ohne_drucker")
        s.wait_for(name="OK", role="push button", timeout=30).click()

        # "Drucker auswählen...": the set-up dialog, the PDF file already chosen.
        s.wait_for(name="Drucker auswählen...", role="push button").click()
        s.wait_for(name="Drucker auswählen", role="dialog", timeout=30)
        if s.find(name="Drucken", role="push button") or s.find(name="Print", role="push button"):
            raise e2e.E2EError("the set-up dialog has a print button")
        datei = s.wait_for(name="PDF-Datei", role="text")
        pdf = os.path.join(s.home, "sammelbild.pdf")
        datei.click()
        s.key("ctrl+a")
        s.type(pdf)
        s.screenshot("e2e_drucker_auswaehlen")
        s.wait_for(name="Auswählen", role="push button").click()
        s.wait_gone(name="Drucker auswählen", role="dialog", timeout=30)
        s.wait_for(name="Drucken!", role="push button").click()
        e2e._wait(lambda: os.path.exists(pdf) and pdf_pages(pdf) == 1, 60, "the PDF file")
        subprocess.run(["pdftoppm", "-r", "30", "-png", "-singlefile", pdf,
                        os.path.join(s.artefacts, "e2e_gedruckt_in_pdf")], check=True)
        out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        if "842 x 595" not in out:
            raise e2e.E2EError("not an A4 landscape page: %s" % out)
        s.focus("Symbole ausdrucken")
        s.key("Escape")
        s.wait_gone(name="Symbole ausdrucken", role="dialog", timeout=30)
        if s.close_program() != 0:
            raise e2e.E2EError("the program did not end cleanly")

        # The next start prints to the chosen file at once.
        os.remove(pdf)
        s.start(name="wimmelo-2")
        s.wait_for(name="Sammelbild drucken...", role="push button", timeout=120).click()
        s.wait_for(name="Symbole ausdrucken", role="dialog", timeout=30)
        s.wait_for(name="Drucken!", role="push button").click()
        e2e._wait(lambda: os.path.exists(pdf) and pdf_pages(pdf) == 1, 60, "the PDF file on the second start")
        s.focus("Symbole ausdrucken")
        s.key("Escape")
        s.wait_gone(name="Symbole ausdrucken", role="dialog", timeout=30)
        if s.close_program() != 0:
            raise e2e.E2EError("the second run did not end cleanly")


if __name__ == "__main__":
    e2e.main(test)
