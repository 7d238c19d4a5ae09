#pragma once
// The therapy material's tests share a game in a private home with the animal
// pack's nine "s" words (Sieb without a picture) and minimal pairs of two
// contrasts, and the window over that game's pool.
#include <memory>
#include <string>

#include "DruckTest.h"
#include "printing/FormUebungsmaterial.h"

namespace wimmelo::test {

struct MaterialUmgebung {
  // `mehr` further words with the sound "s" (numbered "Wort001" …), for long lists.
  explicit MaterialUmgebung(int mehr = 0);
  TMaterialAuswahl Kontrast(const char* kontrast = "a \x96 b", const char* prozess = "Eins") const;
  TMaterialAuswahl Laut() ;
  SpielUmgebung u;
  std::unique_ptr<TformUebungsmaterial> form;
};

}  // namespace wimmelo::test
