// wimmelo-pack run as a process on packs made by our writer, by the tool itself and
// by the independent test writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RawPack.h"
#include "support/PackTables.h"
#include "packs/Bildeck.h"
#include "packs/BildeckWriter.h"
#include "packs/SigningKey.h"
#include "support/TempHome.h"

using namespace wimmelo;
namespace fs = std::filesystem;

namespace {

// What one run of the tool left behind: its exit status and the full text of both output streams,
// filled in by RunTool.
struct Result {
  int status = -1;
  std::string out, err;
};

// Reads all bytes unchanged. A file that cannot be opened gives an empty string instead of an
// error, so a caller that depends on the content has to check for that itself.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes the missing parent folders first, so a test can name a nested path directly; existing
// content is replaced. The temporary stream is closed at the end of the statement, so the bytes
// are there for the next tool run.
void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the tool with `args` in the folder `cwd`; output goes through files, so
// nothing can block on a full pipe.
Result RunTool(const std::vector<std::string>& args, const std::string& cwd) {
  // The two files go beside `cwd`, not into it: the test with hostile names expects the tool's
  // working folder to stay empty. The next run truncates and reuses them.
  const std::string outFile = cwd + "/../tool.out", errFile = cwd + "/../tool.err";
  const pid_t pid = ::fork();
  // The child leaves by exec or by _exit, so it does not run the test program's own exit handlers
  // or flush its buffered output a second time. Status 127 means that the folder or the tool could
  // not be entered.
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // execv wants writable char pointers, while `args` is const, hence the copies. The pointers
    // lead into `tool` and `copy`, which must stay unchanged from here until the exec; the null
    // pointer ends the list.
    std::vector<char*> argv;
    std::string tool = WIMMELO_PACK_TOOL;
    argv.push_back(tool.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  // The output is read after the child has ended, so both files are complete by then.
  int status = 0;
  ::waitpid(pid, &status, 0);
  Result r;
  // A death by signal is mapped the way shells do it: signal 11 becomes 139. It can't be mistaken
  // for the statuses 0, 1 and 2 which the tests expect.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFile(outFile);
  r.err = ReadFile(errFile);
  return r;
}

// Counts newlines, not pieces of text: a message without a final newline counts as 0. A test for
// one line therefore also demands that the line is ended.
int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Gives each test its own home with a source tree, a new maker key and an empty working folder.
// Packs made with Pack() lie in the home beside them, so tests can't see one another's results.
class PackTool : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = home_.File("work");
    fs::create_directories(work_);
    src_ = home_.File("src");
    key_ = home_.File("maker.key");
    // A new key for each test, so it differs from the keys built into the tool. The check without
    // --key in VerifiesAndSigns relies on that.
    TSigningKey::Generate().SaveToFile(key_);
    // A source folder in the agreed format, with umlauts in names and values.
    WriteFile(src_ + "/.fields", "name=Tiere\n");
    // C3 A4 is the umlaut in UTF-8, as the file system and the command line have it. In the pack
    // the same letter is the single byte E4, which the tests below expect from the library.
    WriteFile(src_ + "/B\xC3\xA4r/.fields", "begriff=B\xC3\xA4r\n");
    // One byte repeated 4000 times, so that packing surely pays; the recording below is too short
    // for that. The build test needs one file of each sort.
    WriteFile(src_ + "/B\xC3\xA4r/B\xC3\xA4r.svd", std::string(4000, 'v'));
    // The length is given because the data begins with a zero byte; without it the string would
    // end there and be empty.
    WriteFile(src_ + "/B\xC3\xA4r/b\xC3\xA4r w1.mp3", std::string("\x00\x01\xFFmp3", 6));
    WriteFile(src_ + "/B\xC3\xA4r/s-1/.fields", "laut=b\nposition=1\ntyp=1");
    WriteFile(src_ + "/Hund/.fields", "begriff=Hund\n");
    WriteFile(src_ + "/Hund/Hund.svd", "hund");
    WriteFile(src_ + "/readme.txt", "top level");
  }
  // Runs in the empty folder work_, so anything the tool drops into its current folder can be
  // noticed.
  Result Tool(const std::vector<std::string>& args) { return RunTool(args, work_); }
  std::string Pack(const std::string& name) { return home_.File(name); }

