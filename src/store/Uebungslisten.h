#pragma once
// Saved practice lists: a choice of the new-game dialog kept under a name for every
// player. Each entry keeps its texts beside its numbers, so that a list can be
// found again after the packs were indexed anew. Names and texts are Windows-1252.
#include <cstdint>
#include <string>
#include <vector>

#include "store/DbRecords.h"

namespace wimmelo {

class TDatenbank;

// What a ticked node of the choice tree was.
enum class TListenArt : int32_t {
  Laut = 1,     // a sound, field or cluster at one position
  Begriff = 2,  // a term below such a node
  Gruppe = 3,   // a sound, field or cluster with all its positions
  Wurzel = 4,   // one of the three top-level branches
};

struct TListenEintrag {
  TListenArt Art = TListenArt::Laut;
  int32_t Nr = 0;        // LAUTE_NR or BEGRIFFE_NR when saved (0 for a branch)
  std::string Text;      // the sound's, the term's or the branch's text
  int32_t Position = 0;  // sound: its position
  int32_t Typ = 0;       // sound: its kind
  // Term: the node it was ticked under (Position -1 when that is a whole sound or
  // field); Nr 0 when it has none.
  TDBLaute Laut;
};

class TUebungslisten {
 public:
  explicit TUebungslisten(TDatenbank& db) : db_(db) {}

  // The names of the lists, in byte order (the window sorts them for people), each
  // as its rows hold it: a name stored as a BLOB or with a NUL comes whole. The
  // operations below find a list by these bytes.
  std::vector<std::string> Namen();
  bool Existiert(const std::string& name);
  // Replaces the list `name` by `eintraege` in one transaction; false (nothing
  // changed) when the database refused.
  bool Speichern(const std::string& name, const std::vector<TListenEintrag>& eintraege);
  std::vector<TListenEintrag> Lesen(const std::string& name);
  // False when `neu` is taken or the database refused.
  bool Umbenennen(const std::string& alt, const std::string& neu);
  void Loeschen(const std::string& name);

  // The sound of a number as it is stored now (Nr -1 when there is none).
  TDBLaute LautVon(int32_t nr);
  // The text of a term number now ("" when there is none).
  std::string BegriffVon(int32_t nr);

 private:
  TDatenbank& db_;
};

}  // namespace wimmelo
