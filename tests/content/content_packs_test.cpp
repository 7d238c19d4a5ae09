// Checks the built packs and the term table they come from: every claimed sound sits
// where the table says in the spoken word, the practice nodes are large enough, and
// every pack holds what the game looks up.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/Cp1252.h"
#include "game/Mp3Decoder.h"
#include "packs/Bildeck.h"
#include "svd/SVGObject.h"

using wimmelo::TBildeck;
using wimmelo::TSVGObject;

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the table

struct Claim {
  // The sound or cluster as the table spells it, with the position digit already cut off.
  std::string name;
  // 1 is the start of the word, 2 the inside, 3 the end; SequenceAt matches no other value.
  // Semantic fields carry no position and so are not stored as claims.
  int position = 0;
  // Needed because claims serve as map keys when the nodes are counted. Name and position both
  // take part, so "s1" and "s3" are separate nodes.
  bool operator<(const Claim& o) const { return std::tie(name, position) < std::tie(o.name, o.position); }
};

// One row of the table. The line number is 1-based and is there for failure messages; sounds and
// clusters carry a position, fields are plain names.
struct Term {
  int line = 0;
  std::string begriff, pack, phoneme;
  std::vector<Claim> sounds, clusters;
  std::vector<std::string> fields;
};

// Strips spaces and tabs from both ends. The early return for blank input matters: substr with
// npos as its start would throw.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Cuts at the separator and trims each piece. Empty pieces in the middle are kept, so column
// numbers stay stable; an empty string gives no pieces at all.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, sep)) out.push_back(Trim(item));
  // getline reports no empty piece after a final separator, so it is added here. "a|b|" gives "a",
  // "b" and "", which lets a row with an empty last column still count eight.
  if (!s.empty() && s.back() == sep) out.push_back("");
  return out;
}

// Reads claims separated by whitespace, the last character being the position digit: "sch1 s3"
// becomes {"sch", 1} and {"s", 3}. Blank text gives an empty list.
std::vector<Claim> Claims(const std::string& text) {
  std::vector<Claim> out;
  std::stringstream in(text);
  std::string item;
  while (in >> item) out.push_back({item.substr(0, item.size() - 1), item.back() - '0'});
  return out;
}

// Parsed on first use and kept until the program ends, so tests may hold pointers into it. A
// malformed row is reported in whichever test asks first, and then left out. A file that cannot be
// opened gives an empty table without a failure here.
const std::vector<Term>& Table() {
  static const std::vector<Term> table = [] {
    std::vector<Term> out;
    std::ifstream in(WIMMELO_CONTENT_TABLE);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
      // Counted before blank and comment lines are skipped, so the number matches the line seen in
      // an editor.
      ++no;
      if (Trim(line).empty() || Trim(line)[0] == '#') continue;
      const auto cols = Split(line, '|');
      if (cols.size() != 8) {
        ADD_FAILURE() << "line " << no << " has " << cols.size() << " columns";
        continue;
      }
      Term t;
      t.line = no;
      t.begriff = cols[0];
      t.pack = cols[1];
      t.sounds = Claims(cols[3]);
      t.clusters = Claims(cols[4]);
      // Field names contain spaces ("Essen und Trinken"), so this column is separated by commas
      // and not by whitespace like the claims.
      for (const auto& f : Split(cols[5], ','))
        if (!f.empty()) t.fields.push_back(f);
      t.phoneme = cols[7];
      out.push_back(t);
    }
    return out;
  }();
  return table;
}

// ---------------------------------------------------------------- spoken-word rules

