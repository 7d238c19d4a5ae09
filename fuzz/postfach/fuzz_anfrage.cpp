// The request reader fed what a client may send, in pieces of a size the input
// chooses; requests follow each other as on a kept connection.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "HttpAnfrage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr std::size_t kLimit = 4096;
  const std::size_t stueck = 1 + data[0] % 64;
  const char* p = reinterpret_cast<const char*>(data + 1);
  std::size_t rest = size - 1;
  postfach::AnfrageLeser leser(kLimit);
  while (rest > 0) {
    const std::size_t n = rest < stueck ? rest : stueck;
    leser.Dazu(p, n);
    p += n;
    rest -= n;
    for (;;) {
      const auto stand = leser.Weiter();
      if (leser.anfrage().body.size() > kLimit) std::abort();
      if (stand == postfach::AnfrageLeser::Stand::Fehler) return 0;
      if (stand == postfach::AnfrageLeser::Stand::MehrNoetig) break;
      if (stand == postfach::AnfrageLeser::Stand::KopfFertig) {
        if (leser.anfrage().laenge < -1) std::abort();
        continue;
      }
      leser.Naechste();
    }
  }
  return 0;
}