  test::TempHome home_;
  std::string work_, src_, key_;
};

}  // namespace

// Pins the order of directories, fields and files as well as their content. Index -1 stands for
// the top level; the others count the directories in stored order, here 0 for Bär, 1 for s-1 and 2
// for Hund.
TEST_F(PackTool, BuildsAPackInTheAgreedOrder) {
  ASSERT_EQ(Tool({"build", src_, Pack("t.set"), "--key", key_}).status, 0);
  TBildeck pack;
  pack.LoadFromFile(Pack("t.set"));
  EXPECT_TRUE(pack.Enciphered());
  EXPECT_EQ(pack.GetDirNames(-1), (std::vector<std::string>{"B\xE4r", "Hund"}));
  EXPECT_EQ(pack.Directories()[1].Name, "s-1");  // pre-order
  std::vector<std::string> fields;
  // Index and name are joined so that one comparison covers both the order and the owner of a
  // field. The two fields called begriff are told apart this way: 0:begriff is Bär's, 2:begriff is
  // Hund's.
  for (const auto& h : pack.Headers()) fields.push_back(std::to_string(h.DirIndex) + ":" + h.Name);
  EXPECT_EQ(fields, (std::vector<std::string>{"-1:name", "0:begriff", "1:laut", "1:position", "1:typ", "2:begriff",
                                              "-1:hash"}));
  // Top-level files come first, and within a directory capital B sorts before small b. The
  // signature entry inhalt.sig closes the list although it is a top-level file too; a later test
  // removes it by taking off the last entry.
  std::vector<std::string> files;
  for (const auto& f : pack.Files()) files.push_back(std::to_string(f.DirIndex) + ":" + f.Name);
  EXPECT_EQ(files, (std::vector<std::string>{"-1:readme.txt", "0:B\xE4r.svd", "0:b\xE4r w1.mp3", "2:Hund.svd",
                                              "-1:inhalt.sig"}));
  EXPECT_EQ(pack.Files()[1].Packed, 1);  // 4000 x 'v' packs well
  // The six-byte recording is kept as it is.
  EXPECT_EQ(pack.Files()[2].Packed, 0);
  EXPECT_EQ(pack.GetHeaderValue("typ", 1), "1");  // the last line needs no newline

  // The same source and key must give the same bytes, so nothing random and no time of day may
  // enter the pack, not even in the enciphered layout.
  ASSERT_EQ(Tool({"build", src_, Pack("again.set"), "--key", key_}).status, 0);
  EXPECT_EQ(ReadFile(Pack("t.set")), ReadFile(Pack("again.set")));  // byte-identical
  // Built without a key, so there is no hash field to find. File 1 comes back in its full 4000
  // bytes: GetFileData undoes the packing.
  ASSERT_EQ(Tool({"build", src_, Pack("plain.set"), "--plain"}).status, 0);
  TBildeck plain;
  plain.LoadFromFile(Pack("plain.set"));
  EXPECT_FALSE(plain.Enciphered());
  EXPECT_EQ(plain.GetFileData(1).ToString(), std::string(4000, 'v'));
  EXPECT_EQ(plain.GetHeaderID("hash", -1), -1);
}

