/*
 * Collects headers, directories and files in three lists and serialises them as counts followed by
 * records, in the order TBildeck reads them. Packing happens when a file is added, while the
 * layout is chosen only in Write, so one writer can produce both. Directories are only appended,
 * which keeps the indices given out valid.
 */
#include "packs/BildeckWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "common/Cp1252.h"
#include "packs/Bildeck.h"
#include "packs/GzipMember.h"
#include "packs/PackCipher.h"
#include "platform/Datei.h"

namespace wimmelo {
namespace {

// Lowest byte first; -1 becomes eight FF bytes, from whose low half the reader gets -1 back.
void PutInt64(std::string& out, int64_t v) {
  auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) {
    out += static_cast<char>(u & 0xFF);
    u >>= 8;
  }
}

void PutStr(std::string& out, const std::string& s) {
  PutInt64(out, static_cast<int64_t>(s.size()));
  out += s;
}

}  // namespace

void TBildeckWriter::AddHeaderField(std::string name, std::string value, int32_t dirIndex) {
  headers_.push_back({std::move(name), std::move(value), dirIndex});
}

int32_t TBildeckWriter::AddDirectory(std::string name, int32_t parentIndex) {
  dirs_.push_back({std::move(name), parentIndex});
  return static_cast<int32_t>(dirs_.size() - 1);
}

void TBildeckWriter::AddFile(std::string name, int32_t dirIndex, std::string data, TPacking packing) {
  // Braced initialisers run left to right, so data.size() is taken before data is moved from.
  File f{std::move(name), dirIndex, static_cast<int64_t>(data.size()), 0, std::move(data), {}};
  if (packing != TPacking::Stored) {
    std::string packed = TGzipMember::Pack(f.data);
    // Under Auto a member of 1020 bytes for 1000 bytes of data is dropped. The data stays beside a
    // kept member because the plain layout writes it.
    if (packing == TPacking::Packed || packed.size() < f.data.size()) {
      f.packedFlag = 1;
      f.member = std::move(packed);
    }
  }
  files_.push_back(std::move(f));
}

void TBildeckWriter::AddRawFile(std::string name, int32_t dirIndex, int64_t size, int64_t packedFlag,
                                std::string stored) {
  files_.push_back({std::move(name), dirIndex, size, packedFlag, std::move(stored), {}});
}

void TBildeckWriter::RemovePackHeader(const std::string& name) {
  const std::string folded = AnsiLowerCase(name);
  // Nothing refers to a header by position, so entries can go without renumbering.
  headers_.erase(std::remove_if(headers_.begin(), headers_.end(),
                                [&](const Header& h) { return h.dir == -1 && AnsiLowerCase(h.name) == folded; }),
                 headers_.end());
}

void TBildeckWriter::RemovePackFile(const std::string& name) {
  const std::string folded = AnsiLowerCase(TrimAnsi(name));
  files_.erase(std::remove_if(files_.begin(), files_.end(),
                              [&](const File& f) { return f.dir == -1 && AnsiLowerCase(TrimAnsi(f.name)) == folded; }),
               files_.end());
}

std::string TBildeckWriter::ContentHash() const {
  // Goes through a real TBildeck so that repeated names resolve as after loading; files are left
  // out because the digest does not use them.
  TBildeck pack;
  for (const Header& h : headers_) pack.AddHeaderField(h.name, h.value, h.dir);
  for (const Dir& d : dirs_) pack.AddDirectory(d.name, d.parent);
  return pack.GetContentHash();
}

std::string TBildeckWriter::PackHeaderValue(const std::string& name) const {
  const std::string folded = AnsiLowerCase(name);
  for (const Header& h : headers_)
    if (h.dir == -1 && AnsiLowerCase(h.name) == folded) return h.value;
  return {};
}

std::string TBildeckWriter::Write(bool enciphered) const {
  // An upper estimate that keeps the output from reallocating: 64 covers the 14-byte prefix and
  // three counts of 8, and a file needs at most five 8-byte fields, hence 40.
  std::size_t total = 64;
  for (const Header& h : headers_) total += 24 + h.name.size() + h.value.size();
  for (const Dir& d : dirs_) total += 16 + d.name.size();
  for (const File& f : files_) total += 40 + f.name.size() + (enciphered ? f.Stored().size() : f.data.size());

  std::string out;
  out.reserve(total);
  if (enciphered) {
    out.append("RVBIDE");
    PutInt64(out, version_);
  }
  // 14 behind the magic and version, which stay readable, and 0 in the plain layout.
  const std::size_t body = out.size();
  PutInt64(out, static_cast<int64_t>(headers_.size()));
  for (const Header& h : headers_) {
    PutStr(out, h.name);
    PutStr(out, h.value);
    PutInt64(out, h.dir);
  }
  PutInt64(out, static_cast<int64_t>(dirs_.size()));
  for (const Dir& d : dirs_) {
    PutStr(out, d.name);
    PutInt64(out, d.parent);
  }
  PutInt64(out, static_cast<int64_t>(files_.size()));
  for (const File& f : files_) {
    PutStr(out, f.name);
    PutInt64(out, f.dir);
    if (!enciphered) {
      PutInt64(out, f.size);
      out += f.data;
      continue;
    }
    PutInt64(out, f.size);
    PutInt64(out, f.packedFlag);
    if (f.packedFlag == 1) PutInt64(out, static_cast<int64_t>(f.Stored().size()));
    out += f.Stored();
  }
  if (enciphered)
    TPackCipher::Apply(cipherKey_ ? *cipherKey_ : TPackCipher::CurrentKey(),
                       reinterpret_cast<uint8_t*>(out.data() + body), out.size() - body);
  return out;
}

void TBildeckWriter::SaveToFile(const std::string& path, bool enciphered) const {
  const std::string bytes = Write(enciphered);
  const std::filesystem::path target = platform::Utf8Pfad(path);
  // The temporary file goes in the target's own folder, since a rename does not work across file
  // systems; a bare file name has no parent and means the current folder.
  const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  const std::u8string tmpl = (folder / (u8"." + target.filename().u8string() + u8".XXXXXX")).u8string();
  std::string tmp;
  std::error_code ec;
  platform::TDatei file = platform::TDatei::NeuMitFreiemNamen(std::string(tmpl.begin(), tmpl.end()), tmp, ec);
  if (ec) throw std::runtime_error("cannot create a file beside " + path + ": " + ec.message());
  ec = file.SchreibenGanz(bytes.data(), bytes.size());
  if (!ec) ec = file.Rechte(0644);
  if (!ec) ec = file.Sichern();
  // Closed whatever happened before, but its error counts only if there was no earlier one, so the
  // first cause is reported. The rename waits for all steps to succeed; until then an existing
  // target is untouched.
  const std::error_code closed = file.Schliessen();
  if (!ec) ec = closed;
  if (!ec) ec = platform::Umbenennen(tmp, path);
  if (ec) {
    platform::Loeschen(tmp);
    throw std::runtime_error("cannot write " + path + ": " + ec.message());
  }
}

}  // namespace wimmelo
