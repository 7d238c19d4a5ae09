#pragma once
// Start-up's pure work on the term packs, done on worker threads ahead of each
// pack's turn: reading and deciphering the file, the content digest, the signatures
// and, for an accepted pack, the texts the index is built from. Nothing here shows
// anything, touches the database, Qt or the settings; the start-up loop takes the
// results in list order and does everything visible itself.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "packs/PackHash.h"

namespace wimmelo {

// One sub-directory of a term directory with a non-empty "laut" header.
struct TVorbereiteterLaut {
  std::string Laut;  // Windows-1252
  int32_t Position = 0;
  int32_t Typ = 0;
};

// One top-level directory of a pack, in table order.
struct TVorbereiteterBegriff {
  std::string Ordner;   // the directory's name (Windows-1252)
  std::string Begriff;  // its "begriff" header, untrimmed
  bool Bild = false;    // Begriff + ".svd" is in the directory
  std::vector<TVorbereiteterLaut> Laute;
};

struct TVorbereitetesBildeck {
  // LoadFromFile (or anything after it) failed: rethrown at the pack's turn.
  std::exception_ptr Fehler;
  TPackCheckOutcome Pruefung;
  // Only for an accepted pack.
  std::vector<TVorbereiteterBegriff> Begriffe;
  // Its table of minimal pairs, when it carries one (accepted packs only).
  std::optional<std::string> Minimalpaare;
};

class TBildeck;

// The term directories of a loaded pack as the index reads them.
std::vector<TVorbereiteterBegriff> LiesBegriffe(const TBildeck& bildeck);

class TLesePuffer;

// The whole pure work for one pack file (UTF-8 path), on the calling thread; read
// into `puffer` when given (one per thread), else into fresh memory.
TVorbereitetesBildeck BereiteBildeckVor(const std::string& pfad, const TPublicKey& schluessel,
                                        const std::string& chiffreSchluessel, TLesePuffer* puffer = nullptr);

// A few worker threads that prepare the packs of a list in order, at most
// `vorlauf` packs ahead of the one last taken, so that large packs do not pile up
// in memory. Without threads (none could be started) Holen does the work itself.
class TBildeckVorbereitung {
 public:
  TBildeckVorbereitung(std::vector<std::string> pfade, TPublicKey schluessel, std::string chiffreSchluessel,
                       unsigned threads, std::size_t vorlauf);
  // Stops the workers after the pack each is on; results not taken are dropped.
  ~TBildeckVorbereitung();
  TBildeckVorbereitung(const TBildeckVorbereitung&) = delete;
  TBildeckVorbereitung& operator=(const TBildeckVorbereitung&) = delete;

  // The result for entry j, waiting for it if need be. Entries are taken in
  // increasing order; those skipped over are dropped.
  TVorbereitetesBildeck Holen(std::size_t j);

  // Workers at the latest count (for tests and the benchmark).
  std::size_t Threads() const { return workers_.size(); }

  // The number of workers start-up uses for n packs: at most the processors this
  // process may run on, at most n, at most MaxThreads() (checking a pack takes about three
  // times as long as indexing it, so a few keep ahead of the loop, with room for
  // a busy machine).
  static unsigned ThreadsFuer(std::size_t n);
  // The upper limit of ThreadsFuer (4 unless set; 0 restores that), for the benchmark.
  static void SetMaxThreads(unsigned n);
  static unsigned MaxThreads();

 private:
  void Arbeite();

  const std::vector<std::string> pfade_;
  const TPublicKey schluessel_;
  const std::string chiffreSchluessel_;
  const std::size_t vorlauf_;

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::optional<TVorbereitetesBildeck>> fertig_;
  std::size_t naechster_ = 0;  // next entry a worker takes
  std::size_t genommen_ = 0;   // entries before it are taken or dropped
  bool stop_ = false;
  std::vector<std::thread> workers_;
  // For the work Holen does itself (always on the one calling thread).
  std::unique_ptr<TLesePuffer> eigenerPuffer_;
};

}  // namespace wimmelo
