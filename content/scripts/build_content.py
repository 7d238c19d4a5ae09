#!/usr/bin/python3
"""Builds the picture-and-sound packs from the sources in content/.

Steps: fetch and check the Twemoji artwork, check every word's phonemes, make the
pictures (SVG -> SVD) and the recordings (espeak-ng -> sox -> lame), lay out one source
folder per pack and let wimmelo-pack build, encipher and sign it, then draw contact
sheets of all pictures with our own renderer.

Everything expensive that depends only on its inputs (the artwork tarball, recordings,
converted pictures) is cached under the cache folder, keyed by a hash of those inputs
and of the tool versions, so a rebuild only redoes what changed. The packs depend only
on the sources and the key: the same inputs give byte-identical packs.
"""
import argparse
import base64
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import begriffe  # noqa: E402
import minimalpaare  # noqa: E402

TWEMOJI_PACKAGE = "@twemoji/svg@15.0.0"
TWEMOJI_TARBALL = "twemoji-svg-15.0.0.tgz"

# Voices: female and male German espeak-ng voices. Variant 1 is the word as the game
# asks for it (calm, falling); variant 2 is the word said back after a click (a little
# livelier, exclaimed).
VOICES = {"w": "de+f2", "m": "de"}
VARIANTS = {
    "1": {"speed": 130, "pitch": 48, "end": "."},
    "2": {"speed": 145, "pitch": 62, "end": "!"},
}
QUESTION_STYLE = {"speed": 135, "pitch": 50, "end": ""}
TARGET_RMS_DB = -20.0
# Silence left around a word, in seconds, below SILENCE_DB (dBFS); the MP3 frame adds a
# few milliseconds of its own.
SILENCE_DB = -50
PAD_BEFORE = 0.005
PAD_AFTER = 0.02
# Bumped whenever the recording recipe changes, so that cached recordings are redone.
RECIPE = "aufnahme-5"

SYSTEM_PICTURES_KARTENPAARE = [
    "logopairs", "star_grau", "star_gruen", "star_rot", "herzlichwillkommen",
    "woverstecktsich", "wiederholen", "krone", "halskette", "belohnung",
    "känguru", "kakadu", "katze", "spatz", "zebra", "kalb", "chamäleon", "fasan", "dachs",
    "vbkänguru", "vbkakadu", "vbkatze", "vbspatz", "vbzebra", "vbkalb", "vbchamäleon",
    "vbfasan", "vbdachs", "schwert",
]
QUESTIONS = {
    "woverstecktsichdasbild": "Wo versteckt sich das Bild?",
    "woverstecktsichdiesesbild": "Wo versteckt sich dieses Bild?",
}


def log(text):
    print(f"content: {text}", flush=True)


def fail(text):
    sys.stderr.write(f"content: error: {text}\n")
    sys.exit(1)


def run(cmd, **kw):
    try:
        r = subprocess.run(cmd, capture_output=True, **kw)
    except FileNotFoundError:
        fail(f"{cmd[0]} is not installed (scripts/setup.sh installs it)")
    if r.returncode != 0:
        err = r.stderr.decode("utf-8", "replace") if isinstance(r.stderr, bytes) else r.stderr
        fail(f"{' '.join(map(str, cmd))} failed ({r.returncode}): {err.strip()}")
    return r


def sha256(*parts):
    h = hashlib.sha256()
    for p in parts:
        h.update(p if isinstance(p, bytes) else str(p).encode("utf-8"))
        h.update(b"\0")
    return h.hexdigest()


