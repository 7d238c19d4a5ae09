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
    """The sounds of an espeak-ng transcription: stress, glottal stop and length marks
    dropped, both r sounds as one; a long vowel is a sound of its own ("o:")."""
    text = phoneme.replace("_!", "").replace("'", "").replace(",", "").replace("_", "").replace(" ", "")
    text = text.replace("R", "r")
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