// espeak-ng's German phonemes as segments: consonants as their symbol ("pF" and "ts"
// are one sound each; "pf" inside a word is the same affricate), every vowel run as "V".
std::vector<std::string> Segments(const std::string& phonemes) {
  // Whatever is not listed here and is not caught as a two-character sound counts as part of a
  // vowel, including the length mark ":" and "@".
  static const std::string kConsonants = "pbtdkgfvszSZCxhmnNlrRj";
  std::string p;
  // The first pass drops stress marks and separators, so that the symbols of one sound stand side
  // by side before the second pass looks for pairs.
  for (std::size_t i = 0; i < phonemes.size(); ++i) {
    const char c = phonemes[i];
    if (c == '\'' || c == ',' || c == ';' || c == '%' || c == '=' || c == ' ') continue;
    // The marker takes the character after it along: "_!'apf@l" shrinks to "apf@l" and becomes V,
    // pF, V, l. Without this the "!" would be read as a vowel.
    if (c == '_' && i + 1 < phonemes.size()) {  // pause or glottal stop marker
      ++i;
      continue;
    }
    p += c;
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < p.size();) {
    // Pairs are tried before single consonants; otherwise "ts" would fall apart into t and s, and
    // Zebra would pass for a word beginning with t. At the last character substr returns just one,
    // which matches no pair.
    const std::string two = p.substr(i, 2);
    if (two == "pF" || two == "pf" || two == "ts" || two == "tS" || two == "dZ") {
      out.push_back(two == "pf" ? "pF" : two);
      i += 2;
    } else if (kConsonants.find(p[i]) != std::string::npos) {
      out.push_back(std::string(1, p[i]));
      ++i;
    } else {
      while (i < p.size() && kConsonants.find(p[i]) == std::string::npos) ++i;
      // A whole run yields one segment, so a long vowel or diphthong takes up a single place:
      // "tsItr'o:n@" becomes ts, V, t, r, V, n, V.
      out.push_back("V");
    }
  }
  return out;
}

// The phonemes that realise a sound as therapists hear it: "s" is voiced or voiceless,
// "ch" the ich- or ach-sound, "z" the affricate ts, "w" the sound v.
const std::map<std::string, std::set<std::string>>& SoundPhonemes() {
  // The keys are spellings, the values phonemes, and the two overlap: the sound "z" is the phoneme
  // ts, while the phoneme z belongs to the sound "s".
  static const std::map<std::string, std::set<std::string>> m = {
      {"s", {"s", "z"}}, {"sch", {"S"}}, {"ch", {"C", "x"}}, {"k", {"k"}},  {"g", {"g"}},
      {"t", {"t"}},      {"d", {"d"}},   {"r", {"r", "R"}},  {"l", {"l"}},  {"f", {"f"}},
      {"w", {"v"}},      {"m", {"m"}},   {"n", {"n"}},       {"b", {"b"}},  {"p", {"p"}},
      {"z", {"ts"}},     {"pf", {"pF"}}};
  return m;
}

// Clusters as sequences of sound classes; "sp" and "st" start a word as schp/scht.
std::vector<std::set<std::string>> ClusterPhonemes(const std::string& c, int position) {
  const auto& s = SoundPhonemes();
  // The only clusters whose sounds depend on the position. "st" at 1 demands S then t, as in
  // "St'Ern"; at 3 the first sound may be s or S, so "n'Est" fits.
  if (c == "sp" || c == "st")
    return {position == 1 ? std::set<std::string>{"S"} : std::set<std::string>{"s", "S"},
            s.at(c == "sp" ? "p" : "t")};
  // Split into the table's sound names and not into phonemes, so a cluster accepts the same
  // variants as its single sounds: "tr" takes r or R.
  static const std::map<std::string, std::vector<std::string>> parts = {
      {"bl", {"b", "l"}},   {"br", {"b", "r"}},    {"dr", {"d", "r"}},    {"fl", {"f", "l"}},
      {"fr", {"f", "r"}},   {"gl", {"g", "l"}},    {"gr", {"g", "r"}},    {"kl", {"k", "l"}},
      {"kn", {"k", "n"}},   {"kr", {"k", "r"}},    {"pl", {"p", "l"}},    {"schl", {"sch", "l"}},
      {"schm", {"sch", "m"}}, {"schn", {"sch", "n"}}, {"schw", {"sch", "w"}}, {"tr", {"t", "r"}},
      {"zw", {"z", "w"}}};
  std::vector<std::set<std::string>> out;
  // Both lookups throw for a name they do not hold. A new cluster therefore needs an entry in
  // parts, and each of its sounds one in SoundPhonemes.
  for (const auto& part : parts.at(c)) out.push_back(s.at(part));
  return out;
}

