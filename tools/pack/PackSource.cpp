/*
 * Turns a folder tree into calls on a pack writer, in a fixed order: all directories, then all
 * header fields, then all files. Walk records every folder together with the index the writer gave
 * it, and the later passes use those records to attach fields and files to the right owner. Errors
 * are thrown on the way, so after a failure the writer may hold part of the tree and should not be
 * saved.
 */
#include "PackSource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/Cp1252.h"

namespace fs = std::filesystem;

namespace wimmelo::packtool {
namespace {

// Holds paths only; the contents are read when the files are added.
struct Folder {
  fs::path path;
  int32_t index;  // -1 = the pack level
  std::vector<fs::path> files;
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end is normal, but a read error would otherwise pass for a shorter file.
  if (in.bad()) throw std::runtime_error(file.string() + ": cannot be read");
  return data;
}

// Collects the folder's entries sorted by the bytes of their names and walks its
// sub-folders in pre-order, giving each its directory index.
void Walk(const fs::path& path, int32_t index, TBildeckWriter& writer, std::vector<Folder>& out) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  // An error also ends the loop above, so without this check a listing cut short would count as
  // complete.
  if (ec) throw std::runtime_error(path.string() + ": " + ec.message());
  // Directory iteration has no defined order; sorting makes the pack independent of it. Bytes are
  // compared, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });

  // A position stays valid when the vector grows, which a reference would not.
  const std::size_t self = out.size();
  out.push_back({path, index, {}});
  std::vector<fs::path> subfolders;
  for (const fs::path& e : entries) {
    // The status of the entry itself is taken, not that of a link's target, so a link to a folder
    // is refused and cannot lead the walk in a circle.
    const fs::file_status st = fs::symlink_status(e, ec);
    if (ec) throw std::runtime_error(e.string() + ": " + ec.message());
    if (fs::is_symlink(st)) throw std::runtime_error(e.string() + ": symbolic links are not allowed in a pack source");
    if (fs::is_directory(st)) subfolders.push_back(e);
    else if (fs::is_regular_file(st)) {
      // This file supplies header fields and is not packed itself. A folder of that name is
      // treated like any other folder.
      if (e.filename() != ".fields") out[self].files.push_back(e);
    } else {
      throw std::runtime_error(e.string() + ": only regular files and folders are allowed in a pack source");
    }
  }
  for (const fs::path& sub : subfolders) {
    const int32_t child = writer.AddDirectory(ToPackText(sub.filename().string(), sub.string()), index);
    Walk(sub, child, writer, out);
  }
}

void ReadFields(const Folder& folder, TBildeckWriter& writer) {
  const fs::path file = folder.path / ".fields";
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return;
  const std::string text = ReadBytes(file);
  std::size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    const auto nl = text.find('\n', pos);
    const std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++lineNo;
    const std::string where = file.string() + ":" + std::to_string(lineNo);
    const auto eq = line.find('=');
    if (eq == std::string::npos)
      throw std::runtime_error(where + ": a line must be key=value" + (line.empty() ? " (blank line)" : ""));
    // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c". Nothing is
    // trimmed; blanks and a carriage return stay in the text.
    writer.AddHeaderField(ToPackText(line.substr(0, eq), where), ToPackText(line.substr(eq + 1), where),
                          folder.index);
  }
}

}  // namespace

std::string ToPackText(const std::string& utf8, const std::string& where) {
  std::string bytes = Utf8ToCp1252(utf8);
  // Converting back shows whether anything was lost: a text that does not return byte for byte is
  // refused.
  if (Cp1252ToUtf8(bytes) != utf8)
    throw std::runtime_error(where + ": \"" + utf8 + "\" has a character without a Windows-1252 byte");
  return bytes;
}

void ReadSourceFolder(const std::string& folder, TBildeckWriter& writer) {
  std::error_code ec;
  if (!fs::is_directory(fs::status(folder, ec)))
    throw std::runtime_error(folder + ": not a folder");
  std::vector<Folder> folders;
  Walk(fs::path(folder), -1, writer, folders);
  for (const Folder& f : folders) ReadFields(f, writer);
  for (const Folder& f : folders)
    for (const fs::path& file : f.files)
      writer.AddFile(ToPackText(file.filename().string(), file.string()), f.index, ReadBytes(file));
}

}  // namespace wimmelo::packtool