TEST_F(PackTool, ReadsPacksWithTheProgramsLookups) {
  ASSERT_EQ(Tool({"build", src_, Pack("t.set"), "--key", key_}).status, 0);
  TBildeck pack;
  pack.LoadFromFile(Pack("t.set"));

  // Path parts are matched without regard to case, umlauts included, and without the spaces around
  // them: this finds b\xC3\xA4r w1.mp3 in B\xC3\xA4r. The zero byte in the result shows that cat
  // writes raw bytes.
  Result r = Tool({"cat", Pack("t.set"), "B\xC3\x84R/ B\xC3\x84R W1.MP3 "});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string("\x00\x01\xFFmp3", 6));
  EXPECT_EQ(Tool({"cat", Pack("t.set"), "B\xC3\xA4r/B\xC3\xA4r.svd"}).out, std::string(4000, 'v'));
  EXPECT_EQ(Tool({"cat", Pack("t.set"), "readme.txt"}).out, "top level");

  // A failed lookup puts one line on stderr and nothing on stdout, so a caller who redirects the
  // output doesn't take a message for file content.
  r = Tool({"cat", Pack("t.set"), "Hund/none.svd"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.err), 1);
  EXPECT_TRUE(r.out.empty());
  // Hund.svd does exist, but in another directory: an unknown directory ends the lookup instead of
  // widening it to the whole pack.
  EXPECT_EQ(Tool({"cat", Pack("t.set"), "Katze/Hund.svd"}).status, 1);

  // Without a directory the top-level fields are meant. That is why laut, which exists in s-1
  // alone, is not found four lines further down. Values are printed in UTF-8, though the pack
  // holds them in Windows-1252.
  EXPECT_EQ(Tool({"header", Pack("t.set"), "NAME"}).out, "Tiere\n");
  EXPECT_EQ(Tool({"header", Pack("t.set"), "begriff", "b\xC3\xA4r"}).out, "B\xC3\xA4r\n");
  EXPECT_EQ(Tool({"header", Pack("t.set"), "laut", "B\xC3\xA4r/s-1"}).out, "b\n");
  EXPECT_EQ(Tool({"header", Pack("t.set"), "laut"}).status, 1);

  EXPECT_EQ(Tool({"hash", Pack("t.set")}).out, pack.GetContentHash() + "\n");

  // The size shown is that of the content, not of the stored bytes: the packed picture still
  // counts 4000.
  r = Tool({"list", Pack("t.set")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("enciphered, version 2"), std::string::npos);
  EXPECT_NE(r.out.find("B\xC3\xA4r/b\xC3\xA4r w1.mp3  6 bytes  stored"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("B\xC3\xA4r/B\xC3\xA4r.svd  4000 bytes  packed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("B\xC3\xA4r/s-1: laut = b"), std::string::npos) << r.out;
}

// verify prints the overall verdict, then the hash header's result, then that of the content
// signature. The test walks through a good pack, a foreign key, a changed text and the repair by
// sign.
TEST_F(PackTool, VerifiesAndSigns) {
  ASSERT_EQ(Tool({"build", src_, Pack("t.set"), "--key", key_}).status, 0);
  Result r = Tool({"verify", Pack("t.set"), "--key", key_});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "accepted\nhash: accepted\ncontent: valid\n");
  EXPECT_TRUE(r.err.empty());
  // A signature by another key reads as mismatch, which is kept apart from defective, the verdict
  // on a changed text further down.
  r = Tool({"verify", Pack("t.set")});  // the build's own keys did not sign it
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "mismatch\nhash: mismatch\ncontent: invalid\n");
  EXPECT_NE(r.err.find("content: signed with another content key"), std::string::npos) << r.err;

  // A changed term text: defective.
  WriteFile(src_ + "/Hund/.fields", "begriff=Hunde\n");
  // Built without a key, so the pack has no hash field of its own and the old one can be added
  // below without a duplicate.
  ASSERT_EQ(Tool({"build", src_, Pack("u.set")}).status, 0);
  TBildeck signedPack, changed;
  signedPack.LoadFromFile(Pack("t.set"));
  changed.LoadFromFile(Pack("u.set"));
  // Puts the changed fields together with the hash made for the old text. Fields and directories
  // are added in their stored order, so each DirIndex still points to the same directory. Files
  // are not copied, and with them goes inhalt.sig: the content line reads absent.
  TBildeckWriter w;
  for (const auto& h : changed.Headers()) w.AddHeaderField(h.Name, h.Value, h.DirIndex);
  for (const auto& d : changed.Directories()) w.AddDirectory(d.Name, d.ParentIndex);
  w.AddHeaderField("hash", signedPack.GetHeaderValue("hash", -1));
  w.SaveToFile(Pack("d.set"), true);
  r = Tool({"verify", Pack("d.set"), "--key", key_});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "defective\nhash: defective\ncontent: absent\n");
  EXPECT_NE(r.err.find("Das Bildeck \"d.set\" ist defekt."), std::string::npos) << r.err;

  // sign repairs it, in place, keeping the stored data.
  ASSERT_EQ(Tool({"sign", Pack("d.set"), "--key", key_}).status, 0);
  EXPECT_EQ(Tool({"verify", Pack("d.set"), "--key", key_}).out, "accepted\nhash: accepted\ncontent: valid\n");
  // With --out the signed pack goes to a new file. The source u.set had no signature at all, so
  // sign has to add both, and the picture must survive the rewriting.
  ASSERT_EQ(Tool({"sign", Pack("u.set"), "--key", key_, "--out", Pack("v.set")}).status, 0);
  EXPECT_EQ(Tool({"cat", Pack("v.set"), "B\xC3\xA4r/B\xC3\xA4r.svd"}).out, std::string(4000, 'v'));
  EXPECT_EQ(Tool({"verify", Pack("v.set"), "--key", key_}).out, "accepted\nhash: accepted\ncontent: valid\n");
}

