#pragma once
// The names the minimal-pair contrasts had before they were named as German
// child-phonology assessment names them, with the target sound first. A child's
// progress, the ticked contrasts of a player and the practice lists are kept by
// these texts, so a database that still holds old names is brought to the new
// ones when it is opened, and nothing of its history stands apart.
#include <string>
#include <vector>

namespace wimmelo {

struct TKontrastName {
  std::string Prozess, Kontrast;  // Windows-1252
  bool operator==(const TKontrastName& o) const { return Prozess == o.Prozess && Kontrast == o.Kontrast; }
};

struct TKontrastUmbenennung {
  TKontrastName Alt, Neu;
};

// Every old name with its new one.
const std::vector<TKontrastUmbenennung>& KontrastUmbenennungen();
// The current name of a stored one; the name itself when it is current.
TKontrastName AktuellerKontrastName(const TKontrastName& name);
// A player's stored choice of contrasts ("Prozess|Kontrast" lines) with every old
// name replaced and a name that now occurs twice kept once.
std::string AktuelleKontrastWahl(const std::string& pref);

}  // namespace wimmelo
