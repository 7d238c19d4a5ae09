/*
 * Turns the stored moves of a finished game into an evaluation and shows it as text lines above a
 * scrolling grid of picture tiles. The constructor builds the widgets once and leaves the optional
 * lines hidden; Fuellen then sets texts, visibility, tiles and window size anew on each call.
 * Execute and Anzeigen both fill first and differ only in whether they block. The player's name
 * and the words arrive in code page 1252 and are converted to UTF-8 before they reach a widget.
 */
#include "mainwindow/FormErgebnis.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/Cp1252.h"
#include "common/Schrift.h"
#include "controls/Bildschirmmitte.h"
#include "game/Spiel.h"
#include "store/Verwechslung.h"

namespace wimmelo {

namespace {

// Edge of the square picture in pixels. A tile adds 24 to the width and 28 to the height for the
// word, so it measures 120 × 124.
constexpr int kBild = 96;
constexpr int kSpalten = 5;

// The picture of a term from the game's pool, white where there is none.
QImage BildVon(TSpiel& spiel, int32_t begriffNr) {
  // A new QImage has undefined pixels. This white is also the result when no card carries the
  // number or none of its cards yields a picture.
  QImage bild(kBild, kBild, QImage::Format_RGB32);
  bild.fill(Qt::white);
  const std::vector<TKarte>& karten = spiel.Pool().Eintraege();
  for (size_t i = 0; i < karten.size(); ++i) {
    if (karten[i].BegriffNr != begriffNr) continue;
    // Pictures are loaded on demand. The test is repeated afterwards because loading may leave the
    // card without one; the search then goes on to a further card of the same term.
    if (!karten[i].Bild) spiel.LoadKartenBild(static_cast<int32_t>(i));
    if (karten[i].Bild) {
      karten[i].Bild->PaintSVG_to_bitmap(kBild, kBild, bild);
      break;
    }
  }
  return bild;
}

// "Partner geklickt: 2 von 5 Runden (Hase statt Sonne, Kanne statt Tanne)" of the
// moves of a minimal-pair game; "" for a game without one.
QString VerwechslungsText(const aosz& zuege, const std::map<int32_t, int32_t>& partner) {
  // Moves whose term has no partner count in neither number, so the total can be smaller than the
  // rounds of the whole game.
  int runden = 0, geklickt = 0;
  QStringList paare;
  for (const TSpielZug& z : zuege) {
    if (partner.find(z.Nr) == partner.end()) continue;
    ++runden;
    if (!PartnerGeklickt(z, partner)) continue;
    ++geklickt;
    // The store's SollText is the card clicked, IstText the target.
    const QString paar = QString::fromStdString(Cp1252ToUtf8(z.SollText) + " statt " + Cp1252ToUtf8(z.IstText));
    // A pair is named once but counted each time: the same mix-up in two of three rounds gives "2
    // von 3 Runden" with a single pair in the brackets.
    if (!paare.contains(paar)) paare << paar;
  }
  // Also reached when partners exist but none of their terms was played. Fuellen hides the line on
  // an empty text.
  if (runden == 0) return QString();
  QString text = QString("Partner geklickt: %1 von %2 %3").arg(geklickt).arg(runden).arg(runden == 1 ? "Runde" : "Runden");
  if (!paare.isEmpty()) text += " (" + paare.join(", ") + ")";
  return text;
}

// Plain text keeps a name or word containing markup characters literal. The label belongs to
// `eltern`, so nobody here deletes it.
QLabel* Zeile(QWidget* eltern, int pixel, bool fett) {
  auto* l = new QLabel(eltern);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setFont(Schrift(pixel, fett));
  return l;
}

}  // namespace

TformErgebnis::TformErgebnis(QWidget* parent) : QDialog(parent) {
  setObjectName("formErgebnis");
  setWindowTitle("Ergebnis");
  setAccessibleName("Ergebnis");
  setMinimumWidth(520);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  titel_ = Zeile(this, 18, true);
  runden_ = Zeile(this, 28, true);
  zeit_ = Zeile(this, 16, false);
  aussprache_ = Zeile(this, 16, false);
  aussprache_->hide();
  verwechslungen_ = Zeile(this, 16, false);
  verwechslungen_->setObjectName("verwechslungen");
  verwechslungen_->hide();
  verpasstTitel_ = Zeile(this, 16, true);
  verpasstTitel_->setText("Nicht gefunden:");
  verpasst_ = new QWidget(this);
  verpasst_->setAccessibleName("Nicht gefundene Wörter");
  // The grid belongs to verpasst_. Fuellen fetches it back through layout() with a static_cast, so
  // it must stay a QGridLayout.
  new QGridLayout(verpasst_);
  // Twenty missed words are more than a small screen's height: the tiles scroll.
  verpasstRollen_ = new QScrollArea(this);
  verpasstRollen_->setObjectName("verpasstRollen");
  verpasstRollen_->setFrameShape(QFrame::NoFrame);
  verpasstRollen_->setFocusPolicy(Qt::NoFocus);
  verpasstRollen_->setWidgetResizable(true);
  // Without a horizontal bar a grid wider than the view would be cut off; Fuellen therefore sets a
  // minimum width from the grid.
  verpasstRollen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verpasstRollen_->setWidget(verpasst_);
  weiter_ = new QPushButton("&Weiter", this);
  weiter_->setAccessibleName("Weiter");
  weiter_->setDefault(true);
  weiter_->setAutoDefault(true);
  connect(weiter_, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(titel_);
  layout->addWidget(runden_);
  layout->addWidget(zeit_);
  layout->addWidget(aussprache_);
  layout->addWidget(verwechslungen_);
  layout->addSpacing(8);
  layout->addWidget(verpasstTitel_);
  layout->addWidget(verpasstRollen_, 1);
  auto* knoepfe = new QHBoxLayout();
  knoepfe->addStretch(1);
  knoepfe->addWidget(weiter_);
  layout->addLayout(knoepfe);
}

// Can be called repeatedly, since everything shown is replaced. The game's SpieleNr must still be
// that of the game that ended.
void TformErgebnis::Fuellen(TSpiel& spiel) {
  aosz zuege;
  spiel.Datenbank().GetSpielzuege(spiel.SpieleNr(), zuege);
  ergebnis_ = ErgebnisAusZuegen(zuege);
  titel_->setText(QString::fromStdString("Das Spiel von " + Cp1252ToUtf8(spiel.Konfiguration().Spielername) +
                                         " ist zu Ende."));
  runden_->setText(QString::fromStdString(RundenText(ergebnis_)));
  zeit_->setText(QString::fromStdString(ZeitText(ergebnis_)));
  zeit_->setVisible(ergebnis_.Runden > 0);
  // Without rating the text stays empty, and the empty text is what hides the line.
  const std::string gesprochen =
      spiel.Konfiguration().AusspracheBewerten ? AusspracheText(spiel.Optionen().Bewertungen) : std::string();
  aussprache_->setText(QString::fromStdString(gesprochen));
  aussprache_->setVisible(!gesprochen.empty());
  const QString verwechselt = VerwechslungsText(zuege, LeseSpielPartner(spiel.Datenbank(), spiel.SpieleNr()));
  verwechslungen_->setText(verwechselt);
  verwechslungen_->setVisible(!verwechselt.isEmpty());

  // Deleting a label also takes it out of the grid, so the new tiles can start again at the first
  // cell.
  for (QLabel* k : kacheln_) delete k;
  kacheln_.clear();
  auto* raster = static_cast<QGridLayout*>(verpasst_->layout());
  for (const TVerpassterBegriff& v : ergebnis_.Verpasst) {
    const QString wort = QString::fromStdString(Cp1252ToUtf8(v.Text));
    auto* k = new QLabel(verpasst_);
    k->setTextFormat(Qt::PlainText);
    k->setAlignment(Qt::AlignCenter);
    k->setFont(Schrift(13, true));
    // Picture above, word below: one tile, named after the word for screen readers.
    QImage kachel(kBild + 24, kBild + 28, QImage::Format_RGB32);
    kachel.fill(palette().color(QPalette::Window));
    {
      // The painter's block ends before the image is converted, so that painting is finished by
      // then.
      QPainter p(&kachel);
      p.drawImage(12, 0, BildVon(spiel, v.BegriffNr));
      p.setFont(k->font());
      // The count appears from the second miss on, as in "Hase (2×)"; the escaped bytes are the
      // UTF-8 form of the multiplication sign.
      const QString unten = v.Mal > 1 ? wort + " (" + QString::number(v.Mal) + "\xC3\x97)" : wort;
      p.drawText(QRect(0, kBild + 2, kachel.width(), 24), Qt::AlignCenter,
                 p.fontMetrics().elidedText(unten, Qt::ElideMiddle, kachel.width()));
    }
    k->setPixmap(QPixmap::fromImage(kachel));
    k->setAccessibleName(wort);
    const int n = static_cast<int>(kacheln_.size());
    // Fills row by row: the eighth tile has n = 7 and lands in row 1, column 2.
    raster->addWidget(k, n / kSpalten, n % kSpalten);
    k->show();  // counted by the layout before the window shows
    kacheln_.push_back(k);
  }
  verpasstTitel_->setVisible(!ergebnis_.Verpasst.empty());
  verpasstRollen_->setVisible(!ergebnis_.Verpasst.empty());
  // At least one row of tiles in sight; all of them where the screen has room.
  raster->invalidate();
  raster->activate();
  const int alle = raster->sizeHint().height();
  // One row is a tile's 124 pixels plus 12 for the grid's margins, 136 in all; a grid that needs
  // less gets only its own height.
  verpasstRollen_->setMinimumHeight(std::min(alle, kBild + 28 + 12));
  verpasstRollen_->setMinimumWidth(raster->sizeHint().width() +
                                   verpasstRollen_->verticalScrollBar()->sizeHint().width());
  layout()->invalidate();
  layout()->activate();
  adjustSize();
  resize(std::max(width(), layout()->minimumSize().width()), height());
  // Grows the window by the part of the grid still out of sight: with 270 needed and 136 given, by
  // 134 pixels.
  if (!ergebnis_.Verpasst.empty()) resize(width(), height() + std::max(0, alle - verpasstRollen_->height()));
  Zentrieren(this);
  weiter_->setFocus();
}

void TformErgebnis::Anzeigen(TSpiel& spiel) {
  Fuellen(spiel);
  show();
}

// Returns once the dialog is closed; "Weiter" and Escape are not told apart.
void TformErgebnis::Execute(TSpiel& spiel) {
  Fuellen(spiel);
  exec();
}

}  // namespace wimmelo
