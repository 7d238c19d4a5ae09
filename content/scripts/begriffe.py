"""Reads the term table content/begriffe.txt (format described at its top)."""
import collections
import re
import subprocess

SOUNDS = ["s", "sch", "ch", "k", "g", "t", "d", "r", "l", "f", "w", "m", "n", "b", "p", "z", "pf"]
CLUSTERS = ["bl", "br", "dr", "fl", "fr", "gl", "gr", "kl", "kn", "kr", "pl", "schl", "schm", "schn",
            "schw", "sp", "st", "tr", "zw"]
FIELDS = ["Tiere", "Essen und Trinken", "Obst und Gemüse", "Fahrzeuge", "Kleidung", "Spielzeug",
          "Musikinstrumente", "Natur", "Körper", "Haushalt"]
POSITION_NAMES = {1: "Anlaut", 2: "Inlaut", 3: "Auslaut"}
# Characters a pack name may use (the signature's character table).
PACK_NAME = re.compile(r"[0-9a-z A-PR-WZ-]+")

# A Twemoji code point with recolourings, or one of our own pictures ("eigen:name" for
# content/bilder/name.svg).
Bild = collections.namedtuple("Bild", "codepoint recolour own", defaults=(None,))
Laut = collections.namedtuple("Laut", "laut position typ")


class Term:
    def __init__(self, line_no, begriff, pack, bild, laute, verbindungen, felder, aussprache, phoneme):
        self.line_no = line_no
        self.begriff = begriff
        self.pack = pack
        self.bild = bild
        self.sounds = laute
        self.clusters = verbindungen
        self.fields = felder
        self.aussprache = aussprache
        self.phoneme = phoneme

    def speak_text(self):
        """What espeak-ng is given: the word, or its phoneme override."""
        return f"[[{self.aussprache}]]" if self.aussprache else self.begriff

    def laute(self):
        """The sound entries of the pack, in a fixed order: sounds, fields, clusters."""
        out = [Laut(s, p, 1) for s, p in self.sounds]
        out += [Laut(f, 0, 2) for f in self.fields]
        out += [Laut(c, p, 3) for c, p in self.clusters]
        return out


def _positions(text, allowed, what, where):
    out = []
    for item in text.split():
        m = re.fullmatch(r"([a-z]+)([123])", item)
        if not m or m.group(1) not in allowed:
            raise ValueError(f"{where}: unknown {what} '{item}' (known: {' '.join(allowed)}; position 1, 2 or 3)")
        out.append((m.group(1), int(m.group(2))))
    if len(set(out)) != len(out):
        raise ValueError(f"{where}: {what} named twice")
    return out


def _bild(text, where):
    parts = text.split()
    if len(parts) == 1 and parts[0].startswith("eigen:"):
        name = parts[0][len("eigen:"):]
        if not re.fullmatch(r"[a-z0-9_]+", name):
            raise ValueError(f"{where}: an own picture is named like eigen:rauch (a-z, 0-9, _)")
        return Bild("", [], name)
    if not parts or not re.fullmatch(r"[0-9a-f]+(-[0-9a-f]+)*", parts[0]):
        raise ValueError(f"{where}: picture must start with a Twemoji code point such as 1f415, or be eigen:name")
    recolour = []
    for p in parts[1:]:
        m = re.fullmatch(r"(#[0-9A-Fa-f]{3,6})=(#[0-9A-Fa-f]{3,6})", p)
        if not m:
            raise ValueError(f"{where}: recolouring must look like #3B88C3=#8B5A2B, not '{p}'")
        recolour.append((m.group(1), m.group(2)))
    return Bild(parts[0], recolour)