// Anlaut: the word begins with it; Auslaut: it is the last sound; Inlaut: it occurs
// with sounds on both sides.
bool SequenceAt(const std::vector<std::string>& seg, const std::vector<std::set<std::string>>& seq, int position) {
  // n counts segments, not letters. A sequence longer than the word never enters the loop and so
  // is not found.
  const int n = static_cast<int>(seg.size()), k = static_cast<int>(seq.size());
  for (int i = 0; i + k <= n; ++i) {
    bool match = true;
    for (int j = 0; j < k && match; ++j) match = seq[j].count(seg[i + j]) > 0;
    // A match in the wrong place does not end the search, since the same sound may come again
    // later in the word.
    if (!match) continue;
    // With n = 3 for "b'al" (b, V, l), the l matches at i = 2. i + k is 3, so it counts as
    // position 3 and not as position 2. A sequence that fills the whole word counts as both start
    // and end, but not as inside.
    if (position == 1 && i == 0) return true;
    if (position == 3 && i + k == n) return true;
    if (position == 2 && i > 0 && i + k < n) return true;
  }
  return false;
}

// Treats the sound as a sequence of length one. An unknown name returns false, so a typing error
// in the table shows up as a failed claim with its line number.
bool SoundAt(const std::string& phonemes, const std::string& sound, int position) {
  if (!SoundPhonemes().count(sound)) return false;
  return SequenceAt(Segments(phonemes), {SoundPhonemes().at(sound)}, position);
}

// The position is used twice: first to choose which sounds "sp" and "st" stand for, then to decide
// where the sequence must sit.
bool ClusterAt(const std::string& phonemes, const std::string& cluster, int position) {
  return SequenceAt(Segments(phonemes), ClusterPhonemes(cluster, position), position);
}

// Pins the matching rules with fixed words, independently of the table. The pairs of true and
// false cases for one word show which neighbouring claim must be refused, such as t against d at
// the end of "h'Unt".
TEST(ContentRules, JudgeTheSpokenWordNotTheLetters) {
  struct Case {
    const char* phonemes;
    const char* sound;
    int position;
    bool cluster;
    bool holds;
  } cases[] = {
      {"h'Unt", "t", 3, false, true},      // Hund: final devoicing
      {"h'Unt", "d", 3, false, false},
      {"ts'e:bra", "z", 1, false, true},   // Zebra begins with ts
      {"ts'e:bra", "s", 1, false, false},
      {"z'On@", "s", 1, false, true},      // Sonne: voiced s
      {"f'Uks", "ch", 3, false, false},    // Fuchs has no ch
      {"f'Uks", "s", 3, false, true},
      {"St'Ern", "st", 1, true, true},     // Stern: scht
      {"St'Ern", "sch", 1, false, true},
      {"n'Est", "st", 3, true, true},      // Nest: st at the end
      {"n'Est", "st", 1, true, false},
      {"_!'apf@l", "pf", 2, false, true},  // Apfel
      {"_!'apf@l", "f", 2, false, false},
      {"pF'e:rt", "pf", 1, false, true},
      {"pF'e:rt", "p", 1, false, false},
      {"k'Opf", "pf", 3, false, true},
      {"tr'Om@l", "tr", 1, true, true},
      {"tr'Om@l", "tr", 2, true, false},
      {"tsItr'o:n@", "tr", 2, true, true}, // Zitrone
      {"b'al", "l", 3, false, true},
      {"b'al", "l", 2, false, false},
  };
  for (const auto& c : cases) {
    const bool got = c.cluster ? ClusterAt(c.phonemes, c.sound, c.position) : SoundAt(c.phonemes, c.sound, c.position);
    EXPECT_EQ(got, c.holds) << c.phonemes << " " << c.sound << c.position;
  }
}

TEST(ContentTable, EverySoundAndClusterSitsWhereTheTableClaims) {
  // An empty or badly shortened table would let the loops below pass without checking much, so a
  // minimum size is demanded first.
  ASSERT_GE(Table().size(), 120u);
  for (const auto& t : Table()) {
    for (const auto& s : t.sounds)
      EXPECT_TRUE(SoundAt(t.phoneme, s.name, s.position))
          << "line " << t.line << ": " << t.begriff << " [" << t.phoneme << "] has no " << s.name << s.position;
    for (const auto& c : t.clusters)
      EXPECT_TRUE(ClusterAt(t.phoneme, c.name, c.position))
          << "line " << t.line << ": " << t.begriff << " [" << t.phoneme << "] has no cluster " << c.name
          << c.position;
  }
}

