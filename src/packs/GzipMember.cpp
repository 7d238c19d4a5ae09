/*
 * Converts between raw bytes and a single gzip member by driving zlib in a loop over bounded input
 * and output windows. Both directions hold their stream in a ZStream, whose destructor frees
 * zlib's state on every return or throw. Unpack accepts a member only if its header carries the
 * expected name and it either ends properly or runs past the scratch limit; otherwise the output
 * is cleared.
 */
#include "packs/GzipMember.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "common/Cp1252.h"

namespace wimmelo {
namespace {

// Owns an inflate or deflate stream for the lifetime of one call.
class ZStream {
 public:
  // zlib reads the allocator and input fields during init; zero selects its default allocator and
  // no pending input.
  explicit ZStream(bool inflating) : inflating_(inflating) { std::memset(&s_, 0, sizeof s_); }
  ~ZStream() {
    if (!open_) return;
    if (inflating_) inflateEnd(&s_);
    else deflateEnd(&s_);
  }
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  z_stream* get() { return &s_; }
  // To be called only after a successful init, so that the destructor does not end a stream that
  // was never set up.
  void SetOpen() { open_ = true; }

 private:
  z_stream s_;
  bool inflating_;
  bool open_ = false;
};

constexpr uInt kChunk = 1u << 30;  // zlib counts in uInt

}  // namespace

std::string TGzipMember::Pack(std::string_view data) {
  ZStream z(false);
  // Adding 16 to the window bits selects the gzip wrapper instead of the zlib one.
  if (deflateInit2(z.get(), 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  z.SetOpen();
  gz_header head;
  std::memset(&head, 0, sizeof head);
  char name[] = "datei.txt";
  head.name = reinterpret_cast<Bytef*>(name);
  head.time = 0;
  head.os = 255;  // unknown: the same bytes on every system
  if (deflateSetHeader(z.get(), &head) != Z_OK) throw std::runtime_error("deflateSetHeader failed");

  std::string out;
  // Asked for after deflateSetHeader so that the bound counts the name; the loop doubles the
  // buffer should it still fill up.
  out.resize(deflateBound(z.get(), static_cast<uLong>(data.size())) + 64);
  const char* in = data.data();
  std::size_t inLeft = data.size();
  std::size_t produced = 0;
  int rc = Z_OK;
  do {
    if (z.get()->avail_in == 0 && inLeft > 0) {
      const uInt n = static_cast<uInt>(std::min<std::size_t>(inLeft, kChunk));
      z.get()->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
      z.get()->avail_in = n;
      in += n;
      inLeft -= n;
    }
    if (produced == out.size()) out.resize(out.size() * 2);
    const std::size_t room = std::min<std::size_t>(out.size() - produced, kChunk);
    z.get()->next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.get()->avail_out = static_cast<uInt>(room);
    // Z_FINISH may be passed only once the last chunk has been handed over: 2.5 GiB goes in as 1,
    // 1 and 0.5 GiB.
    rc = deflate(z.get(), inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
    produced += room - z.get()->avail_out;
  } while (rc != Z_STREAM_END);
  out.resize(produced);
  return out;
}

bool TGzipMember::Unpack(const char* in, std::size_t inSize, char* out, std::size_t outSize) {
  if (outSize > 0) std::memset(out, 0, outSize);
  ZStream z(true);
  if (inflateInit2(z.get(), 16 + MAX_WBITS) != Z_OK) return false;
  z.SetOpen();
  gz_header head;
  std::memset(&head, 0, sizeof head);
  Bytef name[64] = {};
  head.name = name;
  head.name_max = sizeof name;
  if (inflateGetHeader(z.get(), &head) != Z_OK) return false;

  // Content past outSize is inflated into scratch to check the trailer, up to a bound
  // so that a member that unpacks to far more than declared costs no more than a sound one.
  char scratch[4096];
  // For outSize 100 the limit is 1048576 bytes, for 3 MiB it is 3 MiB.
  const std::size_t extraLimit = std::max<std::size_t>(outSize, 1u << 20);
  std::size_t extra = 0;
  const char* inPos = in;
  std::size_t inLeft = inSize;
  std::size_t written = 0;
  bool ended = false;
  for (;;) {
    if (z.get()->avail_in == 0 && inLeft > 0) {
      const uInt n = static_cast<uInt>(std::min<std::size_t>(inLeft, kChunk));
      z.get()->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(inPos));
      z.get()->avail_in = n;
      inPos += n;
      inLeft -= n;
    }
    const bool toOut = written < outSize;
    if (toOut) {
      const std::size_t room = std::min<std::size_t>(outSize - written, kChunk);
      z.get()->next_out = reinterpret_cast<Bytef*>(out + written);
      z.get()->avail_out = static_cast<uInt>(room);
    } else if (extra > extraLimit) {
      break;  // outSize bytes delivered; the unchecked rest is not delivered anyway
    } else {
      z.get()->next_out = reinterpret_cast<Bytef*>(scratch);
      z.get()->avail_out = sizeof scratch;
    }
    const uInt before = z.get()->avail_out;
    const int rc = inflate(z.get(), Z_NO_FLUSH);
    if (toOut) written += before - z.get()->avail_out;
    else extra += before - z.get()->avail_out;
    if (rc == Z_STREAM_END) {
      ended = true;
      break;
    }
    // With room for output, no progress means the input ran out: a truncated member.
    if (rc == Z_BUF_ERROR && inLeft > 0) continue;
    // Also the way out for Z_BUF_ERROR with no input left, and for corrupt data.
    if (rc != Z_OK) break;
  }
  // zlib nulls head.name when the header has no name and leaves out the terminator when the name
  // fills all 64 bytes, so both are tested before the text is compared.
  const bool named = head.done == 1 && head.name != Z_NULL && std::memchr(name, 0, sizeof name) != nullptr &&
                     AnsiLowerCase(reinterpret_cast<const char*>(name)) == kMemberName;
  if (named && (ended || extra > extraLimit)) return true;
  // The loop may have written part of the content before failing.
  if (outSize > 0) std::memset(out, 0, outSize);
  return false;
}

}  // namespace wimmelo
