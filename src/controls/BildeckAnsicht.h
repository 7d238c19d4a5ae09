#pragma once
// What the pack viewer shows, without a window: the registered packs, the
// information and terms of the chosen pack, and the picture of the chosen term.
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

#include "packs/Bildeck.h"
#include "store/Database.h"

namespace wimmelo {

class TBildeckAnsicht {
 public:
  // The size of the term picture.
  static constexpr int kBildBreite = 179, kBildHoehe = 172;

  // The database stays the caller's and must outlive Vorbereiten's use of it.
  explicit TBildeckAnsicht(TDatenbank& db) : db_(db) {}

  // A fresh start: no pack chosen, no information, no terms, no picture, an empty
  // pack object; then the packs are read (GetBildecks reports its own failures).
  void Vorbereiten();
  // Releases the pack object.
  void Freigeben() { bildeck_.reset(); }

  const TDBBildeckArray& Packs() const { return packs_; }
  // The file name (without folder) of each pack, in list order.
  QStringList PackNamen() const;

  // Chooses pack `index`: sets the information text and the term list; for a pack
  // other than the system pack also loads its file into a fresh pack object. A pack
  // that cannot be loaded throws its load error (EBildeckException) after the text
  // and the list are set; the pack object is then empty. A term list that cannot
  // be read throws its EWimmeloError. An index outside the list does nothing.
  void PackWaehlen(int index);
  const QString& InfoText() const { return info_; }
  // Whether the term list and its caption are shown (not for the system pack).
  bool BegriffeSichtbar() const { return begriffeSichtbar_; }
  const TDBBegriffeArray& Begriffe() const { return begriffe_; }
  QStringList BegriffNamen() const;

  // Draws the picture of term `index` over the gradient. False, with the picture
  // unchanged, when the term, its folder or its picture is missing or damaged.
  bool BegriffWaehlen(int index);
  // The picture of the last term drawn; a null image before the first.
  const QImage& Bild() const { return bild_; }
  // The pack object of the chosen pack (nullptr after Freigeben).
  const TBildeck* Bildeck() const { return bildeck_.get(); }

 private:
  TDatenbank& db_;
  TDBBildeckArray packs_;
  TDBBegriffeArray begriffe_;
  QString info_;
  bool begriffeSichtbar_ = true;
  std::unique_ptr<TBildeck> bildeck_;
  QImage bild_;
};

}  // namespace wimmelo