def read_table(path):
    terms = []
    seen = {}
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            where = f"{path}:{no}"
            cols = [c.strip() for c in line.split("|")]
            if len(cols) != 8:
                raise ValueError(f"{where}: expected 8 columns separated by '|', found {len(cols)}")
            begriff, pack, bild, laute, verb, felder, aussprache, phoneme = cols
            if not begriff or "/" in begriff or begriff.startswith("."):
                raise ValueError(f"{where}: bad term '{begriff}'")
            try:
                begriff.encode("cp1252")
            except UnicodeEncodeError:
                raise ValueError(f"{where}: term '{begriff}' has a character without a Windows-1252 byte")
            if not PACK_NAME.fullmatch(pack):
                raise ValueError(f"{where}: pack name '{pack}' may only use digits, a-z, blank, '-' "
                                 "and A-Z without Q, X, Y")
            key = begriff.lower()
            if key in seen:
                raise ValueError(f"{where}: term '{begriff}' already in line {seen[key]}")
            seen[key] = no
            fields = [x.strip() for x in felder.split(",") if x.strip()]
            for x in fields:
                if x not in FIELDS:
                    raise ValueError(f"{where}: unknown field '{x}' (known: {', '.join(FIELDS)})")
            if not phoneme:
                raise ValueError(f"{where}: the phoneme column is empty (see content/scripts/phoneme.sh)")
            terms.append(Term(no, begriff, pack, _bild(bild, where),
                              _positions(laute, SOUNDS, "sound", where),
                              _positions(verb, CLUSTERS, "cluster", where),
                              fields, aussprache, phoneme))
    return terms


def espeak_phonemes(text):
    r = subprocess.run(["espeak-ng", "-v", "de", "-q", "-x", text], capture_output=True, text=True, check=True)
    # "_|" marks a short pause: it carries no sound and would clash with the table's separator.
    return " ".join(r.stdout.replace("_|", "").split())


def pack_file_stem(pack):
    return re.sub(r"[^a-z0-9]+", "-", pack.lower()).strip("-")


def summary(terms):
    per_pack = collections.Counter(t.pack for t in terms)
    per_sound = collections.Counter(f"{s} {POSITION_NAMES[p]}" for t in terms for s, p in t.sounds)
    per_cluster = collections.Counter(f"{c} {POSITION_NAMES[p]}" for t in terms for c, p in t.clusters)
    per_field = collections.Counter(f for t in terms for f in t.fields)
    return {"terms": len(terms), "per_pack": dict(per_pack), "per_sound": dict(per_sound),
            "per_cluster": dict(per_cluster), "per_field": dict(per_field)}


# ---------------------------------------------------------------- vowel length

VOWEL_CLASSES = ("lang", "kurz", "Diphthong")
_DIPHTHONGS = ("aI", "aU", "OY")
_VOWEL_CHARS = set("aeiouyAEIOUY@3WoO")


def stressed_vowel(phoneme):
    """The class ("lang", "kurz", "Diphthong") of the stressed vowel of an espeak-ng
    transcription: the first vowel after the main stress mark."""
    text = phoneme.replace("_!", "")
    i = text.find("'")
    rest = text[i + 1:] if i >= 0 else text
    j = 0
    while j < len(rest) and rest[j] not in _VOWEL_CHARS:
        j += 1
    if j == len(rest):
        return None
    if rest[j:j + 2] in _DIPHTHONGS:
        return "Diphthong"
    return "lang" if rest[j + 1:j + 2] == ":" else "kurz"


def read_vowel_lengths(path):
    """Our own list: term -> the class of its stressed vowel as German says it."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            cols = [c.strip() for c in line.split("|")]
            if len(cols) != 2 or cols[1] not in VOWEL_CLASSES:
                raise ValueError(f"{path}:{no}: expected 'Begriff | lang|kurz|Diphthong'")
            if cols[0] in out:
                raise ValueError(f"{path}:{no}: '{cols[0]}' twice")
            out[cols[0]] = cols[1]
    return out


def check_vowel_lengths(terms, lengths):
    """Terms whose phonemes stress a vowel of another length than the list says, or that
    the list lacks; one text each, empty when all agree."""
    errors = []
    for t in terms:
        want = lengths.get(t.begriff)
        if want is None:
            errors.append(f"{t.begriff}: not in vokallaenge.txt")
            continue
        got = stressed_vowel(t.phoneme)
        if got != want:
            errors.append(f"{t.begriff}: the phonemes {t.phoneme} stress a vowel '{got}', the list says '{want}'")
    return errors