def file_hash(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def tool_versions():
    out = []
    for cmd in (["espeak-ng", "--version"], ["sox", "--version"], ["lame", "--version"]):
        out.append((run(cmd, text=True).stdout.splitlines() or [""])[0])
    return "|".join(out)


def write_atomic(path, data):
    tmp = f"{path}.tmp{os.getpid()}"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


# ---------------------------------------------------------------- artwork

def twemoji_tarball(cache, pinned):
    folder = os.path.join(cache, "npm")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, TWEMOJI_TARBALL)
    if not os.path.exists(path):
        log(f"fetching {TWEMOJI_PACKAGE} with npm pack")
        with tempfile.TemporaryDirectory(dir=folder) as tmp:
            run(["npm", "pack", TWEMOJI_PACKAGE, "--silent", "--pack-destination", tmp], cwd=tmp)
            got = os.path.join(tmp, TWEMOJI_TARBALL)
            if not os.path.exists(got):
                fail(f"npm pack did not produce {TWEMOJI_TARBALL}")
            os.replace(got, path)
    with open(path, "rb") as f:
        digest = "sha512-" + base64.b64encode(hashlib.sha512(f.read()).digest()).decode()
    if digest != pinned:
        fail(f"{path}: integrity {digest} does not match the pinned {pinned}; delete the file to fetch it again")
    return path


def extract_twemoji(tarball, dest, integrity):
    stamp = os.path.join(dest, ".integrity")
    if os.path.exists(stamp) and open(stamp).read() == integrity:
        return
    shutil.rmtree(dest, ignore_errors=True)
    os.makedirs(dest)
    with tarfile.open(tarball, "r:gz") as tar:
        for m in tar.getmembers():
            name = m.name.split("/", 1)[-1]
            if m.isfile() and re.fullmatch(r"[0-9a-f-]+\.svg", name):
                with open(os.path.join(dest, name), "wb") as f:
                    f.write(tar.extractfile(m).read())
    with open(stamp, "w") as f:
        f.write(integrity)


def picture_source(content, twemoji_dir, bild):
    """The SVG file a term's picture is made from."""
    if bild.own:
        return os.path.join(content, "bilder", bild.own + ".svg")
    return os.path.join(twemoji_dir, bild.codepoint + ".svg")


def recoloured_svg(content, twemoji_dir, bild):
    with open(picture_source(content, twemoji_dir, bild), encoding="utf-8") as f:
        svg = f.read()
    for old, new in bild.recolour:
        svg = re.sub(re.escape(old), new, svg, flags=re.I)
    return svg.encode("utf-8")


class PictureMaker:
    """SVG bytes -> SVD bytes through the converter, cached by content."""

    def __init__(self, svg2svd, cache):
        self.svg2svd = svg2svd
        self.salt = file_hash(svg2svd)
        self.cache = os.path.join(cache, "svd")
        os.makedirs(self.cache, exist_ok=True)

    def make(self, svg_bytes, label):
        key = sha256(self.salt, svg_bytes)
        out = os.path.join(self.cache, key + ".svd")
        if not os.path.exists(out):
            with tempfile.TemporaryDirectory() as tmp:
                src = os.path.join(tmp, "in.svg")
                dst = os.path.join(tmp, "out.svd")
                with open(src, "wb") as f:
                    f.write(svg_bytes)
                r = subprocess.run(["/usr/bin/python3", self.svg2svd, src, dst], capture_output=True, text=True)
                if r.returncode != 0:
                    fail(f"picture {label}: {r.stderr.strip()}")
                with open(dst, "rb") as f:
                    write_atomic(out, f.read())
        with open(out, "rb") as f:
            return f.read()


# ---------------------------------------------------------------- recordings

