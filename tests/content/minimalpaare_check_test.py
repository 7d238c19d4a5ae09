#!/usr/bin/python3
"""The build's check of the minimal-pair table, as a table of cases, and the real table."""
import os
import sys
import unittest

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
sys.path.insert(0, os.path.join(CONTENT, "scripts"))
import begriffe  # noqa: E402
import minimalpaare  # noqa: E402

PHONEME = {"Kopf": "k'Opf", "Topf": "t'Opf", "Kreis": "kr'aIs", "Reis": "r'aIs", "Eis": "_!'aIs",
           "Ei": "_!'aI", "Maus": "m'aUs", "Mais": "m'aIs", "Hund": "h'Unt", "Katze": "k'ats@",
           "Zahn": "ts'A:n", "Hahn": "h'A:n", "Pferd": "pF'e:rt", "Erdbeere": "'e:rtb,e:R@",
           "Wolke": "v'Olk@", "Wolle": "v'Ol@", "Rose": "r'o:z@", "Hose": "h'o:z@",
           "Nagel": "n'A:g@l", "Nadel": "n'a:d@l", "Tasche": "t'aS@", "Tasse": "t'as@", "Mund": "m'Unt",
           "Reiter": "r'aIt3", "Leiter": "l'aIt3", "Wein": "v'aIn", "Bein": "b'aIn"}


class Check(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (word A, word B, refused because ... or None)
            ("Kopf", "Topf", None),          # one sound put for another
            ("Kreis", "Reis", None),         # one consonant of a cluster less
            ("Reis", "Eis", None),           # the first consonant dropped (the glottal stop is no sound)
            ("Eis", "Ei", None),             # the last consonant dropped
            ("Maus", "Mais", None),          # a diphthong is one sound
            ("Zahn", "Hahn", None),          # an affricate is one sound
            ("Wolke", "Wolle", None),        # a consonant in the middle dropped
            ("Rose", "Hose", None),          # r and R are the same sound
            ("Nagel", "Nadel", None),        # espeak-ng's A: and a: are one long a
            ("Kopf", "Katze", "more or fewer than one sound"),  # several sounds apart
            ("Kreis", "Eis", "more or fewer than one sound"),   # two consonants dropped
            ("Hund", "Mais", "more or fewer than one sound"),
            ("Kopf", "Kopf", "the same word twice"),
            ("Kopf", "Zopf", "not a term of the packs: Zopf"),
            ("Pferd", "Erdbeere", "more or fewer than one sound"),
        ]
        for a, b, why in cases:
            with self.subTest(pair=f"{a}/{b}"):
                errors = minimalpaare.check_pairs([minimalpaare.Paar(1, a, b, "x – y", "P")], PHONEME)
                if why is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertEqual(len(errors), 1)
                    self.assertIn(why, errors[0])

    def test_a_dropped_vowel_is_no_pair(self):
        self.assertFalse(minimalpaare.one_sound_apart(["k", "a", "t"], ["k", "t"]))

    def test_same_pair_twice_under_one_contrast(self):
        pairs = [minimalpaare.Paar(1, "Kopf", "Topf", "k – t", "V"), minimalpaare.Paar(2, "Topf", "Kopf", "k – t", "V"),
                 minimalpaare.Paar(3, "Topf", "Kopf", "t – k", "R")]
        errors = minimalpaare.check_pairs(pairs, PHONEME)
        self.assertEqual(len(errors), 1)
        self.assertIn("line 2", errors[0])

    def test_damaged_lines(self):
        import tempfile
        for text in ["Kopf | Topf | k – t\n", "Kopf | Topf | k – t | \n", "Kopf | Topf | k → t | V\n"]:
            with self.subTest(text=text), tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as f:
                f.write(text)
                f.flush()
                with self.assertRaises(ValueError):
                    minimalpaare.read_pairs(f.name)


class Direction(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (word A, word B, contrast, process, refused because ... or None)
            ("Kopf", "Topf", "k – t", "Vorverlagerung", None),
            ("Tasche", "Tasse", "sch – s", "Vorverlagerung", None),
            ("Tasse", "Tasche", "s – sch", "Rückverlagerung", None),
            ("Mund", "Hund", "m – h", "Glottale Ersetzung", None),
            ("Reiter", "Leiter", "r – l", "Lateralisierung", None),
            ("Kreis", "Reis", "kr – r", "Reduktion von Mehrfachkonsonanz", None),
            ("Reis", "Eis", "r – Ø", "Tilgung initialer Konsonanten", None),
            ("Eis", "Ei", "s – Ø", "Tilgung finaler Konsonanten", None),
            ("Nagel", "Nadel", "g – d", "Vorverlagerung", None),
            ("Wein", "Bein", "w – b", "Plosivierung", None),
            # the old rows: a diagnosis as process, the sides the wrong way round, h as target
            ("Tasche", "Tasse", "s – sch", "Sigmatismus", "not a process name"),
            ("Tasche", "Tasse", "s – sch", "Vorverlagerung", "must name A's sound first"),
            ("Hund", "Mund", "h – m", "Glottale Ersetzung", "a consonant said as h"),
            ("Leiter", "Reiter", "l – r", "Lateralisierung", "r said as l"),
            ("Reis", "Eis", "r – Ø", "Tilgung", "not a process name"),
            ("Eis", "Ei", "s – Ø", "Tilgung initialer Konsonanten", "the first sound left out"),
            ("Reis", "Eis", "r – Ø", "Tilgung finaler Konsonanten", "the last sound left out"),
            ("Topf", "Kopf", "t – k", "Vorverlagerung", "further back put forward"),
            ("Kreis", "Reis", "kr – r", "Glottale Ersetzung", "a consonant said as h"),
        ]
        for a, b, kontrast, prozess, why in cases:
            with self.subTest(pair=f"{a}/{b} {kontrast} {prozess}"):
                errors = minimalpaare.check_directions([minimalpaare.Paar(1, a, b, kontrast, prozess)], PHONEME)
                if why is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertEqual(len(errors), 1)
                    self.assertIn(why, errors[0])


