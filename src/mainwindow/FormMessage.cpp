/*
 * Shows a modal message in a borderless window shaped by a mask image and reports which button
 * closed it. ShowDialog has Vorbereiten reset the result, rebuild the buttons, place the window
 * and fit the text, then runs the modal loop; a click stores the button's index and ends that
 * loop. The label splits its work: Einpassen computes lines, positions and font once, and
 * paintEvent only draws what was stored. A change of text, font or size therefore shows only after
 * Einpassen has run again.
 */
#include "mainwindow/FormMessage.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

#include "Assets.h"
#include "common/Schrift.h"

namespace wimmelo {
namespace {

constexpr int kBreite = 600;
constexpr int kHoehe = 285;
constexpr int kLinks = 24;
constexpr int kButtonOben = 200;
// The text ends a little above the buttons.
constexpr QRect kTextFeld(kLinks, 16, 401, kButtonOben - 6 - 16);
// The bubble's inner right edge at the height of the buttons.
constexpr int kButtonsRechts = 444;
constexpr int kButtonRand = 50;
constexpr int kMindestRand = 16;
constexpr int kButtonPunkte = 12;
constexpr int kMindestPunkte = 7;

}  // namespace

// Tries one pixel size after another, starting each time from grund_ rather than from the last
// fitted font, so a long message doesn't leave the next one small. The first size at which every
// paragraph fits wins; at kMindestPixel the loop ends whether the text fits or not.
void TNachrichtLabel::Einpassen() {
  const QStringList absaetze = text().split(QLatin1Char('\n'));
  const int breite = std::max(1, width());
  const int hoehe = height();
  // pixelSize() is -1 for a font set in points, so QFontInfo supplies the resolved size.
  int pixel = grund_.pixelSize() > 0 ? grund_.pixelSize() : QFontInfo(grund_).pixelSize();
  pixel = std::max(pixel, kMindestPixel);
  for (;; --pixel) {
    QFont f = grund_;
    f.setPixelSize(pixel);
    const bool boden = pixel <= kMindestPixel;
    std::vector<Zeile> zeilen;
    QRectF rahmen;
    qreal y = 0;
    bool passt = true;
    const QFontMetricsF fm(f);
    for (const QString& absatz : absaetze) {
      QTextLayout satz(absatz, f);
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      satz.setTextOption(option);
      satz.beginLayout();
      for (QTextLine z = satz.createLine(); z.isValid(); z = satz.createLine()) {
        z.setLineWidth(breite);
        if (y + z.height() > hoehe) {
          passt = false;
          break;
        }
        // drawText with a point places the baseline there, hence the ascent on top of the line's
        // upper edge.
        zeilen.push_back({absatz.mid(z.textStart(), z.textLength()), QPointF(0, y + z.ascent())});
        rahmen |= QRectF(0, y, std::min<qreal>(z.naturalTextWidth(), breite), z.height());
        y += z.height();
      }
      satz.endLayout();
      if (!passt) break;
    }
    // Above the floor size the partial layout is dropped and the next smaller size starts afresh.
    if (!passt && !boden) continue;
    gekuerzt_ = !passt;
    // When not even one line fits, zeilen is empty: nothing is drawn, yet gekuerzt_ is true.
    if (gekuerzt_ && !zeilen.empty()) {
      // Say that something follows rather than let it run under the buttons.
      QString letzte = zeilen.back().text;
      const QString ende = QStringLiteral("\u2026");
      while (!letzte.isEmpty() && fm.horizontalAdvance(letzte + ende) > breite) letzte.chop(1);
      zeilen.back().text = letzte + ende;
    }
    satz_ = f;
    pixel_ = pixel;
    zeilen_ = std::move(zeilen);
    textRect_ = rahmen.toAlignedRect() & rect();
    break;
  }
  setFont(satz_);
  update();
}

void TNachrichtLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(satz_);
  p.setPen(palette().color(QPalette::WindowText));
  for (const Zeile& z : zeilen_) p.drawText(z.grundlinie, z.text);
}

TformMessage::TformMessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      image1_(QStringLiteral("message_hintergrund")),
      image2_(QStringLiteral("message_maske")) {
  setObjectName("formMessage");
  setWindowTitle("Information");
  setFixedSize(kBreite, kHoehe);
  setModal(true);
  // Qt doesn't clear the background before painting, so paintEvent has to cover the whole window
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);

  label1_ = new TNachrichtLabel(this);
  label1_->setObjectName("Label1");
  label1_->setGeometry(kTextFeld);
  label1_->setWordWrap(true);
  label1_->setTextFormat(Qt::PlainText);
  label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label1_->setAttribute(Qt::WA_TranslucentBackground);
  QPalette farben = label1_->palette();
  farben.setColor(QPalette::WindowText, QColor(0x2b, 0x21, 0x18));
  label1_->setPalette(farben);
  // Comes last because it lays out the label, which must already exist and have its geometry.
  SetSchrift(Schrift(13, true));
}

// Refits the message at once, but existing buttons keep their font until Vorbereiten builds new
// ones.
void TformMessage::SetSchrift(const QFont& f) {
  schrift_ = f;
  label1_->SetGrundschrift(f);
  label1_->Einpassen();
}

