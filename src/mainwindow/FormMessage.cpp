#include "mainwindow/FormMessage.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "Assets.h"

namespace wimmelo {
namespace {

constexpr int kBreite = 600;
constexpr int kHoehe = 285;

}  // namespace

TformMessage::TformMessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      image1_(QStringLiteral("message_hintergrund")),
      image2_(QStringLiteral("message_maske")) {
  setObjectName("formMessage");
  setWindowTitle("Information");
  setFixedSize(kBreite, kHoehe);
  setModal(true);
  setAttribute(Qt::WA_OpaquePaintEvent);

  label1_ = new QLabel(this);
  label1_->setObjectName("Label1");
  label1_->setGeometry(24, 16, 401, 201);
  QFont f = font();
  f.setPixelSize(13);
  f.setBold(true);
  label1_->setFont(f);
  label1_->setWordWrap(true);
  label1_->setTextFormat(Qt::PlainText);
  label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label1_->setAttribute(Qt::WA_TranslucentBackground);
  label1_->setStyleSheet("color: #2b2118; background: transparent;");
}

QRegion TformMessage::RegionAusMaske(const QImage& maske) {
  const QImage m = maske.convertToFormat(QImage::Format_RGB32);
  std::vector<QRect> rechtecke;
  for (int y = 0; y < m.height(); ++y) {
    const auto* zeile = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    int x = 0;
    while (x < m.width()) {
      while (x < m.width() && (zeile[x] & 0xFFFFFF) == 0xFFFFFF) ++x;
      const int start = x;
      while (x < m.width() && (zeile[x] & 0xFFFFFF) != 0xFFFFFF) ++x;
      if (x > start) rechtecke.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  // The runs are already banded (row by row, left to right), as setRects expects.
  if (!rechtecke.empty()) region.setRects(rechtecke.data(), static_cast<int>(rechtecke.size()));
  return region;
}

void TformMessage::Vorbereiten(const QString& text, const QStringList& captions, QWidget* owner) {
  ergebnis_ = -1;
  for (QPushButton* b : buttons_) delete b;
  buttons_.clear();

  int x = 24;
  for (int i = 0; i < captions.size(); ++i) {
    auto* b = new QPushButton(captions[i], this);
    b->setObjectName(QString("Button%1").arg(i));
    QFont f = font();
    f.setPointSize(12);
    f.setBold(true);
    b->setFont(f);
    const int breite = QFontMetrics(f).horizontalAdvance(captions[i]) + 50;
    b->setGeometry(x, 200, breite, 30);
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
  if (left + width() > bildschirm.right() + 1) left = bildschirm.right() + 1 - width();
  if (top + height() > bildschirm.bottom() + 1) top = bildschirm.bottom() + 1 - height();
  if (left < bildschirm.left()) left = bildschirm.left();
  if (top < bildschirm.top()) top = bildschirm.top();
  move(left, top);

  QString t = text;
  t.replace("\r\n", "\n");
  label1_->setText(t);
  setAccessibleName(t.section('\n', 0, 0));
  if (!buttons_.empty()) buttons_.front()->setFocus();
}

int TformMessage::ShowDialog(const QString& text, const QStringList& captions, QWidget* owner) {
  Vorbereiten(text, captions, owner);
  exec();
  return ergebnis_;
}

void TformMessage::ButtonClick() {
  if (auto* b = qobject_cast<QPushButton*>(sender())) ergebnis_ = b->property("tag").toInt();
  accept();
}

void TformMessage::showEvent(QShowEvent* event) {
  if (!image2_.Bild().isNull()) setMask(RegionAusMaske(image2_.Bild()));
  QDialog::showEvent(event);
}

void TformMessage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (image1_.Bild().isNull()) p.fillRect(rect(), QColor(255, 246, 214));
  else p.drawImage(0, 0, image1_.Bild());
}

}  // namespace wimmelo
