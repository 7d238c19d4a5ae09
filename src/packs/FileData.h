#pragma once
// The bytes of one pack file as handed out by TBildeck::GetFileData: either a view of
// the pack's own block (stored entries) or a block owned by this object (packed
// entries, unpacked for each request).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wimmelo {

class TFileData {
 public:
  TFileData() = default;
  static TFileData View(const char* data, int32_t size) {
    TFileData d;
    d.data_ = data;
    d.size_ = size;
    return d;
  }
  static TFileData Own(std::unique_ptr<char[]> block, int32_t size) {
    TFileData d;
    d.data_ = block.get();
    d.size_ = size;
    d.owned_ = std::move(block);
    return d;
  }

  const char* Data() const { return data_; }
  int32_t Size() const { return size_; }
  bool Owned() const { return owned_ != nullptr; }
  std::string_view View() const { return {data_, static_cast<std::size_t>(size_)}; }
  std::string ToString() const { return std::string(View()); }

 private:
  const char* data_ = "";
  int32_t size_ = 0;
  std::unique_ptr<char[]> owned_;
};

}  // namespace wimmelo