// Sounds are counted per position, clusters and fields by name alone: a cluster's positions are
// added together, while s1 and s3 must each reach four on their own.
TEST(ContentTable, NodesAreLargeEnoughToPlayFromAlone) {
  std::map<Claim, int> sounds;
  std::map<std::string, int> clusters, fields;
  for (const auto& t : Table()) {
    for (const auto& s : t.sounds) ++sounds[s];
    for (const auto& c : t.clusters) ++clusters[c.name];
    for (const auto& f : t.fields) ++fields[f];
  }
  // A four-card board needs four terms of one node.
  for (const auto& [node, n] : sounds) EXPECT_GE(n, 4) << node.name << node.position;
  // The loop above sees only nodes that some term claims. This one catches a sound that is claimed
  // nowhere; one position is enough, and that position then has at least four terms.
  for (const char* s : {"s", "sch", "ch", "k", "g", "t", "d", "r", "l", "f", "w", "m", "n", "b", "p", "z", "pf"})
    EXPECT_TRUE(sounds.count({s, 1}) || sounds.count({s, 2}) || sounds.count({s, 3})) << s;
  for (const char* c : {"bl", "br", "dr", "fl", "fr", "gl", "gr", "kl", "kn", "kr", "pl", "schl", "schm",
                        "schn", "schw", "sp", "st", "tr", "zw"})
    EXPECT_GE(clusters[c], 3) << c;
  // operator[] creates a missing entry with the count 0, so a field nobody uses fails here too.
  // The names must match the table's text exactly.
  for (const char* f : {"Tiere", "Essen und Trinken", "Obst und Gemüse", "Fahrzeuge", "Kleidung", "Spielzeug",
                        "Musikinstrumente", "Natur", "Körper", "Haushalt"})
    EXPECT_GE(fields[f], 4) << f;
}

// ---------------------------------------------------------------- the packs

const fs::path kBildecks = WIMMELO_BILDECKS_DIR;

// Lists the packs that hold terms; system.set is built differently and has its own tests.
// Directory order is unspecified, so the paths are sorted to give a stable order of failures.
std::vector<fs::path> TermPacks() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(kBildecks))
    if (e.path().extension() == ".set" && e.path().filename() != "system.set") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

struct ProcessResult {
  // Stays -1 when the program does not start, runs out of time or crashes, so a check for 0 covers
  // these cases as well.
  int code = -1;
  QByteArray out, err;
};

ProcessResult Process(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  ProcessResult r;
  // Allows ten seconds to start and two minutes to finish. On a timeout the output stays empty,
  // and the QProcess destructor kills a program that is still running.
  if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) return r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// Share of non-white pixels when the picture is drawn into a white square.
double Ink(const std::string& svd, int size = 96) {
  TSVGObject pic;
  pic.LoadFromStream(svd);
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(Qt::white);
  pic.PaintSVG_to_bitmap(size, size, img);
  // The mask removes the alpha byte, so only the colour is compared with white. White parts of a
  // picture do not count as ink. At the default size there are 9216 pixels, so a limit of 0.02
  // needs at least 185 coloured ones.
  int ink = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) ink += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return static_cast<double>(ink) / (size * size);
}

// Takes UTF-8 names and converts them, because the pack's names are Windows-1252. A missing folder
// or file gives an empty string, which callers test for; they cannot tell which of the two was
// missing.
std::string FileOf(const TBildeck& pack, const std::string& dir, const std::string& file) {
  const int d = pack.GetDirIndex(wimmelo::Utf8ToCp1252(dir), -1);
  if (d < 0) return {};
  const int f = pack.GetFileIndex(wimmelo::Utf8ToCp1252(file), d);
  if (f < 0) return {};
  return pack.GetFileData(f).ToString();
}