class Recorder:
    def __init__(self, cache):
        self.cache = os.path.join(cache, "aufnahmen")
        os.makedirs(self.cache, exist_ok=True)
        self.versions = tool_versions()

    def _encode(self, wav, out):
        """Trim the silence, normalise the loudness by RMS and encode to MP3, reproducibly."""
        folder = os.path.dirname(wav)
        trimmed = os.path.join(folder, "trim.wav")
        # -R: repeatable, -D: no dither; both keep the output bytes stable.
        run(["sox", "-R", wav, "-D", "-r", "22050", "-c", "1", "-b", "16", trimmed,
             "silence", "1", "0.02", "0.3%", "reverse", "silence", "1", "0.02", "0.3%", "reverse"])
        stats = run(["sox", "-R", trimmed, "-n", "stats"], text=True).stderr
        m = re.search(r"RMS lev dB\s+(-?[0-9.]+|-inf)", stats)
        rms = float(m.group(1)) if m and m.group(1) != "-inf" else TARGET_RMS_DB
        norm = os.path.join(folder, "norm.wav")
        # Cut again at the level the player is measured by, now that the loudness is
        # final, and keep only a breath of silence: what stands before a word delays it
        # after a click, what stands after it delays "gut" or "schlecht".
        run(["sox", "-R", trimmed, "-D", norm, "gain", "-l", f"{TARGET_RMS_DB - rms:.2f}",
             "silence", "1", "0.002", f"{SILENCE_DB}d", "reverse", "silence", "1", "0.002", f"{SILENCE_DB}d", "reverse",
             "pad", f"{PAD_BEFORE}", f"{PAD_AFTER}"])
        # 56 kbit/s is the least at which lame has room for its gapless header in the first
        # frame at 22.05 kHz; without it every decoder puts 50 ms of silence before the word.
        run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "56", norm, out])

    def speech(self, text, voice, v):
        """text spoken by voice in the style v (speed, pitch, closing punctuation)."""
        key = sha256(RECIPE, self.versions, text, voice, json.dumps(v, sort_keys=True), TARGET_RMS_DB)
        out = os.path.join(self.cache, key + ".mp3")
        if not os.path.exists(out):
            with tempfile.TemporaryDirectory() as tmp:
                wav = os.path.join(tmp, "speech.wav")
                run(["espeak-ng", "-v", voice, "-s", str(v["speed"]), "-p", str(v["pitch"]), "-w", wav,
                     text + v["end"]])
                mp3 = os.path.join(tmp, "out.mp3")
                self._encode(wav, mp3)
                with open(mp3, "rb") as f:
                    write_atomic(out, f.read())
        return out

    def synth(self, name, effects):
        """A short sound made by sox from tones only (no noise, so the bytes are stable)."""
        key = sha256(RECIPE, self.versions, "synth", json.dumps(effects))
        out = os.path.join(self.cache, key + ".mp3")
        if not os.path.exists(out):
            with tempfile.TemporaryDirectory() as tmp:
                parts = []
                for i, part in enumerate(effects):
                    p = os.path.join(tmp, f"p{i}.wav")
                    run(["sox", "-R", "-n", "-D", "-r", "22050", "-c", "1", "-b", "16", p] + part)
                    parts.append(p)
                wav = os.path.join(tmp, "all.wav")
                if len(parts) > 1:
                    run(["sox", "-R"] + parts + ["-D", wav])
                else:
                    shutil.copy(parts[0], wav)
                norm = os.path.join(tmp, "norm.wav")
                run(["sox", "-R", wav, "-D", norm, "gain", "-n", "-3"])
                mp3 = os.path.join(tmp, "out.mp3")
                run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", norm, mp3])
                with open(mp3, "rb") as f:
                    write_atomic(out, f.read())
        return out


def note(freq, length, shape="sine", fade_out=None):
    fade_out = fade_out if fade_out is not None else length * 0.6
    return ["synth", f"{length}", shape, f"{freq}", "fade", "q", "0.01", f"{length}", f"{fade_out}",
            "vol", "0.8"]


def chord(freqs, length, fade_out):
    cmd = ["synth", f"{length}"]
    for f in freqs:
        cmd += ["sine", f"{f}"]
    return cmd + ["remix", "-", "fade", "q", "0.02", f"{length}", f"{fade_out}"]


SYSTEM_SOUNDS = {
    # A bright two-note chime before each task.
    "aufgabensound": [note(784, 0.16), note(1175, 0.35)],
    # Right answer: a quick rising major arpeggio.
    "gut": [note(523, 0.11), note(659, 0.11), note(784, 0.11), note(1047, 0.4)],
    # Wrong answer: a soft falling pair of low notes, gentle rather than harsh.
    "schlecht": [note(392, 0.22, "triangle"), note(311, 0.45, "triangle")],
    # End of the game: a little fanfare ending on a held chord.
    "tuschfertig": [note(523, 0.12), note(523, 0.12), note(523, 0.12), note(784, 0.3),
                    chord([523, 659, 784, 1047], 1.1, 0.8)],
}


