"""A private print queue for the end-to-end tests.

`printing_testqueue` (built beside the program) starts a private CUPS daemon with
a cups-pdf queue and says where it is; this wrapper points the program's CUPS
client at it (CUPS_SERVER in this process's environment, which the session hands
on) and waits for the PDFs it prints. Where no daemon can run here, `out` is None
and `reason` says why; the program then has no printer at all.

    with Druckwarteschlange(program) as queue:
        ...                     # start the program, print
        pdf = queue.wait_for_pdf()

With text=True the queue keeps the letters of the printed fonts, so that
pdftotext reads the printed words back.
"""

import glob
import os
import subprocess
import time

import wimmelo_e2e as e2e


class Druckwarteschlange:
    def __init__(self, program, text=False):
        self.text = text
        self.helper = os.path.join(os.path.dirname(os.path.abspath(program)), "printing_testqueue")
        self.proc = None
        self.out = None
        self.reason = None
        self._seen = set()
        self._old_server = os.environ.get("CUPS_SERVER")

    def __enter__(self):
        # Never this machine's printers: a socket that does not exist unless the queue runs.
        os.environ["CUPS_SERVER"] = "/nonexistent/wimmelo-no-cups.sock"
        if not os.path.exists(self.helper):
            self.reason = "printing_testqueue not built"
            return self
        self.proc = subprocess.Popen([self.helper] + (["--text"] if self.text else []), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        for _ in range(2):
            line = self.proc.stdout.readline().strip()
            key, _, value = line.partition(" ")
            if key == "CUPS_SERVER":
                os.environ["CUPS_SERVER"] = value
            elif key == "OUT":
                self.out = value
            else:
                self.reason = value or "printing_testqueue ended early"
                break
        if self.out is None:
            print("[ FALLBACK ] no private print queue (%s): the program runs without a printer" % self.reason)
        return self

    def __exit__(self, *exc):
        if self.proc:
            self.proc.stdin.close()
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        if self._old_server is None:
            os.environ.pop("CUPS_SERVER", None)
        else:
            os.environ["CUPS_SERVER"] = self._old_server
        return False

    def wait_for_pdf(self, timeout=90):
        """The next PDF the queue writes, once it is complete (pdfinfo reads it)."""
        def ready():
            for pdf in sorted(glob.glob(os.path.join(self.out, "*.pdf"))):
                if pdf in self._seen:
                    continue
                if subprocess.run(["pdfinfo", pdf], capture_output=True).returncode == 0:
                    self._seen.add(pdf)
                    return pdf
            return None
        return e2e._wait(ready, timeout, "a PDF from the print queue")

    @staticmethod
    def pages(pdf):
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
        for line in info.splitlines():
            if line.startswith("Pages:"):
                return int(line.split()[1])
        return 0