class FreePairs(unittest.TestCase):
    def test_pairs_that_share_a_word_lie_on_one_board_once(self):
        P = minimalpaare.Paar
        cases = [
            ([], 0),
            ([P(1, "Kopf", "Topf", "k – t", "V")], 1),
            ([P(1, "Reis", "Eis", "r – Ø", "T"), P(2, "Mais", "Eis", "m – Ø", "T")], 1),
            ([P(1, "Reis", "Eis", "r – Ø", "T"), P(2, "Hai", "Ei", "h – Ø", "T"), P(3, "Eis", "Ei", "s – Ø", "T")], 2),
        ]
        for pairs, want in cases:
            with self.subTest(pairs=[(p.wort_a, p.wort_b) for p in pairs]):
                self.assertEqual(minimalpaare.free_pairs(pairs), want)

    def test_core_counts_take_their_process_and_the_opening_cluster(self):
        P = minimalpaare.Paar
        pairs = [P(1, "Kopf", "Topf", "k – t", "Vorverlagerung"), P(2, "Topf", "Kopf", "t – k", "Rückverlagerung"),
                 P(3, "Kreis", "Reis", "kr – r", "Reduktion von Mehrfachkonsonanz"),
                 P(4, "Wolke", "Wolle", "lk – l", "Reduktion von Mehrfachkonsonanz"),
                 P(5, "Mund", "Hund", "m – h", "Glottale Ersetzung"), P(6, "Zahn", "Hahn", "z – h", "Glottale Ersetzung")]
        counts = {name: free for name, free, _ in minimalpaare.core_counts(pairs, PHONEME)}
        self.assertEqual(counts["k – t"], 1)
        self.assertEqual(counts["Reduktion am Wortanfang"], 1)  # Wolke/Wolle drops a consonant inside
        self.assertEqual(counts["Glottale Ersetzung"], 2)
        self.assertEqual(counts["r – l"], 0)


class VowelLength(unittest.TestCase):
    def test_stressed_vowel(self):
        for phoneme, want in [("m'Ont", "kurz"), ("m'o:nt", "lang"), ("_!'aIs", "Diphthong"),
                              (",e:le:f'ant", "kurz"), ("dElf'i:n", "lang"), ("S'A:f", "lang"), ("_!'OYl@", "Diphthong")]:
            with self.subTest(phoneme=phoneme):
                self.assertEqual(begriffe.stressed_vowel(phoneme), want)

    def test_a_short_vowel_where_the_list_has_a_long_one_is_refused(self):
        mond = begriffe.Term(1, "Mond", "P", None, [], [], [], "", "m'Ont")
        self.assertIn("the list says 'lang'", begriffe.check_vowel_lengths([mond], {"Mond": "lang"})[0])
        self.assertIn("not in vokallaenge.txt", begriffe.check_vowel_lengths([mond], {})[0])


class RealTable(unittest.TestCase):
    def test_every_word_has_the_vowel_length_of_our_list(self):
        table = begriffe.read_table(os.path.join(CONTENT, "begriffe.txt"))
        lengths = begriffe.read_vowel_lengths(os.path.join(CONTENT, "vokallaenge.txt"))
        self.assertEqual(begriffe.check_vowel_lengths(table, lengths), [])
        self.assertEqual(lengths["Mond"], "lang")

    def test_every_core_contrast_fills_a_board_of_its_own(self):
        table = begriffe.read_table(os.path.join(CONTENT, "begriffe.txt"))
        pairs = minimalpaare.read_pairs(os.path.join(CONTENT, "minimalpaare.txt"))
        for name, free, needed in minimalpaare.core_counts(pairs, {t.begriff: t.phoneme for t in table}):
            with self.subTest(contrast=name):
                self.assertGreaterEqual(free, needed)

    def test_every_row_is_named_the_right_way_round(self):
        table = begriffe.read_table(os.path.join(CONTENT, "begriffe.txt"))
        pairs = minimalpaare.read_pairs(os.path.join(CONTENT, "minimalpaare.txt"))
        self.assertEqual(minimalpaare.check_directions(pairs, {t.begriff: t.phoneme for t in table}), [])
        rows = {(p.wort_a, p.wort_b, p.kontrast, p.prozess) for p in pairs}
        self.assertIn(("Tasche", "Tasse", "sch – s", "Vorverlagerung"), rows)
        self.assertIn(("Reiter", "Leiter", "r – l", "Lateralisierung"), rows)

    def test_every_pair_passes(self):
        table = begriffe.read_table(os.path.join(CONTENT, "begriffe.txt"))
        pairs = minimalpaare.read_pairs(os.path.join(CONTENT, "minimalpaare.txt"))
        self.assertEqual(minimalpaare.check_pairs(pairs, {t.begriff: t.phoneme for t in table}), [])
        distinct = {frozenset((p.wort_a, p.wort_b)) for p in pairs}
        self.assertGreaterEqual(len(distinct), 40)
        self.assertGreaterEqual(len({(p.prozess, p.kontrast) for p in pairs}), 8)


if __name__ == "__main__":
    unittest.main()
