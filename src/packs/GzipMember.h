#pragma once
// The packed form of a pack entry: one gzip member whose stored file name is
// "datei.txt" (mtime 0, fixed level, so that equal input gives equal bytes).
#include <cstddef>
#include <string>
#include <string_view>

namespace wimmelo {

class TGzipMember {
 public:
  static constexpr const char* kMemberName = "datei.txt";

  // Packs `data` into one gzip member named "datei.txt". Throws std::runtime_error
  // when zlib fails (it does not for in-memory data of any size below 4 GiB).
  static std::string Pack(std::string_view data);

  // Extracts the member into out[0..outSize): the first outSize bytes of its content.
  // The member is read to its end (checksum included) unless its content runs more than
  // max(outSize, 1 MiB) bytes past outSize; then the first outSize bytes are taken as they are.
  // Returns false, with `out` all zeros, when the member is damaged, is not named
  // "datei.txt" (compared without regard to case) or ends before the member does.
  // A member whose content is shorter than outSize leaves the rest zero.
  // Never reads outside `in` or writes outside `out`.
  static bool Unpack(const char* in, std::size_t inSize, char* out, std::size_t outSize);

  // Deflate never expands more than about 1032:1; a declared unpacked size above
  // this bound cannot come from a member of `packedSize` bytes.
  static std::size_t MaxUnpackedSize(std::size_t packedSize) { return packedSize * 1032; }
};

}  // namespace wimmelo
