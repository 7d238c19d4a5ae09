// wimmelo-pack: inspects, checks, signs and builds pack files.
// Every error is one line on standard error and a non-zero exit status:
// 1 for a failed command, 2 for a wrong command line.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PackSource.h"
#include "common/Cp1252.h"
#include "packs/Bildeck.h"
#include "packs/BildeckWriter.h"
#include "packs/ContentSignature.h"
#include "packs/PackHash.h"
#include "packs/SigningKey.h"

using namespace wimmelo;

namespace {

// Thrown for mistakes in the command line. main catches this type by itself and returns 2, whereas
// a Failure ends in the handler for std::exception and returns 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// For commands that were called correctly but could not do their work; the text becomes the one
// line that main prints after the command's name.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One entry of the command table. main looks it up by name and calls run with the arguments after
// that name; the value run returns is the exit status.
struct Command {
  // Shown beside the name in the general usage, so it should fit on one line.
  const char* summary;
  // Printed as it stands, so it has to bring its own line breaks.
  const char* help;
  std::function<int(const std::vector<std::string>&)> run;
};

// Positional arguments and "--name value" / "--flag" options of one command.
struct Args {
  std::vector<std::string> positional;
  // Keyed by the name without the leading dashes. A flag is stored with an empty value, so ask for
  // it with Has.
  std::map<std::string, std::string> options;
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  // Gives nullopt for an option that was not on the command line, which lets callers fall back
  // with value_or or skip a step.
  std::optional<std::string> Get(const std::string& name) const {
    const auto it = options.find(name);
    return it == options.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

// Sorts the arguments into options and positionals, in any order, and checks the number of
// positionals. Options that a command requires are not checked here; the command does that itself,
// as CmdSign does for --key.
Args Parse(const std::vector<std::string>& argv, const std::vector<std::string>& withValue,
           const std::vector<std::string>& flags, std::size_t minPos, std::size_t maxPos) {
  Args a;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& s = argv[i];
    // A bare "--" and arguments with a single dash do not pass this test and count as positional.
    if (s.size() > 2 && s.rfind("--", 0) == 0) {
      const std::string name = s.substr(2);
      if (std::find(withValue.begin(), withValue.end(), name) != withValue.end()) {
        if (i + 1 >= argv.size()) throw UsageError("option --" + name + " needs a value");
        // The next argument is taken as the value whatever it looks like, and skipped by the loop.
        // If an option is repeated, the last value stays.
        a.options[name] = argv[++i];
      } else if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
        a.options[name] = "";
      } else {
        throw UsageError("unknown option " + s);
      }
    } else {
      a.positional.push_back(s);
    }
  }
  // The count is checked after the loop, so an unknown option is reported before a missing
  // argument.
  if (a.positional.size() < minPos) throw UsageError("missing arguments");
  if (a.positional.size() > maxPos) throw UsageError("too many arguments");
  return a;
}

// Pack texts for the terminal: UTF-8, with control characters shown as \xNN.
std::string Show(const std::string& cp1252) {
  std::string out;
  for (char ch : Cp1252ToUtf8(cp1252)) {
    // Bytes of multi-byte UTF-8 characters are 128 or more. As a signed char they would be
    // negative and pass the test for less than 32, so the comparison needs the unsigned value.
    const auto u = static_cast<unsigned char>(ch);
    if (u < 32 || u == 127) {
      char buf[8];
      // A tab, for example, comes out as \x09, which keeps each entry of a listing on its own
      // line.
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

// Loads a pack and puts the path in front of a format error, so that the message says which file
// was meant. Exceptions of other types pass through to main unchanged.
void Load(TBildeck& pack, const std::string& path) {
  try {
    pack.LoadFromFile(path);
  } catch (const EBildeckException& e) {
    throw Failure(path + ": " + e.what());
  }
  // Reached only after a successful load.
  pack.SetFileName(path);
}

// Path of a directory for display; "?" where the parent chain is broken or circular.
std::string DirPath(const TBildeck& pack, int32_t index) {
  // Walks from the directory up to the pack level, putting each parent's name in front: with "b"
  // inside "a", the path is first "b", then "a/b".
  const auto& dirs = pack.Directories();
  std::string path;
  for (std::size_t steps = 0; index != -1; ++steps) {
    // Parent indices come from the pack file, so they are checked before use. An intact chain
    // visits each directory at most once; more steps than there are directories means a circle.
    // The part found so far is kept, as in "?/b".
    if (index < 0 || static_cast<std::size_t>(index) >= dirs.size() || steps > dirs.size()) return "?/" + path;
    const std::string name = Show(dirs[static_cast<std::size_t>(index)].Name);
    path = path.empty() ? name : name + "/" + path;
    index = dirs[static_cast<std::size_t>(index)].ParentIndex;
  }
  return path;
}

// Names what a header field belongs to; index -1 stands for the pack itself and is not looked up
// as a directory.
std::string Owner(const TBildeck& pack, int32_t dirIndex) {
  return dirIndex == -1 ? std::string("(pack)") : DirPath(pack, dirIndex);
}

// Resolves "dir/dir/name" through the pack's own lookups; the names are pack texts,
// never file-system paths.
int32_t ResolveDirs(const TBildeck& pack, const std::vector<std::string>& parts, std::size_t count,
                    const std::string& shown) {
  // The search starts at pack level (-1), and each directory found is the parent for the next
  // name. With a count of 0 the result stays -1, which is what a pack-level file needs.
  int32_t dir = -1;
  for (std::size_t i = 0; i < count; ++i) {
    // The parts come from the command line as UTF-8, while the pack's names are Windows-1252, so
    // they are converted before the lookup.
    dir = pack.GetDirIndex(Utf8ToCp1252(parts[i]), dir);
    if (dir < 0) throw Failure("no directory \"" + parts[i] + "\" in " + shown);
  }
  return dir;
}

// Cuts the path at every "/". There is always at least one part, even for an empty path, so
// callers may use back() and size() - 1. Empty parts are kept: "a//b" gives "a", "" and "b".
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  for (;;) {
    const auto slash = path.find('/', pos);
    parts.push_back(path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos));
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return parts;
}

// The version is shown for enciphered packs only.
std::string Layout(const TBildeck& pack) {
  return pack.Enciphered() ? "enciphered, version " + std::to_string(pack.Version()) : std::string("plain");
}

// Prints the tables in the order the pack holds them. All names and values go through Show, so a
// control character in a pack cannot disturb the terminal.
int CmdList(const std::vector<std::string>& argv) {
  const Args a = Parse(argv, {}, {}, 1, 1);
  TBildeck pack;
  Load(pack, a.positional[0]);
  std::cout << "pack: " << a.positional[0] << "\nlayout: " << Layout(pack) << "\n";
  std::cout << "header fields: " << pack.Headers().size() << "\n";
  for (const THeaderField& h : pack.Headers())
    std::cout << "  " << Owner(pack, h.DirIndex) << ": " << Show(h.Name) << " = " << Show(h.Value) << "\n";
  std::cout << "directories: " << pack.Directories().size() << "\n";
  // The number in front is the directory's index, the same numbering that the parent value refers
  // to.
  for (std::size_t i = 0; i < pack.Directories().size(); ++i)
    std::cout << "  " << i << "  " << DirPath(pack, static_cast<int32_t>(i)) << "  (parent "
              << pack.Directories()[i].ParentIndex << ")\n";
  std::cout << "files: " << pack.Files().size() << "\n";
  for (std::size_t i = 0; i < pack.Files().size(); ++i) {
    const TFileEntry& f = pack.Files()[i];
    // Size is the unpacked length; the number of stored bytes is added only for packed files.
    std::cout << "  " << i << "  " << (f.DirIndex == -1 ? "" : DirPath(pack, f.DirIndex) + "/") << Show(f.Name)
              << "  " << f.Size << " bytes  "
              << (f.Packed == 1 ? "packed (" + std::to_string(f.PackedSize) + " bytes stored)" : std::string("stored"))
              << "\n";
  }
  return 0;
}

int CmdCat(const std::vector<std::string>& argv) {
  const Args a = Parse(argv, {}, {}, 2, 2);
  TBildeck pack;
  Load(pack, a.positional[0]);
  const std::vector<std::string> parts = SplitPath(a.positional[1]);
  // All parts but the last are directories; the last is the file's name, looked up in the
  // directory they lead to.
  const int32_t dir = ResolveDirs(pack, parts, parts.size() - 1, a.positional[0]);
  const int32_t file = pack.GetFileIndex(Utf8ToCp1252(parts.back()), dir);
  if (file < 0) throw Failure("no file \"" + a.positional[1] + "\" in " + a.positional[0]);
  const TFileData data = pack.GetFileData(file);
  // Written with an explicit length, because file data may contain zero bytes. Nothing else goes
  // to standard output, so the result can be redirected into a file.
  std::cout.write(data.Data(), data.Size());
  // Output may sit in the stream's buffer, so a full disk or closed pipe may show only at the
  // flush. The state is therefore tested after it.
  std::cout.flush();
  if (!std::cout) throw Failure("cannot write to standard output");
  return 0;
}

int CmdHeader(const std::vector<std::string>& argv) {
  const Args a = Parse(argv, {}, {}, 2, 3);
  TBildeck pack;
  Load(pack, a.positional[0]);
  int32_t dir = -1;
  // A missing or empty DIRPATH leaves dir at -1, the pack level.
  if (a.positional.size() == 3 && !a.positional[2].empty()) {
    const std::vector<std::string> parts = SplitPath(a.positional[2]);
    dir = ResolveDirs(pack, parts, parts.size(), a.positional[0]);
  }
  const std::string name = Utf8ToCp1252(a.positional[1]);
  // The field is looked for first, so that a missing one ends as an error and is not mistaken for
  // a field with an empty value.
  if (pack.GetHeaderID(name, dir) < 0)
    throw Failure("no header field \"" + a.positional[1] + "\" " +
                  (dir == -1 ? std::string("at pack level") : "in " + a.positional[2]));
  // Unlike in the list command, the value is printed without escaping control characters, so that
  // scripts get it as it is.
  std::cout << Cp1252ToUtf8(pack.GetHeaderValue(name, dir)) << "\n";
  return 0;
}

int CmdHash(const std::vector<std::string>& argv) {
  const Args a = Parse(argv, {}, {}, 1, 1);
  TBildeck pack;
  Load(pack, a.positional[0]);
  std::cout << pack.GetContentHash() << "\n";
  return 0;
}

int CmdVerify(const std::vector<std::string>& argv) {
  const Args a = Parse(argv, {"key"}, {}, 1, 1);
  TBildeck pack;
  Load(pack, a.positional[0]);
  // The default key, used unless --key is given.
  TPublicKey key = TrustedPublicKey();
  if (const auto file = a.Get("key")) {
    const TSigningKey k = TSigningKey::LoadFromFile(*file);
    // The key file replaces all three public parts together, so both signatures are checked
    // against the same pair of keys. The order here is modulus, exponent, content key.
    key = {k.Modulus, k.PublicExponent, k.ContentPublicKey};
  }
  // The check's messages go to standard error; standard output has only the results:
  // the program's verdict, then each of the two checks on its own.
  const TPackCheckOutcome hash = EvaluatePackHash(pack, a.positional[0], key);
  const TContentCheckResult content = CheckContentSignature(pack, key.Content);
  const TPackCheck result = ShowPackCheck(EvaluatePack(pack, a.positional[0], key));
  for (const std::string& p : content.Problems) std::cerr << "content: " << p << "\n";
  std::cout << PackCheckName(result) << "\nhash: " << PackCheckName(hash.Result)
            << "\ncontent: " << ContentCheckName(content.Result) << "\n";
  // The exit status follows the combined verdict alone; the two single results are for information
  // and do not change it.
  return result == TPackCheck::Accepted ? 0 : 1;
}

int CmdKeygen(const std::vector<std::string>& argv) {
  const Args a = Parse(argv, {}, {}, 1, 1);
  const TSigningKey key = TSigningKey::Generate();
  // Saved before anything is printed, so if saving throws, no public key is shown for a key pair
  // that was not kept.
  key.SaveToFile(a.positional[0]);
  std::cout << "modulus=" << key.Modulus << "\npublicexponent=" << key.PublicExponent
            << "\ned25519public=" << key.ContentPublicKey << "\n";
  return 0;
}

// A pack's signature over the writer's tables, as the last header field, and its
// content signature over everything else, as the last file.
void AddSignatures(TBildeckWriter& writer, const std::string& keyFile, bool enciphered) {
  // The key is loaded first, so an unreadable key file stops the command before the writer is
  // changed.
  const TSigningKey key = TSigningKey::LoadFromFile(keyFile);
  // The old field goes first, so that the signed pack does not carry two "hash" fields.
  writer.RemovePackHeader("hash");
  // The signed text joins the pack's name with the digest, so a pack renamed after signing no
  // longer matches its signature.
  const std::string text = TSigningKey::SignedText(writer.PackHeaderValue("name"), writer.ContentHash());
  writer.AddHeaderField("hash", key.Sign(text), -1);
  // Must come last: the content signature also covers the new "hash" field, so a header or file
  // added after this point would make it invalid.
  AddContentSignature(writer, key, enciphered);
}

// Rebuilds the loaded pack in a writer, signs it there and saves it. Nothing is written to disk
// before the signatures are in place.
int CmdSign(const std::vector<std::string>& argv) {
  const Args a = Parse(argv, {"key", "out"}, {}, 1, 1);
  // Parse does not know that this option is required. The test also makes the later dereference of
  // Get("key") valid.
  if (!a.Has("key")) throw UsageError("sign needs --key KEYFILE");
  TBildeck pack;
  Load(pack, a.positional[0]);
  TBildeckWriter writer;
  writer.SetVersion(pack.Version());
  // Headers, directories and files are copied in their original order. Headers and files refer to
  // directories by index, so a changed directory order would attach them to the wrong ones.
  for (const THeaderField& h : pack.Headers()) writer.AddHeaderField(h.Name, h.Value, h.DirIndex);
  for (const TDirEntry& d : pack.Directories()) writer.AddDirectory(d.Name, d.ParentIndex);
  // The stored bytes are passed on together with their Size and Packed values, so packed files are
  // not unpacked and packed again.
  for (const TFileEntry& f : pack.Files())
    writer.AddRawFile(f.Name, f.DirIndex, f.Size, f.Packed, std::string(f.Data ? f.Data : "", f.StoredSize));
  AddSignatures(writer, *a.Get("key"), pack.Enciphered());
  // Without --out the input path is also the output path.
  writer.SaveToFile(a.Get("out").value_or(a.positional[0]), pack.Enciphered());
  return 0;
}

int CmdBuild(const std::vector<std::string>& argv) {
  // The key is optional here, unlike in CmdSign; without it the pack is saved with no signature
  // added by this command.
  const Args a = Parse(argv, {"key"}, {"plain"}, 2, 2);
  TBildeckWriter writer;
  packtool::ReadSourceFolder(a.positional[0], writer);
  // Signing and saving are given the same layout choice. Both work on the finished tables, so the
  // folder has to be read before this line.
  if (const auto key = a.Get("key")) AddSignatures(writer, *key, !a.Has("plain"));
  writer.SaveToFile(a.positional[1], !a.Has("plain"));
  return 0;
}

// The single table behind lookup, help and usage; a new command needs its entry only here. It is
// built on the first call and lives until the program ends, so references and iterators into it
// stay valid. Being a map, it lists the commands alphabetically.
const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"list",
       {"show header fields, directories and files",
        "usage: wimmelo-pack list PACK\n"
        "Prints the layout, every header field with its owner, every directory with its\n"
        "path and parent index, and every file with its size and whether it is packed.\n",
        CmdList}},
      {"cat",
       {"write one file's bytes to standard output",
        "usage: wimmelo-pack cat PACK PATH\n"
        "PATH is the directory names and the file name joined by \"/\" (a pack-level file\n"
        "is just its name), looked up as the program does: without regard to case, the\n"
        "file name also without surrounding blanks. Writes the unpacked bytes.\n"
        "A missing file is an error (exit status 1).\n",
        CmdCat}},
      {"header",
       {"print one header value",
        "usage: wimmelo-pack header PACK NAME [DIRPATH]\n"
        "Prints the value of the first header field NAME of the pack (or of the directory\n"
        "DIRPATH, names joined by \"/\"). A missing field is an error (exit status 1).\n",
        CmdHeader}},
      {"hash",
       {"print the content digest",
        "usage: wimmelo-pack hash PACK\n"
        "Prints the digest over the term directories' texts that the signature covers.\n",
        CmdHash}},
      {"verify",
       {"check both signatures as the program does",
        "usage: wimmelo-pack verify PACK [--key KEYFILE]\n"
        "Prints the program's verdict, accepted (exit 0), mismatch or defective (exit 1),\n"
        "then \"hash: \" and the result of the \"hash\" header's check alone, then\n"
        "\"content: \" and that of the content signature: valid, invalid or absent (an\n"
        "older pack; the verdict is the hash check's). The public keys are the program's\n"
        "(built-in, or the settings pruefmodul/pruefexponent/inhaltspruefschluessel), or\n"
        "those in KEYFILE. The checks' messages and what differs go to standard error.\n",
        CmdVerify}},
      {"keygen",
       {"make a new signing key pair",
        "usage: wimmelo-pack keygen KEYFILE\n"
        "Writes a new RSA key pair (154-digit modulus, 47-digit public exponent) and a new\n"
        "Ed25519 content key pair to KEYFILE, which must not exist yet (mode 0600), and\n"
        "prints their public halves.\n",
        CmdKeygen}},
      {"sign",
       {"sign an existing pack",
        "usage: wimmelo-pack sign PACK --key KEYFILE [--out OUT]\n"
        "Replaces the pack-level \"hash\" field by a signature of \"name|digest|\" and the\n"
        "pack-level file inhalt.sig by a fresh content signature, and writes the pack (to\n"
        "OUT, or in place) in its own layout; file data is copied as is.\n",
        CmdSign}},
      {"build",
       {"build a pack from a source folder",
        "usage: wimmelo-pack build SRC OUT [--key KEYFILE] [--plain]\n"
        "Builds the pack described by the folder SRC (see README.md): enciphered, each file\n"
        "packed where that is smaller; --plain writes the plain layout. With --key a\n"
        "signed pack-level \"hash\" field and the content signature inhalt.sig are\n"
        "appended. OUT is replaced only when the build succeeded.\n",
        CmdBuild}},
  };
  return commands;
}

