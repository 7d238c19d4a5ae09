#pragma once
// "Eigene Aufnahmen": every term of the packs with, per voice and variant, the
// pack's recording, the adult's own one (record, import, listen, delete).
#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "recordings/AufnahmenListe.h"
#include "recordings/EigeneAufnahmen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace wimmelo {

class IMediaPlayer;
class TAufnahmegeraet;

class TformEigeneAufnahmen : public QDialog {
  Q_OBJECT
 public:
  // `store` and `player` must outlive the window.
  TformEigeneAufnahmen(TEigeneAufnahmen& store, IMediaPlayer& player, QWidget* parent = nullptr);
  ~TformEigeneAufnahmen() override;

  // Shows the window modally over `liste`; removes its temporary files afterwards.
  void Execute(const TAufnahmenListe& liste);
  // Prepares without showing (the window tests and Execute).
  void Vorbereiten(const TAufnahmenListe& liste);

  // Where a file chosen for import comes from; a file dialog unless replaced.
  std::function<std::string()> WaehleDatei;
  // Opens a help page ("hilfe" folder); nothing unless set.
  std::function<void(const std::string&)> OnHilfe;

  // The row of a voice and variant: 0 female asked for, 1 female said back,
  // 2 male asked for, 3 male said back.
  static TAufnahmeSchluessel SchluesselFuer(const TAufnahmeBegriff& b, int zeile);

  // For tests and screenshots.
  QTreeWidget* Liste() const { return liste_; }
  QLineEdit* Suche() const { return suche_; }
  QComboBox* BildeckFilter() const { return filter_; }
  QPushButton* AufnehmenKnopf(int zeile) const { return zeilen_[std::size_t(zeile)].aufnehmen; }
  QPushButton* ImportKnopf(int zeile) const { return zeilen_[std::size_t(zeile)].importieren; }
  QPushButton* LoeschenKnopf(int zeile) const { return zeilen_[std::size_t(zeile)].loeschen; }
  QPushButton* AnhoerenKnopf(int zeile) const { return zeilen_[std::size_t(zeile)].anhoeren; }
  QPushButton* PackKnopf(int zeile) const { return zeilen_[std::size_t(zeile)].pack; }
  QLabel* ZustandLabel(int zeile) const { return zeilen_[std::size_t(zeile)].zustand; }
  QProgressBar* Pegelanzeige() const { return pegel_; }
  TAufnahmegeraet& Geraet() { return *geraet_; }
  const TAufnahmeBegriff* Gewaehlt() const;
  void SetzePegel(double dbfs);  // the meter shows -60 .. 0 dBFS
  // Stops what plays.
  void Aufraeumen();

 private:
  struct TZeile {
    QLabel* zustand = nullptr;
    QPushButton* pack = nullptr;
    QPushButton* aufnehmen = nullptr;
    QPushButton* importieren = nullptr;
    QPushButton* anhoeren = nullptr;
    QPushButton* loeschen = nullptr;
  };
  void FuelleListe();
  void ZeigeGewaehlt();
  void SpielePack(int zeile);
  void Nehmeauf(int zeile);
  void AufnahmeFertig();
  void Importiere(int zeile);
  void Anhoeren(int zeile);
  void Loesche(int zeile);
  void Spiele(const std::string& pfad);

  TEigeneAufnahmen& store_;
  IMediaPlayer& player_;
  TAufnahmenListe begriffe_;
  std::vector<TAufnahmeBegriff> sichtbar_;
  std::unique_ptr<TAufnahmegeraet> geraet_;
  int aufnahmeZeile_ = -1;

  QLineEdit* suche_ = nullptr;
  QComboBox* filter_ = nullptr;
  QTreeWidget* liste_ = nullptr;
  QLabel* titel_ = nullptr;
  QLabel* hinweis_ = nullptr;
  QProgressBar* pegel_ = nullptr;
  std::array<TZeile, 4> zeilen_{};
};

}  // namespace wimmelo
