/*
 * Prepares packs on worker threads and hands the results to one consumer by list index. Workers
 * claim indices from naechster_ under mutex_, do the slow reading and checking unlocked, and store
 * each outcome in fertig_. Holen waits for its slot, empties it and moves genommen_ on, which lets
 * the workers claim further entries. One condition variable serves both directions. A failure
 * while preparing a pack travels inside its result as an exception pointer instead of leaving the
 * thread.
 */
#include "game/BildeckVorbereitung.h"

#include "game/Minimalpaare.h"

#include <algorithm>
#include <atomic>

#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "packs/Bildeck.h"
#include "platform/Programm.h"

namespace wimmelo {
namespace {

// Decimal integer of a header, 0 when missing or not a number.
int32_t HeaderInt(const TBildeck& b, const char* name, int32_t dir) {
  // A pack with a malformed number still gets indexed: the conversion error ends here and does not
  // reach the caller.
  try {
    return StrToInt(TrimAnsi(b.GetHeaderValue(name, dir)));
  } catch (const EConvertError&) {
    return 0;
  }
}

}  // namespace

std::vector<TVorbereiteterBegriff> LiesBegriffe(const TBildeck& bildeck) {
  std::vector<TVorbereiteterBegriff> out;
  for (const std::string& T : bildeck.GetDirNames(-1)) {
    TVorbereiteterBegriff b;
    b.Ordner = T;
    const int32_t d = bildeck.GetDirIndex(T, -1);
    b.Begriff = bildeck.GetHeaderValue("begriff", d);
    b.Bild = bildeck.GetFileIndex(b.Begriff + ".svd", d) != -1;
    for (const std::string& U : bildeck.GetDirNames(d)) {
      const int32_t u = bildeck.GetDirIndex(U, d);
      std::string laut = bildeck.GetHeaderValue("laut", u);
      if (laut.empty()) continue;
      b.Laute.push_back({std::move(laut), HeaderInt(bildeck, "position", u), HeaderInt(bildeck, "typ", u)});
    }
    out.push_back(std::move(b));
  }
  return out;
}

TVorbereitetesBildeck BereiteBildeckVor(const std::string& pfad, const TPublicKey& schluessel,
                                        const std::string& chiffreSchluessel, TLesePuffer* puffer) {
  TVorbereitetesBildeck v;
  try {
    TBildeck bildeck;
    bildeck.SetCipherKey(chiffreSchluessel);
    if (puffer) bildeck.LoadFromFile(pfad, *puffer);
    else bildeck.LoadFromFile(pfad);
    v.Pruefung = EvaluatePack(bildeck, pfad, schluessel);
    if (v.Pruefung.Result == TPackCheck::Accepted) {
      v.Begriffe = LiesBegriffe(bildeck);
      v.Minimalpaare = PaarTabelleAus(bildeck);
    }
  } catch (...) {
    // Pruefung may already say Accepted when reading the terms throws, so a caller has to look at
    // Fehler first.
    v.Fehler = std::current_exception();
  }
  return v;
}

namespace {
std::atomic<unsigned> gMaxThreads{0};
constexpr unsigned kMaxThreads = 4;
}  // namespace

void TBildeckVorbereitung::SetMaxThreads(unsigned n) { gMaxThreads = n; }
unsigned TBildeckVorbereitung::MaxThreads() {
  // Read once, so that the test and the returned value agree even if another thread sets the limit
  // in between.
  const unsigned n = gMaxThreads;
  return n == 0 ? kMaxThreads : n;
}

unsigned TBildeckVorbereitung::ThreadsFuer(std::size_t n) {
  const unsigned hw = platform::NutzbareProzessoren();
  // With 8 processors, a limit of 4 and 3 packs this gives 3; with no packs it gives 0.
  return static_cast<unsigned>(std::min<std::size_t>({hw, MaxThreads(), n}));
}

// The look-ahead is raised to at least 1: with 0 no worker could ever claim an entry and Holen
// would wait forever. fertig_ gets its full size before the first thread starts and is never
// resized.
TBildeckVorbereitung::TBildeckVorbereitung(std::vector<std::string> pfade, TPublicKey schluessel,
                                           std::string chiffreSchluessel, unsigned threads, std::size_t vorlauf)
    : pfade_(std::move(pfade)),
      schluessel_(std::move(schluessel)),
      chiffreSchluessel_(std::move(chiffreSchluessel)),
      vorlauf_(std::max<std::size_t>(vorlauf, 1)),
      fertig_(pfade_.size()) {
  try {
    workers_.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { Arbeite(); });
  } catch (...) {
    // A thread that cannot start: the ones running suffice; with none, Holen works alone.
  }
}

TBildeckVorbereitung::~TBildeckVorbereitung() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so a worker between testing its condition and falling asleep cannot
    // miss the wake-up.
    stop_ = true;
  }
  cv_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void TBildeckVorbereitung::Arbeite() {
  // One buffer for all the packs of this thread: fresh memory for each was a page
  // fault per 4 KB of every pack.
  TLesePuffer puffer;
  while (true) {
    std::size_t j;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // With a look-ahead of 2 and nothing taken yet, entries 0 and 1 can be claimed; entry 2
      // waits until Holen has moved genommen_ to 1.
      cv_.wait(lock, [this] { return stop_ || naechster_ >= pfade_.size() || naechster_ < genommen_ + vorlauf_; });
      if (stop_ || naechster_ >= pfade_.size()) return;
      j = naechster_++;
    }
    TVorbereitetesBildeck v = BereiteBildeckVor(pfade_[j], schluessel_, chiffreSchluessel_, &puffer);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Holen may have skipped past j during the work; such a result is not stored and is freed
      // after the lock is released.
      if (j >= genommen_) fertig_[j] = std::move(v);
    }
    // Wakes all, since a single wake-up could reach another worker instead of the waiting Holen.
    cv_.notify_all();
  }
}

TVorbereitetesBildeck TBildeckVorbereitung::Holen(std::size_t j) {
  if (j >= pfade_.size()) return {};
  std::vector<TVorbereitetesBildeck> verworfen;  // freed outside the lock
  TVorbereitetesBildeck v;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Without workers, or asked again for one already gone: done here.
    if (workers_.empty() || j < genommen_) {
      // Unlocked before the long work, so that running workers can go on claiming and storing.
      lock.unlock();
      if (!eigenerPuffer_) eigenerPuffer_ = std::make_unique<TLesePuffer>();
      return BereiteBildeckVor(pfade_[j], schluessel_, chiffreSchluessel_, eigenerPuffer_.get());
    }
    for (std::size_t k = genommen_; k < j; ++k)
      if (fertig_[k]) {
        verworfen.push_back(std::move(*fertig_[k]));
        fertig_[k].reset();
      }
    // Moved before the wait: workers stopped at the old window's edge may now claim j. After entry
    // 2, Holen(5) drops 3 and 4 and sets this to 5.
    genommen_ = j;
    naechster_ = std::max(naechster_, j);  // no work on the ones skipped
    cv_.notify_all();  // the window may have moved on
    // Entry j is either claimed already, and its worker stores it because j is not below
    // genommen_, or it is the next one to be claimed.
    cv_.wait(lock, [this, j] { return fertig_[j].has_value(); });
    v = std::move(*fertig_[j]);
    fertig_[j].reset();
    genommen_ = j + 1;
  }
  cv_.notify_all();
  return v;
}

}  // namespace wimmelo