// Decodes every recording with sox (a few at a time) and returns its length in seconds,
// or a negative number when it does not decode.
std::map<std::string, double> Durations(const std::map<std::string, std::string>& recordings) {
  // Must outlive the jobs that read from it; every result is collected before the function returns
  // and the folder is removed.
  QTemporaryDir tmp;
  std::vector<std::pair<std::string, QString>> files;
  int i = 0;
  for (const auto& [name, bytes] : recordings) {
    // Files are numbered because the callers' names may contain a slash, as in "term/recording",
    // which would point into a folder that does not exist.
    const QString path = tmp.filePath(QString::number(i++) + ".mp3");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    files.emplace_back(name, path);
  }
  std::map<std::string, double> out;
  const std::size_t batch = 8;
  // Starts up to eight jobs and waits for all of them before the next group, which bounds the
  // number of sox processes. With 20 recordings the groups are 8, 8 and 4.
  for (std::size_t start = 0; start < files.size(); start += batch) {
    std::vector<std::future<double>> jobs;
    for (std::size_t j = start; j < std::min(files.size(), start + batch); ++j)
      jobs.push_back(std::async(std::launch::async, [path = files[j].second] {
        // The null output "-n" makes sox decode without writing audio; its stat effect prints the
        // report to standard error, which is why the length is searched for in r.err.
        const ProcessResult r = Process("sox", {path, "-n", "stat"});
        const auto m = QRegularExpression(R"(Length \(seconds\):\s+([0-9.]+))").match(QString::fromUtf8(r.err));
        return r.code == 0 && m.hasMatch() ? m.captured(1).toDouble() : -1.0;
      }));
    // Jobs only return values; the map is filled here on the calling thread, so it needs no lock.
    for (std::size_t j = start; j < std::min(files.size(), start + batch); ++j)
      out[files[j].first] = jobs[j - start].get();
  }
  return out;
}

// Milliseconds of silence before the first and after the last sound of a recording,
// decoded as the player decodes it; silence is what stays below -50 dBFS. {-1, -1}
// when it does not decode.
std::pair<int, int> Silence(const std::string& bytes) {
  QTemporaryDir tmp;
  const QString path = tmp.filePath("r.mp3");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {-1, -1};
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Closing flushes the buffered bytes; the decoder opens the file by its path and could otherwise
  // find it incomplete.
  f.close();
  wimmelo::TMp3Pcm pcm;
  std::string error;
  if (!wimmelo::DecodeMp3(path.toStdString(), pcm, error) || pcm.Samples.empty()) return {-1, -1};
  // -50 dBFS is a factor of about 0.00316, so the limit comes to 103 of 32768. An amplitude of 103
  // is still silence, 104 is sound.
  const int limit = static_cast<int>(32768.0 * std::pow(10.0, -50.0 / 20.0));
  // Samples are interleaved by channel, so a frame is one sample of each channel. Dividing frames,
  // not samples, by the rate gives the correct time for stereo too.
  const std::size_t frames = pcm.Samples.size() / static_cast<std::size_t>(pcm.Kanaele);
  auto loud = [&](std::size_t frame) {
    for (int c = 0; c < pcm.Kanaele; ++c)
      if (std::abs(pcm.Samples[frame * static_cast<std::size_t>(pcm.Kanaele) + static_cast<std::size_t>(c)]) > limit)
        return true;
    return false;
  };
  // The range from first up to but not including last holds the sound. In a wholly silent
  // recording first runs to the end and last stays there, so its full length is reported as
  // silence before the word and 0 after it.
  std::size_t first = 0, last = frames;
  while (first < frames && !loud(first)) ++first;
  while (last > first && !loud(last - 1)) --last;
  // Integer division rounds down to whole milliseconds: at 44100 Hz, 1146 frames give 25 and 1147
  // give 26.
  return {static_cast<int>(first * 1000 / static_cast<std::size_t>(pcm.SampleRate)),
          static_cast<int>((frames - last) * 1000 / static_cast<std::size_t>(pcm.SampleRate))};
}

TEST(ContentPacks, EveryPackPassesTheAuthenticityAndContentChecks) {
  auto packs = TermPacks();
  ASSERT_GE(packs.size(), 3u) << "no packs in " << kBildecks;
  // The system pack is not checked by the hash header, but it carries a content signature too.
  packs.push_back(std::filesystem::path(kBildecks) / "system.set");
  for (const auto& p : packs) {
    const ProcessResult r = Process(WIMMELO_PACK_TOOL, {"verify", QString::fromStdString(p.string())});
    EXPECT_EQ(r.code, 0) << p << ": " << r.out.toStdString() << r.err.toStdString();
    // The whole output is compared, not just the exit code, so a changed or additional line fails
    // as well.
    EXPECT_EQ(r.out.toStdString(), "accepted\nhash: accepted\ncontent: valid\n") << p;
  }
}

