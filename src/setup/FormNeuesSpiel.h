#pragma once
// The new-game dialog: who plays, which sounds or terms, how many cards, how the
// wanted term is asked, the voice, the options and the number of rounds. Thin over
// TAuswahlBaum and the checks of NeuesSpielLogik. Created once and reused; the game
// reads its check box "Wörter geschrieben" while it draws, so it lives as long as
// the program.
#include <QDialog>
#include <QImage>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "setup/AuswahlBaum.h"
#include "setup/NeuesSpielLogik.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;

namespace wimmelo {

class TDatenbank;
class THyperLink;
class TformSpielerverwaltung;

// The tree with our three state images; a click on a state image or the space bar
// asks for a toggle instead of changing the item itself.
class TAuswahlTreeView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TAuswahlTreeView(QWidget* parent = nullptr);
  // The item of node i (tree order), or nullptr.
  QTreeWidgetItem* ItemVon(int32_t index) const;
  // The rectangle of the item's state image in viewport coordinates.
  QRect StateImageRect(QTreeWidgetItem* item) const;

 signals:
  void ToggleGewuenscht(int32_t index);
  void MausBewegt(QPoint pos);
  void MausWeg();

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  friend class TformNeuesSpiel;
  void Aufbauen(const TAuswahlBaum& baum);
  void ZeigeZustand(const TAuswahlKnoten* node);
  std::vector<QTreeWidgetItem*> items_;
};

class TformNeuesSpiel : public QDialog, public INeuesSpielDialog {
  Q_OBJECT
 public:
  // `verwaltung` is opened from the link and from START's question.
  TformNeuesSpiel(TDatenbank& db, TformSpielerverwaltung* verwaltung, QWidget* parent = nullptr);
  // Player management is created after this dialog.
  void SetSpielerverwaltung(TformSpielerverwaltung* verwaltung) { verwaltung_ = verwaltung; }
  ~TformNeuesSpiel() override;

  // Fills the player list, rebuilds the tree, centres and shows the dialog modally;
  // true when it was closed through a passed START.
  bool Execute() override;
  TNeuesSpielWahl Wahl() const override;
  // Execute's preparation without the modal loop (tests show the dialog themselves).
  void Vorbereiten();

  aoi GetSelectedLaute() const { return baum_.GetSelectedLaute(); }
  aoi GetSelectedBegriffe() const { return baum_.GetSelectedBegriffe(); }
  aoi GetSelectedParentLaute() const { return baum_.GetSelectedParentLaute(); }
  TKontraste GetSelectedKontraste() const { return baum_.GetSelectedKontraste(); }
  TAuswahlBaum& Baum() { return baum_; }
  // A row below the choice tree for additions to the dialog (the practice lists).
  QVBoxLayout* ZusatzZeile() const { return zusatzZeile_; }
  // The row of Hilfe, Abbruch and START!, below the scrolling page: always in sight.
  QHBoxLayout* KnopfZeile() const { return knopfZeile_; }
  // The card count of the ticked radio button, 0 when none.
  int32_t Kartenzahl() const;
  // The term in the preview, -1 when none.
  int32_t VorschauBegriffNr() const { return vorschauBegriff_; }
  bool StartFlag() const { return start_; }
  // Opens player management (from the link and from START's question); by default
  // its window's Execute.
  std::function<void()> SpielerverwaltungOeffnen;

  // Components, by the names of the window design.
  QLabel* Label2;
  QComboBox* cbSpielername;
  THyperLink* HyperLink1;
  QLabel* Label1;
  TAuswahlTreeView* TreeView1;
  QLabel* labelAuswahlErgibt;
  QLabel* Label3;
  QLabel* Image1;
  QRadioButton *rb4, *rb6, *rb9, *rb15;
  QLabel* Label5;
  QCheckBox *cbOptisch, *cbAkustisch, *cbGeschrieben;
  QLabel* Label6;
  QComboBox* cbSprache;
  QLabel* Label4;
  QCheckBox *cbShowWords, *cbErfolgMisserfolg;
  QCheckBox *cbBewerten, *cbAufnehmen;
  QLabel* Label7;
  QComboBox* cbRunden;
  QPushButton* btnStart;
  QPushButton* btnAbbruch;
  QPushButton* btnHilfe;
  QFrame* Panel1;
  QLabel* Image2;

  // Handlers.
  void FillSpielerListe();
  void FormShow();
  void cbSpielernameChange();
  void ToggleNode(int32_t index);
  void TreeView1MouseMove(int x, int y);
  void Image1MouseDown(int x);
  void btnStartClick();
  void btnAbbruchClick();
  // Ticks every contrast of `prozess` (Windows-1252), as offered when the board lacks pairs.
  void ProzessWaehlen(const std::string& prozess);
  void HyperLink1Click();
  void AktualisiereAnzahl();

  // The 140 × 140 preview of a term: the gradient and its picture, or its word when
  // the pack or the picture cannot be read.
  QImage DrawBegriffPicture(int32_t bildeckNr, const std::string& begriff) const;

 signals:
  // The tree now holds the choice of the player just picked (after cbSpielernameChange).
  void SpielerAuswahlGeladen();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetzeKartenzahl(int32_t karten);
  void Restore(const TSpielEinstellungen& e);

  TDatenbank& db_;
  TformSpielerverwaltung* verwaltung_;
  QVBoxLayout* zusatzZeile_ = nullptr;
  QHBoxLayout* knopfZeile_ = nullptr;
  QScrollArea* rollen_ = nullptr;
  TAuswahlBaum baum_;
  QButtonGroup* kartenGruppe_;
  TDBSpielerArray spieler_;
  bool restoring_ = false;
  bool start_ = false;
  int32_t vorschauBegriff_ = -1;
};

}  // namespace wimmelo