// In the changed packs below the hash header is still accepted; the content signature alone
// notices the change. This is why the overall verdict has to follow both.
TEST_F(PackTool, VerifyRefusesContentChangedBehindTheHashHeader) {
  // Six bytes, as long as Bär's recording, so swapping the two alters no size and the check has to
  // look at the bytes.
  WriteFile(src_ + "/Hund/hund w1.mp3", std::string("\x00\x02woof", 6));
  ASSERT_EQ(Tool({"build", src_, Pack("t.set"), "--key", key_}).status, 0);
  struct Case {
    const char* what;
    // All changes share one signature so that the table can hold them as plain function pointers;
    // `a` and `b` are the arguments of the one named in the row.
    void (*change)(test::PackTables&, const std::string&, const std::string&);
    std::string a, b;
    const char* problem;
  };
  // Names to change are given as stored, in Windows-1252; the expected messages are in UTF-8. File
  // numbers count from 0 with readme.txt first, so Bär's picture is file 1 and its recording file
  // 2. The 7 header fields are the six from the source plus hash.
  const std::vector<Case> cases = {
      {"recording swapped", test::SwapFiles, "b\xE4r w1.mp3", "hund w1.mp3", "file 2 (B\xC3\xA4r/b\xC3\xA4r w1.mp3) was changed"},
      {"picture changed by one byte", test::ChangeOneByte, "B\xE4r.svd", "", "file 1 (B\xC3\xA4r/B\xC3\xA4r.svd) was changed"},
      {"pair table added", test::AddPairTable, "", "", "(minimalpaare.txt) is not covered by the signature"},
      {"term header changed", test::ChangeTermHeader, "B\xE4r", "", "the header fields (7) were changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew for each case, so one change doesn't carry over into the next.
    test::PackTables t = test::PackTables::Read(Pack("t.set"));
    c.change(t, c.a, c.b);
    t.Write(Pack("changed.set"));
    const Result r = Tool({"verify", Pack("changed.set"), "--key", key_});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "defective\nhash: accepted\ncontent: invalid\n");
    EXPECT_NE(r.err.find("Das Bildeck \"changed.set\" ist defekt."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
  }
  // The same pack without the entry is an older pack: the hash header alone decides.
  test::PackTables t = test::PackTables::Read(Pack("t.set"));
  // Takes off inhalt.sig, which works because build stores it as the last file.
  t.files.pop_back();
  t.Write(Pack("old.set"));
  EXPECT_EQ(Tool({"verify", Pack("old.set"), "--key", key_}).out, "accepted\nhash: accepted\ncontent: absent\n");
}

TEST_F(PackTool, RefusesBadSourcesWithoutLeavingAPack) {
  // `spoil` damages a copy of the good source. `extra` holds further arguments: none, --key with a
  // path of its own, or --key alone, which the loop completes with the maker's key.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> spoil;
    std::vector<std::string> extra;
  };
  // The snowman is valid UTF-8 but has no Windows-1252 byte, while FF can't occur in UTF-8 at all:
  // two different refusals. The two cases about a name unfit for signing pass --key, since that
  // limit belongs to the signature.
  const std::vector<Case> cases = {
      {"blank line in .fields", [](const std::string& s) { WriteFile(s + "/Hund/.fields", "begriff=Hund\n\nx=y\n"); }, {}},
      {"line without =", [](const std::string& s) { WriteFile(s + "/.fields", "name\n"); }, {}},
      {"character without a Windows-1252 byte", [](const std::string& s) { WriteFile(s + "/Hund/\xE2\x98\x83.svd", "x"); }, {}},
      {"invalid UTF-8 name", [](const std::string& s) { WriteFile(s + "/Hund/\xFF.svd", "x"); }, {}},
      {"symbolic link", [](const std::string& s) { fs::create_symlink("/etc/passwd", s + "/Hund/link.svd"); }, {}},
      {"name outside the signature alphabet", [](const std::string& s) { WriteFile(s + "/.fields", "name=Quark\n"); }, {"--key"}},
      {"name too long for the key", [](const std::string& s) { WriteFile(s + "/.fields", "name=" + std::string(60, 'a') + "\n"); }, {"--key"}},
      {"missing key file", [](const std::string&) {}, {"--key", "/nonexistent.key"}},
      {"missing source", [](const std::string& s) { fs::remove_all(s); }, {}},
  };
  for (const Case& c : cases) {
    const std::string src = home_.File("bad");
    // A fresh copy for each case; otherwise a later one could fail because of earlier damage and
    // prove nothing about its own.
    fs::remove_all(src);
    fs::copy(src_, src, fs::copy_options::recursive);
    c.spoil(src);
    const std::string outDir = home_.File("out");
    fs::remove_all(outDir);
    fs::create_directories(outDir);
    std::vector<std::string> args = {"build", src, outDir + "/p.set"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    if (c.extra.size() == 1) args.push_back(key_);  // "--key" alone: the maker's key
    const Result r = Tool(args);
    // Status 1 is a refusal of the input. Status 2 is kept for wrong usage, so a mistyped argument
    // in this table would not pass as a refusal.
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(Lines(r.err), 1) << c.what << ": " << r.err;
    EXPECT_TRUE(fs::is_empty(outDir)) << c.what;  // neither the pack nor a temporary file
  }
}

TEST_F(PackTool, ReadsPacksOfAnyCorrectWriterAndNeverUsesNamesAsPaths) {
  // Hostile names in a plain pack made by the independent writer.
  test::RawPack p;
  // Each table starts with its count. One field: name, value, directory -1. Two directories, each
  // with its parent: ".." at the top and "/etc" inside it. Three files with name, directory,
  // length and bytes: passwd in "/etc", "../x" in "..", and a name with a newline at the top.
  p.I64(1).Str("name").Str("x").I64(-1);
  p.I64(2).Str("..").I64(-1).Str("/etc").I64(0);
  p.I64(3).Str("passwd").I64(1).I64(4).Bytes("root").Str("../x").I64(0).I64(2).Bytes("up").Str("a\nb").I64(-1).I64(1).Bytes("z");
  WriteFile(Pack("odd.set"), p.Stream());

  Result r = Tool({"cat", Pack("odd.set"), "../x"});
  EXPECT_EQ(r.status, 1);  // ".." is a directory of the pack, "x" is not a file in it
  r = Tool({"cat", Pack("odd.set"), "..//etc/passwd"});
  EXPECT_EQ(r.status, 1);  // an empty name between the slashes is no directory
  r = Tool({"header", Pack("odd.set"), "name"});
  EXPECT_EQ(r.out, "x\n");
  r = Tool({"list", Pack("odd.set")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("layout: plain"), std::string::npos);
  // The directory ".." and the file name "../x" joined by a slash: the path is only text to be
  // shown.
  EXPECT_NE(r.out.find("../../x  2 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("a\\x0Ab"), std::string::npos) << r.out;  // control characters shown, not printed
  EXPECT_TRUE(fs::is_empty(work_));  // nothing was written where the tool ran
  // Where "../x" would have landed if the tool had used it as a path from its working folder.
  EXPECT_FALSE(fs::exists(home_.File("x")));

  TBildeck pack;
  pack.LoadFromFile(Pack("odd.set"));
  EXPECT_EQ(Tool({"hash", Pack("odd.set")}).out, pack.GetContentHash() + "\n");
  // A pack with neither signature counts as mismatch, not as defective.
  EXPECT_EQ(Tool({"verify", Pack("odd.set")}).out, "mismatch\nhash: mismatch\ncontent: absent\n");
}

TEST_F(PackTool, AnswersHelpAndRefusesBadInputInOneLine) {
  for (const char* cmd : {"list", "cat", "header", "hash", "verify", "keygen", "sign", "build"}) {
    const Result r = Tool({cmd, "--help"});
    EXPECT_EQ(r.status, 0) << cmd;
    // rfind with position 0 tests for a beginning, so the usage line must be the first thing
    // printed.
    EXPECT_EQ(r.out.rfind(std::string("usage: wimmelo-pack ") + cmd, 0), 0u) << cmd;
  }
  EXPECT_EQ(Tool({"--help"}).status, 0);
  EXPECT_EQ(Tool({}).status, 2);
  EXPECT_EQ(Tool({"frobnicate"}).status, 2);
  // No pack t.set was built in this test. Status 2 and not 1 shows that the missing argument is
  // noticed before the file is opened.
  EXPECT_EQ(Tool({"cat", Pack("t.set")}).status, 2);
  EXPECT_EQ(Tool({"list", "a", "--bogus"}).status, 2);

  WriteFile(Pack("damaged.set"), "RVBIDE\x02\0\0\0\0\0\0\0garbage");
  // The commands share the library's loader, so its message has to come through all three in the
  // same single line.
  for (const char* cmd : {"list", "hash", "verify"}) {
    const Result r = Tool({cmd, Pack("damaged.set")});
    EXPECT_EQ(r.status, 1) << cmd;
    EXPECT_EQ(Lines(r.err), 1) << cmd;
    EXPECT_NE(r.err.find("Fehler in LoadFromFile: Fehler in Dateiformat"), std::string::npos) << r.err;
  }
  const Result missing = Tool({"list", Pack("none.set")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(Lines(missing.err), 1);
}

TEST_F(PackTool, MakesKeysThatSignAndVerify) {
  const std::string key = home_.File("new.key");
  Result r = Tool({"keygen", key});
  ASSERT_EQ(r.status, 0) << r.err;
  // keygen prints the public halves for passing on; no word of the private ones may appear in its
  // output.
  EXPECT_NE(r.out.find("modulus="), std::string::npos);
  EXPECT_NE(r.out.find("\ned25519public="), std::string::npos);
  EXPECT_EQ(r.out.find("private"), std::string::npos);
  // Masks out the group's bits, so the owner's rights don't matter for the comparison.
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::group_all, fs::perms::none);
  EXPECT_EQ(Tool({"keygen", key}).status, 1);  // never overwrites
  ASSERT_EQ(Tool({"build", src_, Pack("k.set"), "--key", key}).status, 0);
  EXPECT_EQ(Tool({"verify", Pack("k.set"), "--key", key}).out, "accepted\nhash: accepted\ncontent: valid\n");
}

TEST(PackToolBinary, HoldsNoPrivateKey) {
  const TSigningKey key = TSigningKey::LoadFromFile(WIMMELO_TEST_SIGNING_KEY);
  ASSERT_TRUE(key.HasPrivateHalf());
  const std::string tool = ReadFile(WIMMELO_PACK_TOOL);
  // ReadFile returns an empty string for a missing tool, and in that the searches for private
  // parts would succeed without having looked at anything.
  ASSERT_FALSE(tool.empty());
  // Finding the public half also proves the method: keys do stand in the binary as readable text,
  // so not finding the private one means something.
  EXPECT_NE(tool.find(key.Modulus), std::string::npos);  // the trusted public half is built in
  EXPECT_EQ(tool.find(key.PrivateExponent), std::string::npos);
  // The first 40 digits alone, in case just a part of the exponent or a differently broken text
  // got in.
  EXPECT_EQ(tool.find(key.PrivateExponent.substr(0, 40)), std::string::npos);
  ASSERT_TRUE(key.HasContentKey());
  EXPECT_NE(tool.find(key.ContentPublicKey), std::string::npos);
  EXPECT_EQ(tool.find(key.ContentPrivateKey.substr(0, 32)), std::string::npos);
  std::string seed;
  // The content key is searched for in both forms: 32 hex digits as text, and the same 16 bytes in
  // binary, which a search for the text would miss.
  ASSERT_TRUE(BytesOfHex(key.ContentPrivateKey, seed));
  EXPECT_EQ(tool.find(seed.substr(0, 16)), std::string::npos);
}