TEST(ContentPacks, EveryTermHasItsPictureRecordingsAndSounds) {
  std::map<std::string, const Term*> wanted;
  // Points into the table, which lives as long as the program. Names are the keys, so of two rows
  // with the same term the later one would be used.
  for (const auto& t : Table()) wanted[t.begriff] = &t;
  std::map<std::string, std::string> recordings;
  std::set<std::string> found;
  for (const auto& path : TermPacks()) {
    TBildeck pack;
    pack.LoadFromFile(path.string());
    const std::string packName = wimmelo::Cp1252ToUtf8(pack.GetHeaderValue("name", -1));
    for (const auto& dirName : pack.GetDirNames(-1)) {
      const std::string term = wimmelo::Cp1252ToUtf8(dirName);
      SCOPED_TRACE(path.filename().string() + ": " + term);
      const int d = pack.GetDirIndex(dirName, -1);
      // An ASSERT here or below ends the whole test, not just this term: later packs and the
      // checks of the recordings do not run. The EXPECT lines let the walk go on.
      ASSERT_EQ(wimmelo::Cp1252ToUtf8(pack.GetHeaderValue("begriff", d)), term);
      ASSERT_TRUE(wanted.count(term)) << "not in the table";
      const Term& t = *wanted[term];
      EXPECT_EQ(packName, t.pack);
      // Reached only by names that are in the table, so comparing the two sizes at the end is
      // enough to prove that both sets are equal.
      found.insert(term);

      const std::string svd = FileOf(pack, term, term + ".svd");
      ASSERT_FALSE(svd.empty()) << "picture missing";
      EXPECT_GT(Ink(svd), 0.02) << "picture draws (almost) nothing";

      // The recordings are named in lower case, while the picture keeps the term's own spelling.
      // Lowering happens on the Windows-1252 name, before the conversion to UTF-8.
      const std::string lower = wimmelo::Cp1252ToUtf8(wimmelo::AnsiLowerCase(dirName));
      for (const char* v : {" w1.mp3", " w2.mp3", " m1.mp3", " m2.mp3"}) {
        const std::string mp3 = FileOf(pack, term, lower + v);
        EXPECT_FALSE(mp3.empty()) << lower + v << " missing";
        // Collected across all packs, so that decoding runs once after the walk. The term is part
        // of the key to keep recordings of different terms apart.
        recordings[term + "/" + lower + v] = mp3;
      }
      EXPECT_NE(FileOf(pack, term, lower + " w1.mp3"), FileOf(pack, term, lower + " w2.mp3"))
          << "both variants are the same recording";

      // The sound entries, as the start-up indexing reads them.
      std::set<std::tuple<std::string, int, int>> entries, expected;
      // Each subfolder of a term is one entry, its values in the header fields. Sets are compared,
      // so order does not matter, but a missing entry fails as much as an extra one.
      for (const auto& u : pack.GetDirNames(d)) {
        const int ui = pack.GetDirIndex(u, d);
        entries.insert({wimmelo::Cp1252ToUtf8(pack.GetHeaderValue("laut", ui)),
                        std::stoi(pack.GetHeaderValue("position", ui)), std::stoi(pack.GetHeaderValue("typ", ui))});
      }
      // The third value is the kind of entry: 1 for a sound, 2 for a field, whose position is 0,
      // and 3 for a cluster. A claim "sch1" thus expects {"sch", 1, 1}.
      for (const auto& s : t.sounds) expected.insert({s.name, s.position, 1});
      for (const auto& f : t.fields) expected.insert({f, 0, 2});
      for (const auto& c : t.clusters) expected.insert({c.name, c.position, 3});
      EXPECT_EQ(entries, expected);
    }
  }
  EXPECT_EQ(found.size(), wanted.size()) << "terms of the table missing from the packs";
  for (const auto& [name, seconds] : Durations(recordings)) {
    // A recording that does not decode has length -1 and fails this lower limit; the message then
    // tells it apart from one that is merely short.
    EXPECT_GE(seconds, 0.3) << name << (seconds < 0 ? " does not decode" : " is too short");
    EXPECT_LE(seconds, 3.0) << name << " is too long";
  }
  // A word follows a click at once, and "gut"/"schlecht" follows the word: silence
  // around it is waiting a child hears.
  for (const auto& [name, bytes] : recordings) {
    const auto [before, after] = Silence(bytes);
    // This check is what catches a failed decoding: the value -1 would pass both upper limits
    // below.
    EXPECT_GE(before, 0) << name << " does not decode";
    EXPECT_LE(before, 25) << name << ": ms of silence before the word";
    EXPECT_LE(after, 50) << name << ": ms of silence after the word";
  }
}

