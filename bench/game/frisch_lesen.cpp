// The reference of start-up, as a process of its own: reads every pack file of a
// folder into memory and deciphers its body in one AES-128-CTR pass of plain
// OpenSSL, as the packs are enciphered (14 bytes "RVBIDE" + version in clear, the
// rest a counter stream whose first counter is the key's encryption of a zero
// block). Nothing else: no tables, no checks, no database, no Qt.
//
//   frisch_lesen FOLDER      the 16-byte key on standard input
//
// Exit status 0 when every pack was read and deciphered, 1 otherwise; standard
// output: the number of packs and bytes.
#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPrefix = 14;

bool Entziffern(const unsigned char key[16], unsigned char* data, std::size_t size) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return false;
  unsigned char zero[16] = {}, counter[16];
  int len = 0;
  bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 && EVP_EncryptUpdate(ctx, counter, &len, zero, 16) == 1 &&
            len == 16;
  ok = ok && EVP_EncryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, key, counter) == 1 &&
       EVP_EncryptUpdate(ctx, data, &len, data, static_cast<int>(size)) == 1 && static_cast<std::size_t>(len) == size;
  EVP_CIPHER_CTX_free(ctx);
  return ok;
}

bool EndetAufSet(const char* name) {
  const std::size_t n = std::strlen(name);
  return n > 4 && strcasecmp(name + n - 4, ".set") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frisch_lesen FOLDER < key\n");
    return 2;
  }
  unsigned char key[16];
  if (read(0, key, sizeof key) != static_cast<ssize_t>(sizeof key)) {
    std::fprintf(stderr, "frisch_lesen: no 16-byte key on standard input\n");
    return 2;
  }
  const std::string ordner = argv[1];
  DIR* dir = opendir(ordner.c_str());
  if (!dir) {
    std::perror(ordner.c_str());
    return 1;
  }
  std::vector<std::string> dateien;
  while (const dirent* e = readdir(dir))
    if (EndetAufSet(e->d_name)) dateien.push_back(ordner + "/" + e->d_name);
  closedir(dir);

  std::size_t bytes = 0;
  unsigned summe = 0;
  for (const std::string& pfad : dateien) {
    const int fd = open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || fstat(fd, &st) != 0) {
      std::perror(pfad.c_str());
      return 1;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // A fresh buffer per pack, as a program that reads a file and lets it go has.
    std::unique_ptr<unsigned char[]> buf(new unsigned char[size]);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd, buf.get() + got, size - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got != size || size < kPrefix || std::memcmp(buf.get(), "RVBIDE", 6) != 0 ||
        !Entziffern(key, buf.get() + kPrefix, size - kPrefix)) {
      std::fprintf(stderr, "frisch_lesen: %s is no enciphered pack\n", pfad.c_str());
      return 1;
    }
    summe += buf[size - 1];
    bytes += size;
  }
  std::printf("%zu %zu %u\n", dateien.size(), bytes, summe);
  return 0;
}
