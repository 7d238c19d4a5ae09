"""Reads the minimal-pair table content/minimalpaare.txt and checks it against the term table.

A pair is accepted when its two words differ in exactly one sound of their phonemes: one
sound put for another, or one consonant more or less (a cluster reduced, a sound dropped).
"""
import collections
import re

Paar = collections.namedtuple("Paar", "line_no wort_a wort_b kontrast prozess")

# espeak-ng's German phonemes of more than one character; everything else is one character.
_MULTI = ["pF", "ts", "tS", "dZ", "aI", "aU", "OY"]
_VOWELS = set("aeiouyAEIOUY@3Wo") | {"aI", "aU", "OY"}


def sounds(phoneme):
    """The sounds of an espeak-ng transcription: stress and glottal stop dropped, both r
    sounds as one, both spellings of the long a as one; a long vowel is a sound of its
    own ("o:")."""
    text = phoneme.replace("_!", "").replace("'", "").replace(",", "").replace("_", "").replace(" ", "")
    text = text.replace("R", "r")
    # espeak-ng writes the long a as "a:" in some words and "A:" in others (Nadel, Nagel).
    text = text.replace("A:", "a:")
    out = []
    i = 0
    while i < len(text):
        for m in _MULTI:
            if text.startswith(m, i):
                out.append(m)
                i += len(m)
                break
        else:
            if i + 1 < len(text) and text[i + 1] == ":":
                out.append(text[i:i + 2])
                i += 2
            else:
                out.append(text[i])
                i += 1
    return out


def _is_vowel(sound):
    return sound.rstrip(":") in _VOWELS or sound in _VOWELS


def one_sound_apart(a, b):
    """Whether the sound lists a and b differ in one substitution or one consonant more."""
    if len(a) == len(b):
        return sum(x != y for x, y in zip(a, b)) == 1
    if abs(len(a) - len(b)) != 1:
        return False
    longer, shorter = (a, b) if len(a) > len(b) else (b, a)
    for i, s in enumerate(longer):
        if longer[:i] + longer[i + 1:] == shorter:
            return not _is_vowel(s)
    return False