# ---------------------------------------------------------------- staging

def write_fields(folder, fields):
    with open(os.path.join(folder, ".fields"), "w", encoding="utf-8", newline="\n") as f:
        for k, v in fields:
            f.write(f"{k}={v}\n")


def copy_into(folder, name, src):
    dst = os.path.join(folder, name)
    if isinstance(src, bytes):
        with open(dst, "wb") as f:
            f.write(src)
    else:
        shutil.copyfile(src, dst)


def sound_dir_name(laut):
    kind = {1: "Laut", 2: "Wortfeld", 3: "Verbindung"}[laut.typ]
    if laut.typ == 2:
        return f"{kind} {laut.laut}"
    return f"{kind} {laut.laut} {begriffe.POSITION_NAMES[laut.position]}"


# ---------------------------------------------------------------- contact sheets

def contact_sheet(svd_tool, items, out_png, work, jobs, tile=140):
    """items: (label, svd bytes). Tiles are drawn by wimmelo-svd, laid out by ImageMagick."""
    folder = os.path.join(work, "tiles-" + os.path.splitext(os.path.basename(out_png))[0])
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)

    def render(i_item):
        i, (label, data) = i_item
        svd = os.path.join(folder, f"{i:04d}.svd")
        png = os.path.join(folder, f"{i:04d}.png")
        with open(svd, "wb") as f:
            f.write(data)
        r = subprocess.run([svd_tool, "render", svd, png, str(tile), str(tile), "--background", "FFFFFF"],
                           capture_output=True, text=True)
        if r.returncode != 0 or not os.path.exists(png):
            fail(f"contact sheet: {label} does not render: {r.stderr.strip()}")
        return label, png

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        tiles = list(pool.map(render, enumerate(items)))
    # Labels are drawn by one convert call (montage's own labels are very slow).
    font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    cmd = ["convert"]
    for label, png in tiles:
        text = label.replace("%", "%%")
        if text.startswith("@"):
            text = "\\" + text
        cmd += ["(", png, "-gravity", "south", "-background", "#FFFFFF", "-splice", "0x18",
                "-font", font, "-pointsize", "12", "-annotate", "+0+2", text, ")"]
    cmd += ["-write", os.path.join(folder, "label-%04d.png"), "null:"]
    run(cmd)
    labelled = sorted(f for f in os.listdir(folder) if f.startswith("label-"))
    run(["montage", "-background", "#E8ECEF"] + [os.path.join(folder, f) for f in labelled] +
        ["-tile", "12x", "-geometry", "+6+6", "-depth", "8", out_png])


# ---------------------------------------------------------------- main