TEST(ContentPacks, SystemPackHoldsEveryPictureAndRecordingTheGameNames) {
  TBildeck pack;
  pack.LoadFromFile((kBildecks / "system.set").string());
  EXPECT_FALSE(pack.GetHeaderValue("name", -1).empty());
  // These names must match the files in the pack's "Kartenpaare" folder, without the ending; a
  // picture the game newly asks for has to be added here to be covered.
  const char* pictures[] = {"logopairs", "star_grau", "star_gruen", "star_rot", "herzlichwillkommen",
                            "woverstecktsich", "wiederholen", "krone", "halskette", "belohnung", "känguru",
                            "kakadu", "katze", "spatz", "zebra", "kalb", "chamäleon", "fasan", "dachs",
                            "vbkänguru", "vbkakadu", "vbkatze", "vbspatz", "vbzebra", "vbkalb", "vbchamäleon",
                            "vbfasan", "vbdachs", "schwert"};
  for (const char* name : pictures) {
    const std::string svd = FileOf(pack, "Kartenpaare", std::string(name) + ".svd");
    ASSERT_FALSE(svd.empty()) << name;
    // At 200 by 200 pixels the limit means more than 200 coloured ones. It is lower than for term
    // pictures, so thin drawings and small motifs pass.
    EXPECT_GT(Ink(svd, 200), 0.005) << name;
  }
  const std::string urkunde = FileOf(pack, "urkunde", "urkunde.svd");
  ASSERT_FALSE(urkunde.empty());
  EXPECT_GT(Ink(urkunde), 0.02);

  std::map<std::string, std::string> recordings;
  for (const char* name : {"aufgabensound", "woverstecktsichdasbild_w", "woverstecktsichdasbild_m",
                           "woverstecktsichdiesesbild_w", "woverstecktsichdiesesbild_m", "gut", "schlecht",
                           "tuschfertig"}) {
    // A missing file leaves an empty entry, so the name still goes through the length check below.
    recordings[name] = FileOf(pack, "Kartenpaare", std::string(name) + ".mp3");
    EXPECT_FALSE(recordings[name].empty()) << name;
  }
  for (const auto& [name, seconds] : Durations(recordings)) {
    EXPECT_GE(seconds, 0.2) << name;
    EXPECT_LE(seconds, 4.0) << name;
  }
}

TEST(ContentPacks, QuestionPictureFramesTheTargetWhereTheBoardPutsIt) {
  TBildeck pack;
  pack.LoadFromFile((kBildecks / "system.set").string());
  TSVGObject pic;
  pic.LoadFromStream(FileOf(pack, "Kartenpaare", "woverstecktsich.svd"));
  QImage img(1000, 800, QImage::Format_RGB32);
  // On black, a white pixel proves that the picture itself painted white there; a white ground
  // would hide a hole in it.
  img.fill(Qt::black);
  pic.PaintSVG_to_bitmap(50, 50, 900, 700, img);
  // Taken after painting, since the picture is fitted into the area and need not fill it. The
  // probes are measured from this rectangle and not from the area asked for.
  const auto r = pic.PlacedRect();
  // The target is a square, so its side depends on the width alone. With a rectangle at Left 50
  // and Width 900, x0 would be 248 and s 270. The shares must agree with where the board draws the
  // target.
  const double x0 = r.Left + 0.22 * r.Width, y0 = r.Top + 0.15 * r.Height, s = 0.3 * r.Width;
  auto white = [&](double x, double y) { return (img.pixel(int(x), int(y)) & 0xFFFFFF) == 0xFFFFFF; };
  // Inside the target's square and the room for its word below: plain white.
  for (double fx : {0.03, 0.5, 0.97})
    for (double fy : {0.03, 0.5, 0.97, 1.05})
      EXPECT_TRUE(white(x0 + fx * s, y0 + fy * s)) << fx << "," << fy;
  // Just outside: the frame.
  EXPECT_FALSE(white(x0 - 0.03 * s, y0 + 0.5 * s));
  EXPECT_FALSE(white(x0 + 1.03 * s, y0 + 0.5 * s));
  // Left, right and top are probed for the frame. Below the square lies the room for the word,
  // which the loop above requires to be white down to 1.05.
  EXPECT_FALSE(white(x0 + 0.5 * s, y0 - 0.03 * s));
}