void PrintUsage(std::ostream& out) {
  out << "usage: wimmelo-pack COMMAND ARGS...   (wimmelo-pack COMMAND --help for details)\n\ncommands:\n";
  // Names are padded to 8 columns: "list" gets 4 blanks. A name longer than 8 characters would
  // make the unsigned subtraction wrap round to a huge count.
  for (const auto& [name, cmd] : Commands()) out << "  " << name << std::string(8 - name.size(), ' ') << cmd.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A call without a command is an error, so the usage goes to standard error with status 2; the
  // same text asked for with --help goes to standard output with status 0.
  if (args.empty()) {
    PrintUsage(std::cerr);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    // "help" followed by an unknown name falls back to the general usage.
    if (args.size() > 1 && Commands().count(args[1])) std::cout << Commands().at(args[1]).help;
    else PrintUsage(std::cout);
    return 0;
  }
  const auto it = Commands().find(args[0]);
  if (it == Commands().end()) {
    std::cerr << "wimmelo-pack: unknown command \"" << args[0] << "\" (try --help)\n";
    return 2;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Searched before the command parses anything, so that help works without the required
  // arguments. It applies at any position, even where an option's value would stand.
  for (const std::string& s : rest)
    if (s == "--help" || s == "-h") {
      std::cout << it->second.help;
      return 0;
    }
  // All commands report errors by throwing, so this is the one place where messages and exit
  // statuses are made.
  try {
    return it->second.run(rest);
  } catch (const UsageError& e) {
    std::cerr << "wimmelo-pack " << args[0] << ": " << e.what() << " (try wimmelo-pack " << args[0] << " --help)\n";
    // Wrong use gets its own status and a hint to the command's help.
    return 2;
  } catch (const std::exception& e) {
    // Catches Failure as well as exceptions thrown by the pack, key and source-folder code, so
    // that each ends as one line and not as an abort.
    std::cerr << "wimmelo-pack " << args[0] << ": " << e.what() << "\n";
    return 1;
  }
}
