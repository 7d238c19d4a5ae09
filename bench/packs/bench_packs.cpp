// Benchmarks of the pack object, each measured against a reference in the same run:
//   LoadFromFile of a 50 MB pack  vs  reading the file and deciphering it with one EVP call
//   GetContentHash of 2,000 terms x 5 sounds x 3 fields  vs  MD5 of the same bytes
//   the content signature's check of the 50 MB pack  vs  reading and deciphering it
//     (and, as the floor any check over every byte has, one SHA-256 of those bytes)
// and the peak memory of one LoadFromFile in a child process, against the file size.
//
// bench_packs [benchmark options]      runs all and prints the ratios at the end
// bench_packs --load-once FILE         (internal) loads FILE once, for the memory figure
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "packs/Bildeck.h"
#include "packs/BildeckWriter.h"
#include "packs/ContentSignature.h"
#include "packs/Md5Hex.h"
#include "packs/PackCipher.h"
#include "packs/SigningKey.h"

using namespace wimmelo;

namespace {

const std::string kKey = TPackCipher::kDefaultKey;
constexpr std::size_t kPackBytes = 50u << 20;

const TSigningKey& MakerKey() {
  static const TSigningKey key = TSigningKey::Generate();
  return key;
}

std::string& PackPath() {
  static std::string path;
  return path;
}

// A pack of about 50 MB: 100 stored recordings of 500 KB random bytes and 100 term
// directories with a few fields and a small packed picture each.
void MakeBigPack(const std::string& path) {
  std::mt19937_64 rng(7);
  TBildeckWriter w;
  w.SetCipherKey(kKey);
  w.AddHeaderField("name", "Gross");
  const std::size_t each = kPackBytes / 100;
  for (int i = 0; i < 100; ++i) {
    const int32_t t = w.AddDirectory("Begriff " + std::to_string(i));
    w.AddHeaderField("begriff", "Begriff " + std::to_string(i), t);
    std::string data(each, '\0');
    for (std::size_t k = 0; k + 8 <= data.size(); k += 8) {
      const uint64_t v = rng();
      std::memcpy(data.data() + k, &v, 8);
    }
    w.AddFile("begriff w1.mp3", t, std::move(data), TPacking::Stored);
    w.AddFile("Begriff.svd", t, std::string(2000, static_cast<char>('a' + i % 26)), TPacking::Packed);
  }
  AddContentSignature(w, MakerKey(), true);
  w.SaveToFile(path, true);
}

std::unique_ptr<uint8_t[]> ReadAll(const std::string& path, std::size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("open " + path);
  struct stat st {};
  ::fstat(fd, &st);
  size = static_cast<std::size_t>(st.st_size);
  std::unique_ptr<uint8_t[]> buf(new uint8_t[size]);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buf.get() + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return buf;
}

// The reference: the file read into memory and its body deciphered by one EVP call.
void BM_ReadAndDecipher(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t size = 0;
    std::unique_ptr<uint8_t[]> buf = ReadAll(PackPath(), size);
    const auto* key = reinterpret_cast<const unsigned char*>(kKey.data());
    unsigned char zero[16] = {}, iv[16];
    int len = 0;
    EVP_CIPHER_CTX* ecb = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ecb, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_EncryptUpdate(ecb, iv, &len, zero, 16);
    EVP_CIPHER_CTX_free(ecb);
    EVP_CIPHER_CTX* ctr = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctr, EVP_aes_128_ctr(), nullptr, key, iv);
    EVP_EncryptUpdate(ctr, buf.get() + 14, &len, buf.get() + 14, static_cast<int>(size - 14));
    EVP_CIPHER_CTX_free(ctr);
    benchmark::DoNotOptimize(buf[size - 1]);
  }
}
BENCHMARK(BM_ReadAndDecipher)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadFromFile(benchmark::State& state) {
  for (auto _ : state) {
    TBildeck pack;
    pack.SetCipherKey(kKey);
    pack.LoadFromFile(PackPath());
    benchmark::DoNotOptimize(pack.Files().size());
  }
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The check alone, on a pack that is loaded already: what it adds to the load.
void BM_CheckContentSignature(benchmark::State& state) {
  TBildeck pack;
  pack.SetCipherKey(kKey);
  pack.LoadFromFile(PackPath());
  for (auto _ : state) {
    const TContentCheckResult r = CheckContentSignature(pack, MakerKey().ContentPublicKey);
    if (r.Result != TContentCheck::Valid) state.SkipWithError("the pack's content signature does not hold");
    benchmark::DoNotOptimize(r.Result);
  }
}
BENCHMARK(BM_CheckContentSignature)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One SHA-256 over every stored byte of the same pack, in one call.
void BM_Sha256OfStoredBytes(benchmark::State& state) {
  TBildeck pack;
  pack.SetCipherKey(kKey);
  pack.LoadFromFile(PackPath());
  for (auto _ : state) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    for (const TFileEntry& f : pack.Files()) EVP_DigestUpdate(ctx, f.Data, static_cast<std::size_t>(f.StoredSize));
    unsigned char md[32];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx, md, &len);
    EVP_MD_CTX_free(ctx);
    benchmark::DoNotOptimize(md[0]);
  }
}
BENCHMARK(BM_Sha256OfStoredBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 2,000 term directories of 5 sound sub-directories with three fields each. That is
// 32,000 header fields, more than a pack file may hold (10,000), so the object is
// filled in memory the way the loader fills it.
TBildeck& BigTermPack() {
  static TBildeck pack;
  static bool made = false;
  if (!made) {
    made = true;
    pack.AddHeaderField("name", "Gross", -1);
    for (int t = 0; t < 2000; ++t) {
      const std::string term = "Begriff" + std::to_string(t);
      const int32_t d = pack.AddDirectory(term, -1);
      pack.AddHeaderField("begriff", term, d);
      for (int s = 0; s < 5; ++s) {
        const int32_t u = pack.AddDirectory("laut" + std::to_string(s), d);
        pack.AddHeaderField("laut", std::string(1, static_cast<char>('a' + s)), u);
        pack.AddHeaderField("position", std::to_string(1 + s % 3), u);
        pack.AddHeaderField("typ", std::to_string(s % 2), u);
      }
    }
  }
  return pack;
}

void BM_Md5OfContentText(benchmark::State& state) {
  const std::string text = BigTermPack().ContentHashText();
  for (auto _ : state) benchmark::DoNotOptimize(MD5Hex(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Md5OfContentText)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetContentHash(benchmark::State& state) {
  const TBildeck& pack = BigTermPack();
  for (auto _ : state) benchmark::DoNotOptimize(pack.GetContentHash());
}
BENCHMARK(BM_GetContentHash)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Remembers each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean")
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  double Ratio(const std::string& a, const std::string& b) const {
    const auto x = times_.find(a), y = times_.find(b);
    return x == times_.end() || y == times_.end() || y->second == 0 ? -1 : x->second / y->second;
  }

 private:
  std::map<std::string, double> times_;
};

// The peak resident memory (VmHWM, KiB) of the calling process's own address space.
// (getrusage would also count the parent's peak, which the child inherits at exec.)
long OwnPeakKiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

// Runs this program as a child with `arg` and reads the peak it reports.
long ChildPeakKiB(const std::string& arg) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  FILE* p = ::popen(("'" + self + "' --load-once '" + arg + "'").c_str(), "r");
  if (!p) return -1;
  long kib = -1;
  if (std::fscanf(p, "%ld", &kib) != 1) kib = -1;
  return ::pclose(p) == 0 ? kib : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--load-once") {
    TBildeck pack;
    pack.SetCipherKey(kKey);
    if (std::string(argv[2]) != "-") pack.LoadFromFile(argv[2]);
    std::printf("%ld\n", OwnPeakKiB());
    return 0;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("bench_packs." + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  PackPath() = (dir / "gross.set").string();
  MakeBigPack(PackPath());
  const auto fileSize = static_cast<double>(std::filesystem::file_size(PackPath()));

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const long idle = ChildPeakKiB("-");
  const long loaded = ChildPeakKiB(PackPath());
  std::printf("\nLoadFromFile / (read + one EVP call):   %.2fx  (goal <= 1.3x)\n",
              reporter.Ratio("BM_LoadFromFile", "BM_ReadAndDecipher"));
  std::printf("Content signature check / (read + one EVP call): %.2fx  (goal <= 0.10x)\n",
              reporter.Ratio("BM_CheckContentSignature", "BM_ReadAndDecipher"));
  std::printf("  one SHA-256 of the stored bytes / (read + one EVP call): %.2fx  (the floor of any check of every byte)\n",
              reporter.Ratio("BM_Sha256OfStoredBytes", "BM_ReadAndDecipher"));
  std::printf("GetContentHash / MD5 of the same bytes: %.2fx  (goal <= 20x; %zu bytes digested)\n",
              reporter.Ratio("BM_GetContentHash", "BM_Md5OfContentText"), BigTermPack().ContentHashText().size());
  if (idle > 0 && loaded > 0)
    std::printf("Peak memory of one load: %.1f MB above an idle process, %.2fx the file size of %.1f MB "
                "(goal <= 1.2x + a few MB)\n",
                static_cast<double>(loaded - idle) / 1024.0, static_cast<double>(loaded - idle) * 1024.0 / fileSize,
                fileSize / 1048576.0);
  std::filesystem::remove_all(dir);
  return 0;
}