TEST(ContentPacks, PrintedAnimalsShareTheCollectionPagesOutline) {
  // Both are printed to fill the same page, so only equal outlines make an animal come
  // out as large as its place on the collection page.
  TBildeck pack;
  pack.LoadFromFile((kBildecks / "system.set").string());
  TSVGObject page;
  page.LoadFromStream(FileOf(pack, "Kartenpaare", "belohnung.svd"));
  // All four edges are compared, not just width and height, so a drawing of the right size that is
  // shifted on its page fails too.
  const auto want = page.getExtents();
  for (const char* animal : {"känguru", "kakadu", "katze", "spatz", "zebra", "kalb", "chamäleon", "fasan", "dachs"}) {
    TSVGObject pic;
    pic.LoadFromStream(FileOf(pack, "Kartenpaare", std::string(animal) + ".svd"));
    const auto got = pic.getExtents();
    EXPECT_NEAR(got.MinX, want.MinX, 0.5) << animal;
    EXPECT_NEAR(got.MinY, want.MinY, 0.5) << animal;
    EXPECT_NEAR(got.MaxX, want.MaxX, 0.5) << animal;
    EXPECT_NEAR(got.MaxY, want.MaxY, 0.5) << animal;
  }
}

TEST(ContentPacks, StarsShowTheirRoundsOutcomeByColour) {
  TBildeck pack;
  pack.LoadFromFile((kBildecks / "system.set").string());
  // Mean colour of the star's own pixels.
  auto mean = [&](const char* name) {
    TSVGObject pic;
    pic.LoadFromStream(FileOf(pack, "Kartenpaare", name));
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(Qt::white);
    pic.PaintSVG_to_bitmap(64, 64, img);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const QRgb p = img.pixel(x, y);
        // Leaves out the background, which would otherwise pull the mean towards white according
        // to the star's size. If nothing is drawn, n stays 0, the means are NaN and the
        // comparisons below fail.
        if ((p & 0xFFFFFF) == 0xFFFFFF) continue;
        r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
      }
    return std::array<double, 3>{r / n, g / n, b / n};
  };
  const auto grau = mean("star_grau.svd"), gruen = mean("star_gruen.svd"), rot = mean("star_rot.svd");
  // Grey means that the three channels lie close together, whatever the brightness: (120, 125,
  // 130) has a spread of 10 and passes.
  EXPECT_LT(std::max({grau[0], grau[1], grau[2]}) - std::min({grau[0], grau[1], grau[2]}), 30.0);
  // Green must lead both other channels by more than 40, red by more than 80, so a pale or
  // yellowish star does not pass for either.
  EXPECT_GT(gruen[1], gruen[0] + 40);
  EXPECT_GT(gruen[1], gruen[2] + 40);
  EXPECT_GT(rot[0], rot[1] + 80);
  EXPECT_GT(rot[0], rot[2] + 80);
}

TEST(ContentPacks, RebuildingTheSourcesGivesTheSameBytes) {
  QTemporaryDir tmp;
  for (const auto& e : fs::directory_iterator(WIMMELO_CONTENT_STAGE)) {
    // A source folder's name plus ".set" is the pack it belongs to: "tiere" is compared with
    // "tiere.set".
    const fs::path built = kBildecks / (e.path().filename().string() + ".set");
    const QString again = tmp.filePath(QString::fromStdString(e.path().filename().string()) + ".set");
    // Signed with the same key as the built packs, because the signature is part of the compared
    // bytes. The build must therefore not depend on time, folder order or chance.
    const ProcessResult r = Process(WIMMELO_PACK_TOOL, {"build", QString::fromStdString(e.path().string()), again, "--key",
                                              WIMMELO_SIGNING_KEY});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile a(QString::fromStdString(built.string())), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly)) << built;
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Comparing inside EXPECT_TRUE keeps the contents of two binary packs out of the failure
    // message.
    EXPECT_TRUE(a.readAll() == b.readAll()) << built << " differs from a rebuild of its sources";
  }
}

}  // namespace