QRegion TformMessage::RegionAusMaske(const QImage& maske) {
  // RGB32 gives one QRgb per pixel whatever the source format; the comparisons below mask out the
  // top byte.
  const QImage m = maske.convertToFormat(QImage::Format_RGB32);
  std::vector<QRect> rechtecke;
  for (int y = 0; y < m.height(); ++y) {
    const auto* zeile = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    int x = 0;
    while (x < m.width()) {
      while (x < m.width() && (zeile[x] & 0xFFFFFF) == 0xFFFFFF) ++x;
      const int start = x;
      while (x < m.width() && (zeile[x] & 0xFFFFFF) != 0xFFFFFF) ++x;
      // A row of white, white, black, black, white gives the rectangle at x 2, width 2. A run
      // reaching the right edge is closed by the width check.
      if (x > start) rechtecke.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  // The runs are already banded (row by row, left to right), as setRects expects.
  if (!rechtecke.empty()) region.setRects(rechtecke.data(), static_cast<int>(rechtecke.size()));
  return region;
}

void TformMessage::Vorbereiten(const QString& text, const QStringList& captions, QWidget* owner) {
  // Reset for each message, so closing without a click yields -1 and not the previous answer.
  ergebnis_ = -1;
  for (QPushButton* b : buttons_) delete b;
  buttons_.clear();

  // Each button is as wide as its caption and a margin; a row too wide for the bubble
  // first gets narrower margins, then a smaller face, so that no button is cut.
  QFont f = schrift_;
  f.setPointSize(kButtonPunkte);
  f.setBold(true);
  int rand = kButtonRand;
  // Right edge of the whole row at the current font and margin. Three captions 100 wide reach 24 +
  // 3 * 155 - 5 = 484, beyond 444; narrowing the margin to 36 brings them to 442.
  const auto reihe = [&] {
    const QFontMetrics fm(f);
    int x = kLinks;
    for (const QString& c : captions) x += fm.horizontalAdvance(c) + rand + 5;
    return x - 5;
  };
  while (reihe() > kButtonsRechts && rand > kMindestRand) rand -= 2;
  while (reihe() > kButtonsRechts && f.pointSize() > kMindestPunkte) f.setPointSize(f.pointSize() - 1);

  int x = kLinks;
  for (int i = 0; i < captions.size(); ++i) {
    auto* b = new QPushButton(captions[i], this);
    b->setObjectName(QString("Button%1").arg(i));
    b->setFont(f);
    const int breite = QFontMetrics(f).horizontalAdvance(captions[i]) + rand;
    b->setGeometry(x, kButtonOben, breite, 30);
    // The index travels with the button as a property, and ButtonClick reads it back as the
    // result.
    b->setProperty("tag", i);
    b->setAutoDefault(i == 0);
    b->setDefault(i == 0);
    b->setStyleSheet(
        "QPushButton { color: #ffffff; background: #e8732c; border: 2px solid #a84a12; border-radius: 14px; }"
        "QPushButton:hover { background: #f08a46; }"
        "QPushButton:focus { border: 3px solid #1f4e9c; }"
        "QPushButton:pressed { background: #c85d1c; }");
    connect(b, &QPushButton::clicked, this, &TformMessage::ButtonClick);
    b->show();
    buttons_.push_back(b);
    x += b->width() + 5;
  }
  // Tab runs along the buttons in caption order.
  for (size_t i = 1; i < buttons_.size(); ++i) setTabOrder(buttons_[i - 1], buttons_[i]);

  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect bildschirm = screen ? screen->geometry() : QRect(0, 0, kBreite, kHoehe);
  int left, top;
  if (owner) {
    const QRect o = owner->frameGeometry();
    left = o.left() + owner->width() / 2 - width() / 2;
    top = o.top() + owner->height() / 2 - height() / 2;
  } else {
    left = bildschirm.left() + bildschirm.width() / 2 - width() / 2;
    top = bildschirm.top() + bildschirm.height() / 2 - height() / 2;
  }
  // right() is left + width - 1, hence the + 1: on a screen from 0 to 1919 the window's left edge
  // is at most 1320. Left and top are checked last, so on a screen smaller than the window the
  // upper left corner stays visible.
  if (left + width() > bildschirm.right() + 1) left = bildschirm.right() + 1 - width();
  if (top + height() > bildschirm.bottom() + 1) top = bildschirm.bottom() + 1 - height();
  if (left < bildschirm.left()) left = bildschirm.left();
  if (top < bildschirm.top()) top = bildschirm.top();
  move(left, top);

  QString t = text;
  // Einpassen splits at "\n" alone, so a "\r" would otherwise remain at the end of each paragraph.
  t.replace("\r\n", "\n");
  label1_->setText(t);
  label1_->Einpassen();
  setAccessibleName(t.section('\n', 0, 0));
  if (!buttons_.empty()) buttons_.front()->setFocus();
}

int TformMessage::ShowDialog(const QString& text, const QStringList& captions, QWidget* owner) {
  Vorbereiten(text, captions, owner);
  exec();
  return ergebnis_;
}

void TformMessage::ButtonClick() {
  // The result is stored before accept() ends the modal loop, since ShowDialog returns it right
  // afterwards.
  if (auto* b = qobject_cast<QPushButton*>(sender())) ergebnis_ = b->property("tag").toInt();
  accept();
}

void TformMessage::showEvent(QShowEvent* event) {
  // Without a mask picture the window stays a plain rectangle.
  if (!image2_.Bild().isNull()) setMask(RegionAusMaske(image2_.Bild()));
  QDialog::showEvent(event);
}

void TformMessage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (image1_.Bild().isNull()) p.fillRect(rect(), QColor(255, 246, 214));
  else p.drawImage(0, 0, image1_.Bild());
}

}  // namespace wimmelo