def read_pairs(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cols = [c.strip() for c in line.split("|")]
            if len(cols) != 4 or not all(cols):
                raise ValueError(f"{path}:{no}: expected 4 filled columns separated by '|' "
                                 "(Wort A | Wort B | Kontrast | Prozess)")
            for c in cols:
                try:
                    c.encode("cp1252")
                except UnicodeEncodeError:
                    raise ValueError(f"{path}:{no}: '{c}' has a character without a Windows-1252 byte")
            pairs.append(Paar(no, *cols))
    return pairs


def check_pairs(pairs, phonemes_by_word):
    """The reasons to refuse pairs, one text per refused pair; empty when all are good.
    phonemes_by_word: term text -> espeak-ng phonemes of every term the packs hold."""
    errors = []
    seen = set()
    for p in pairs:
        where = f"line {p.line_no} ({p.wort_a} | {p.wort_b})"
        if p.wort_a == p.wort_b:
            errors.append(f"{where}: the same word twice")
            continue
        missing = [w for w in (p.wort_a, p.wort_b) if w not in phonemes_by_word]
        if missing:
            errors.append(f"{where}: not a term of the packs: {', '.join(missing)}")
            continue
        key = (frozenset((p.wort_a, p.wort_b)), p.kontrast, p.prozess)
        if key in seen:
            errors.append(f"{where}: listed twice under {p.kontrast}")
            continue
        seen.add(key)
        a, b = sounds(phonemes_by_word[p.wort_a]), sounds(phonemes_by_word[p.wort_b])
        if not one_sound_apart(a, b):
            errors.append(f"{where}: the words differ in more or fewer than one sound "
                          f"({' '.join(a)} / {' '.join(b)})")
    return errors


def pack_text(pairs):
    """The table as it travels in a pack: Windows-1252, one pair a line."""
    return "".join(f"{p.wort_a}|{p.wort_b}|{p.kontrast}|{p.prozess}\r\n" for p in pairs).encode("cp1252")


# The processes as German child-phonology assessment names them; every row stands under one.
PROCESSES = [
    "Vorverlagerung", "Rückverlagerung", "Plosivierung", "Glottale Ersetzung",
    "Tilgung initialer Konsonanten", "Tilgung finaler Konsonanten", "Reduktion von Mehrfachkonsonanz",
    "Lateralisierung", "Deaffrizierung", "Weitere Ersetzungen", "Vokale",
]

# What a letter of a contrast stands for among espeak-ng's sounds (see sounds()).
_LETTER_SOUNDS = {
    "s": {"s", "z"}, "sch": {"S"}, "ch": {"C", "x"}, "k": {"k"}, "g": {"g"}, "t": {"t"}, "d": {"d"},
    "r": {"r"}, "l": {"l"}, "f": {"f"}, "w": {"v"}, "m": {"m"}, "n": {"n"}, "b": {"b"}, "p": {"p"},
    "z": {"ts"}, "pf": {"pF"}, "h": {"h"}, "j": {"j"},
    "a": {"a", "a:"}, "e": {"E", "e:"}, "i": {"I", "i:"}, "o": {"O", "o:"}, "u": {"U", "u:"},
    "ä": {"E", "E:"}, "ö": {"W", "Y:"}, "ü": {"y", "y:"}, "au": {"aU"}, "ei": {"aI"}, "eu": {"OY"},
}
_CONSONANT_LETTERS = ["sch", "ch", "pf", "s", "k", "g", "t", "d", "r", "l", "f", "w", "m", "n", "b", "p", "z", "h", "j"]


def _letters(text):
    """A contrast side ("schw", "kr", "Ø") as a list of letter groups."""
    if text == "Ø":
        return []
    out, i = [], 0
    while i < len(text):
        for c in _CONSONANT_LETTERS + ["au", "ei", "eu"]:
            if text.startswith(c, i):
                out.append(c)
                i += len(c)
                break
        else:
            out.append(text[i])
            i += 1
    return out


def _difference(a, b):
    """(what A has, what B has there) of two sound lists one sound apart; None otherwise."""
    if len(a) == len(b):
        diff = [(x, y) for x, y in zip(a, b) if x != y]
        return diff[0] if len(diff) == 1 else None
    if len(a) == len(b) + 1:
        for i in range(len(a)):
            if a[:i] + a[i + 1:] == b:
                return a[i], None
    if len(b) == len(a) + 1:
        for i in range(len(b)):
            if b[:i] + b[i + 1:] == a:
                return None, b[i]
    return None


def check_directions(pairs, phonemes_by_word):
    """Rows whose process is not one of PROCESSES, or whose contrast "target – substitute"
    does not name word A's sound first and word B's second; one text each."""
    errors = []
    for p in pairs:
        where = f"line {p.line_no} ({p.wort_a} | {p.wort_b} | {p.kontrast})"
        if p.prozess not in PROCESSES:
            errors.append(f"{where}: '{p.prozess}' is not a process name ({', '.join(PROCESSES)})")
            continue
        sides = [s.strip() for s in p.kontrast.split("–")]
        if len(sides) != 2:
            errors.append(f"{where}: a contrast reads 'target – substitute'")
            continue
        x, y = _letters(sides[0]), _letters(sides[1])
        # A cluster reduced or changed: what the two sides share stands in both words.
        while x and y and x[0] == y[0]:
            x, y = x[1:], y[1:]
        while x and y and x[-1] == y[-1]:
            x, y = x[:-1], y[:-1]
        if len(x) > 1 or len(y) > 1:
            errors.append(f"{where}: the two sides differ in more than one sound")
            continue
        if p.wort_a not in phonemes_by_word or p.wort_b not in phonemes_by_word:
            continue  # check_pairs names it
        diff = _difference(sounds(phonemes_by_word[p.wort_a]), sounds(phonemes_by_word[p.wort_b]))
        if diff is None:
            continue  # check_pairs names it
        want_a = _LETTER_SOUNDS.get(x[0]) if x else None
        want_b = _LETTER_SOUNDS.get(y[0]) if y else None
        ok_a = (diff[0] is None) if not x else (want_a is not None and diff[0] in want_a)
        ok_b = (diff[1] is None) if not y else (want_b is not None and diff[1] in want_b)
        if not (ok_a and ok_b):
            errors.append(f"{where}: word A says {diff[0] or 'Ø'}, word B {diff[1] or 'Ø'}: "
                          f"the contrast must name A's sound first")
            continue
        why = _process_fits(p.prozess, x[0] if x else None, y[0] if y else None, diff,
                            sounds(phonemes_by_word[p.wort_a]))
        if why:
            errors.append(f"{where}: not a {p.prozess}: {why}")
    return errors


_PLOSIVES = {"p", "t", "k", "b", "d", "g"}
_FRONTING = {("k", "t"), ("g", "d"), ("sch", "s"), ("ch", "sch"), ("ch", "s")}


def _process_fits(prozess, target, substitute, diff, sounds_a):
    """Why the changed sounds are not what the process names; None when they are."""
    if prozess == "Vorverlagerung" and (target, substitute) not in _FRONTING:
        return "a sound made further back put forward (k – t, g – d, sch – s, ch – sch)"
    if prozess == "Rückverlagerung" and (substitute, target) not in _FRONTING:
        return "a sound made further forward put back (t – k, d – g, s – sch, sch – ch)"
    if prozess == "Plosivierung" and (substitute not in _PLOSIVES or target in _PLOSIVES or target is None):
        return "a fricative or affricate said as a plosive"
    if prozess == "Deaffrizierung" and (target, substitute) not in {("pf", "f"), ("z", "s"), ("pf", "p")}:
        return "an affricate said as one sound of it (pf – f, z – s)"
    if prozess == "Glottale Ersetzung" and (substitute != "h" or target is None):
        return "a consonant said as h"
    if prozess == "Lateralisierung" and (target, substitute) != ("r", "l"):
        return "r said as l"
    if prozess.startswith("Tilgung") or prozess == "Reduktion von Mehrfachkonsonanz":
        if substitute is not None or diff[1] is not None:
            return "a consonant left out"
        first = sounds_a.index(diff[0]) == 0
        last = len(sounds_a) - 1 - sounds_a[::-1].index(diff[0]) == len(sounds_a) - 1
        if prozess == "Tilgung initialer Konsonanten" and not first:
            return "the first sound left out"
        if prozess == "Tilgung finaler Konsonanten" and not last:
            return "the last sound left out"
    return None


def free_pairs(pairs):
    """How many of `pairs` can lie on one board: taken in table order, a pair that shares
    a word with one already taken is left out (as the game counts them at START)."""
    taken, words = 0, set()
    for p in pairs:
        if p.wort_a in words or p.wort_b in words:
            continue
        words.update((p.wort_a, p.wort_b))
        taken += 1
    return taken


# The contrasts a therapist drills alone, with the pairs a board of that contrast needs:
# 4 for 9 cards, 7 for 15. (name, process, contrasts or None for all of the process, needed)
CORE_CONTRASTS = [
    ("k – t", "Vorverlagerung", ["k – t"], 7),
    ("g – d", "Vorverlagerung", ["g – d"], 4),
    ("sch – s", "Vorverlagerung", ["sch – s"], 7),
    ("ch – sch", "Vorverlagerung", ["ch – sch"], 4),
    ("s – t / sch – t", "Plosivierung", ["s – t", "sch – t"], 4),
    ("f – p / pf – f", None, ["f – p", "pf – f"], 4),
    ("r – l", "Lateralisierung", ["r – l"], 4),
    ("Glottale Ersetzung", "Glottale Ersetzung", None, 7),
    ("Tilgung initialer Konsonanten", "Tilgung initialer Konsonanten", None, 4),
    ("Tilgung finaler Konsonanten", "Tilgung finaler Konsonanten", None, 4),
    ("Reduktion am Wortanfang", "Reduktion von Mehrfachkonsonanz", "initial", 7),
]


def _initial_reduction(p, phonemes_by_word):
    """Whether word B drops a consonant of word A's opening cluster."""
    a = sounds(phonemes_by_word.get(p.wort_a, ""))
    diff = _difference(a, sounds(phonemes_by_word.get(p.wort_b, "")))
    if not diff or diff[1] is not None:
        return False
    first_vowel = next((i for i, s in enumerate(a) if _is_vowel(s)), len(a))
    return a.index(diff[0]) < first_vowel


def core_counts(pairs, phonemes_by_word):
    """[(name, free pairs, needed)] for every core contrast."""
    out = []
    for name, prozess, kontraste, needed in CORE_CONTRASTS:
        chosen = []
        for p in pairs:
            if prozess is not None and p.prozess != prozess:
                continue
            if kontraste == "initial":
                if not _initial_reduction(p, phonemes_by_word):
                    continue
            elif kontraste is not None and p.kontrast not in kontraste:
                continue
            chosen.append(p)
        out.append((name, free_pairs(chosen), needed))
    return out