def list_packs(content):
    """The pack files a build makes, one stem per line (for the build system)."""
    table = begriffe.read_table(os.path.join(content, "begriffe.txt"))
    for stem in sorted({begriffe.pack_file_stem(t.pack) for t in table} | {"system"}):
        print(stem)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--list-packs":
        try:
            list_packs(sys.argv[2])
        except (OSError, ValueError) as e:
            fail(str(e))
        return
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True, help="the folder bildecks beside the program")
    ap.add_argument("--work", required=True, help="build-tree folder for staging and sheets")
    ap.add_argument("--cache", default=os.path.join(os.environ.get("XDG_CACHE_HOME") or
                                                    os.path.expanduser("~/.cache"), "wimmelo"))
    ap.add_argument("--pack-tool", required=True)
    ap.add_argument("--svd-tool", required=True)
    ap.add_argument("--svg2svd", required=True)
    ap.add_argument("--textpath", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    a = ap.parse_args()
    started = time.monotonic()

    content = os.path.abspath(a.content)
    try:
        table = begriffe.read_table(os.path.join(content, "begriffe.txt"))
    except (OSError, ValueError) as e:
        fail(str(e))
    log(f"{len(table)} terms in {len(set(t.pack for t in table))} packs")
    # espeak-ng's vowel lengths are checked against our own list: it says some words
    # with a short vowel where German has a long one ("Mond").
    try:
        wrong_length = begriffe.check_vowel_lengths(
            table, begriffe.read_vowel_lengths(os.path.join(content, "vokallaenge.txt")))
    except (OSError, ValueError) as e:
        fail(str(e))
    if wrong_length:
        fail("vowel lengths (vokallaenge.txt):\n" + "\n".join(f"  {w}" for w in wrong_length))
    # The minimal pairs: every word a term of the table, every pair one sound apart.
    try:
        pairs = minimalpaare.read_pairs(os.path.join(content, "minimalpaare.txt"))
    except (OSError, ValueError) as e:
        fail(str(e))
    phonemes_by_word = {t.begriff: t.phoneme for t in table}
    refused = minimalpaare.check_pairs(pairs, phonemes_by_word) + minimalpaare.check_directions(pairs, phonemes_by_word)
    if refused:
        fail("minimal pairs refused (minimalpaare.txt):\n" + "\n".join(f"  {r}" for r in refused))
    log(f"{len(pairs)} minimal pairs")
    core = minimalpaare.core_counts(pairs, phonemes_by_word)
    thin = [f"{name} {free}/{needed}" for name, free, needed in core if free < needed]
    if thin:
        fail("core contrasts with fewer pairs that share no word than a board of them alone needs "
             "(free/needed): " + ", ".join(thin))

    pinned = open(os.path.join(content, "twemoji.integrity")).read().strip()
    tarball = twemoji_tarball(a.cache, pinned)
    twemoji_dir = os.path.join(a.work, "twemoji")
    extract_twemoji(tarball, twemoji_dir, pinned)
    missing = [t.begriff for t in table if not os.path.exists(picture_source(content, twemoji_dir, t.bild))]
    if missing:
        fail(f"no artwork (Twemoji or content/bilder) for: {', '.join(missing)}")

    recorder = Recorder(a.cache)  # also finds out early whether espeak-ng, sox and lame are there

    # Phonemes: espeak-ng must say every word (or its override) as the table expects.
    def phonemes(t):
        return t, begriffe.espeak_phonemes(t.speak_text())
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        wrong = [(t, got) for t, got in pool.map(phonemes, table) if got != t.phoneme]
    if wrong:
        fail("phonemes differ from the table (Begriff: table / espeak-ng):\n" +
             "\n".join(f"  {t.begriff}: {t.phoneme} / {got}" for t, got in wrong))

    pictures = PictureMaker(a.svg2svd, a.cache)
    human = os.path.join(content, "aufnahmen")

    def term_assets(t):
        svd = pictures.make(recoloured_svg(content, twemoji_dir, t.bild), t.begriff)
        recs = {}
        for voice_letter, voice in VOICES.items():
            for variant in VARIANTS:
                name = f"{t.begriff.lower()} {voice_letter}{variant}.mp3"
                own = os.path.join(human, name)
                recs[name] = own if os.path.exists(own) else recorder.speech(t.speak_text(), voice, VARIANTS[variant])
        return t, svd, recs

    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        assets = list(pool.map(term_assets, table))
    log("pictures and recordings ready")

    # System pictures from our own SVG sources.
    sys_svg = os.path.join(a.work, "system-svg")
    shutil.rmtree(sys_svg, ignore_errors=True)
    run(["/usr/bin/python3", os.path.join(content, "system", "systembilder.py"), twemoji_dir, a.textpath, sys_svg])

    def system_picture(name):
        with open(os.path.join(sys_svg, name + ".svg"), "rb") as f:
            return name, pictures.make(f.read(), name)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        sys_pictures = dict(pool.map(system_picture, SYSTEM_PICTURES_KARTENPAARE + ["urkunde"]))
    sys_sounds = {name: recorder.synth(name, fx) for name, fx in SYSTEM_SOUNDS.items()}
    for name, sentence in QUESTIONS.items():
        for voice_letter, voice in VOICES.items():
            key = f"{name}_{voice_letter}"
            own = os.path.join(human, key + ".mp3")
            sys_sounds[key] = own if os.path.exists(own) else recorder.speech(sentence, voice, QUESTION_STYLE)

    # Source folders, made afresh each time so that nothing stale reaches a pack.
    stage = os.path.join(a.work, "stage")
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    packs = {}
    for t, svd, recs in assets:
        folder = os.path.join(stage, begriffe.pack_file_stem(t.pack))
        if t.pack not in packs:
            os.makedirs(folder)
            write_fields(folder, [("name", t.pack)])
            packs[t.pack] = folder
        d = os.path.join(folder, t.begriff)
        os.makedirs(d)
        write_fields(d, [("begriff", t.begriff)])
        copy_into(d, t.begriff + ".svd", svd)
        for name, src in recs.items():
            copy_into(d, name, src)
        for laut in t.laute():
            sd = os.path.join(d, sound_dir_name(laut))
            os.makedirs(sd)
            write_fields(sd, [("laut", laut.laut), ("position", str(laut.position)), ("typ", str(laut.typ))])

    system = os.path.join(stage, "system")
    os.makedirs(os.path.join(system, "Kartenpaare"))
    os.makedirs(os.path.join(system, "urkunde"))
    write_fields(system, [("name", "System")])
    for name in SYSTEM_PICTURES_KARTENPAARE:
        copy_into(os.path.join(system, "Kartenpaare"), name + ".svd", sys_pictures[name])
    copy_into(os.path.join(system, "urkunde"), "urkunde.svd", sys_pictures["urkunde"])
    # At pack level, where any pack may carry its own pairs the same way.
    copy_into(system, "minimalpaare.txt", minimalpaare.pack_text(pairs))
    for name, src in sys_sounds.items():
        copy_into(os.path.join(system, "Kartenpaare"), name + ".mp3", src)

    os.makedirs(a.out, exist_ok=True)
    built = []
    for stem in sorted(os.listdir(stage)):
        out = os.path.abspath(os.path.join(a.out, stem + ".set"))
        run([a.pack_tool, "build", os.path.join(stage, stem), out, "--key", a.key])
        built.append(out)
    # A pack that the table no longer makes (a renamed Bildeck) must not linger beside
    # the program, where the game would still load it.
    manifest = os.path.join(a.work, "packs.txt")
    if os.path.exists(manifest):
        for old in open(manifest, encoding="utf-8").read().split("\n"):
            if old and old not in built and os.path.exists(old):
                os.remove(old)
                log(f"removed {old}, no longer made")
    with open(manifest, "w", encoding="utf-8") as f:
        f.write("\n".join(built) + "\n")
    log("packs: " + ", ".join(f"{os.path.basename(p)} ({os.path.getsize(p) // 1024} KiB)" for p in built))

    sheets = os.path.join(a.work, "kontaktbogen")
    os.makedirs(sheets, exist_ok=True)
    contact_sheet(a.svd_tool, [(t.begriff, svd) for t, svd, _ in assets],
                  os.path.join(sheets, "begriffe.png"), a.work, a.jobs)
    contact_sheet(a.svd_tool, [(n, d) for n, d in sys_pictures.items()],
                  os.path.join(sheets, "system.png"), a.work, a.jobs, tile=220)
    log(f"contact sheets in {sheets}")

    summary = begriffe.summary(table)
    summary["core_contrasts"] = {name: {"free_pairs": free, "needed": needed} for name, free, needed in core}
    summary["packs"] = {os.path.basename(p): os.path.getsize(p) for p in built}
    summary["total_bytes"] = sum(summary["packs"].values())
    summary["seconds"] = round(time.monotonic() - started, 1)
    with open(os.path.join(a.work, "summary.json"), "w", encoding="utf-8") as f:
        json.dump(summary, f, ensure_ascii=False, indent=1, sort_keys=True)
    log(f"done in {summary['seconds']} s, {summary['total_bytes'] // 1024} KiB in {len(built)} packs")


if __name__ == "__main__":
    main()
