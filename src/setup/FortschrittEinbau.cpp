#include "setup/FortschrittEinbau.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>

#include "game/Spiel.h"
#include "setup/FormSpielerverwaltung.h"
#include "setup/FormStatistik.h"
#include "setup/FortschrittSeite.h"
#include "setup/SicherungsLeiste.h"
#include "store/Sicherung.h"

namespace wimmelo {
namespace {

// Every opening of the statistics window may be for another player, or after more
// games: the page reads again the next time it is needed.
class Veraltet : public QObject {
 public:
  Veraltet(TFortschrittSeite* seite, QObject* parent) : QObject(parent), seite_(seite) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) seite_->Veralten();
    // The event is only watched, not consumed, so the window still handles its own showing.
    return QObject::eventFilter(o, e);
  }

 private:
  TFortschrittSeite* seite_;
};

}  // namespace

TFortschrittSeite* FortschrittEinbauen(TformStatistik& statistik, TDatenbank& db) {
  auto* seite = new TFortschrittSeite(db);
  seite->SetSpielerQuelle([&statistik] { return statistik.SpielerNr(); });
  statistik.installEventFilter(new Veraltet(seite, seite));
  // Its lists and chart need more height than a small screen leaves: the page scrolls.
  auto* rollen = new QScrollArea;
  rollen->setObjectName("fortschrittRollen");
  rollen->setFrameShape(QFrame::NoFrame);
  rollen->setWidgetResizable(true);
  rollen->setFocusPolicy(Qt::NoFocus);
  rollen->setWidget(seite);
  statistik.AddSeite(rollen, "Fortschritt je Laut");

  auto* exportieren = new QPushButton("Exportieren...");
  exportieren->setObjectName("btnExportieren");
  exportieren->setToolTip(QString::fromUtf8("Die Züge als CSV-Tabelle oder den Fortschrittsbericht als PDF speichern"));
  auto* drucken = new QPushButton("Bericht drucken...");
  drucken->setObjectName("btnBerichtDrucken");
  drucken->setToolTip(QString::fromUtf8("Den Fortschrittsbericht auf einer Seite drucken"));
  for (QPushButton* b : {exportieren, drucken}) b->setAutoDefault(false);
  statistik.ButtonLeiste()->insertWidget(0, exportieren);
  statistik.ButtonLeiste()->insertWidget(1, drucken);
  QObject::connect(exportieren, &QPushButton::clicked, seite, [seite] { seite->Exportieren(); });
  QObject::connect(drucken, &QPushButton::clicked, seite, [seite] { seite->Drucken(); });
  return seite;
}

TSicherungsLeiste* SicherungEinbauen(TformSpielerverwaltung& verwaltung, TDatenbank& db, const std::string& dbPfad,
                                     TSpiel* spiel) {
  auto* leiste = new TSicherungsLeiste(db, dbPfad);
  // A restore killed during its dated copy left its temporary file in the data folder.
  SicherungsResteEntfernen(QFileInfo(QString::fromStdString(dbPfad)).absolutePath().toStdString());
  // Without a game there is nothing to abort, and no callback is set.
  if (spiel) leiste->SetVorDemLaden([spiel] { return LaufendesSpielAbbrechen(*spiel); });
  verwaltung.ButtonLeiste()->insertWidget(0, leiste);
  // Loading a backup can change the players, so the list is read again.
  QObject::connect(leiste, &TSicherungsLeiste::geladen, &verwaltung, [&verwaltung] { verwaltung.RefreshList(); });
  return leiste;
}

}  // namespace wimmelo
