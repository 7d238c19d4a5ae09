"""`cmake --install` lays out a program that runs from its folder: installed into a
temporary prefix, it starts there, finds its packs and help, and greets."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wimmelo_e2e as e2e  # noqa: E402


def main():
    build = os.environ.get("WIMMELO_BUILD_DIR")
    prefix = tempfile.mkdtemp(prefix="wimmelo-install-")
    try:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        for rel in ("wimmelo", "librsa.so", "bildecks/system.set", "hilfe/index.html", "hilfe/hersteller.html",
                    "hilfe/bilder/toolbar_hilfe.png",
                    "share/applications/wimmelo.desktop", "share/icons/hicolor/256x256/apps/wimmelo.png"):
            if not os.path.exists(os.path.join(prefix, rel)):
                print("FAILED: not installed:", rel)
                sys.exit(1)
        with open(os.path.join(prefix, "share/applications/wimmelo.desktop"), encoding="utf-8") as f:
            entry = f.read()
        if "Exec=%s/wimmelo\n" % prefix not in entry:
            print("FAILED: desktop entry does not name the installed program")
            sys.exit(1)

        def test(session):
            with session() as s:
                s.start()
                s.wait_for(name="Weiter", role="push button", timeout=120).click()
                s.wait_for(name="Herzlich Willkommen zu Wimmelo!", role="label")
                if s.query("select count(*) from BEGRIFFE")[0][0] < 200:
                    raise e2e.E2EError("the installed packs were not indexed")
                if s.close_program() != 0:
                    raise e2e.E2EError("the installed program did not end cleanly")

        argv = ["--program", os.path.join(prefix, "wimmelo")] + sys.argv[sys.argv.index("--artefacts"):]
        e2e.main(test, argv)
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    main()
