/*
 * Records a page as a picture and replays that recording twice, fitted into a grey preview image
 * and stretched onto the printer page. The page size comes from the printer DruckerBereit settles
 * on, or from the fallback size without one; RenderPage records, StretchMetafile scales,
 * paintEvent shows the finished image. pageChanged_ and printing_ make UpdatePreview record anew,
 * while a mere resize replays the old recording. Print records at the stored page size, so
 * SetPageFromPrinter has to run after a change of printer for the page to match its area.
 */
#include "printing/Inlay.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <cstdlib>

namespace wimmelo {

int Nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

// Scales the longer side to the area first and falls back to the other side when that overflows.
// 297 × 210 in 400 × 300: width 400 gives height 283, which fits, so the result is 400 × 283 at
// (0, 8).
QRect InlayFit(int bw, int bh, int W, int H) {
  int pw = W, ph = H;
  if (pw != 0 && ph != 0) {
    if (pw < ph) {
      int ph2 = bh, pw2 = Nearest(static_cast<double>(bh) / ph * pw);
      if (bw < pw2) {
        pw2 = bw;
        ph2 = Nearest(static_cast<double>(bw) / pw * ph);
      }
      pw = pw2;
      ph = ph2;
    }
    // Tests the sides as already fitted: an upright page that rounding made square comes through
    // here once more, with ratio 1.
    if (ph <= pw) {
      int pw2 = bw, ph2 = Nearest(static_cast<double>(bw) / pw * ph);
      if (bh < ph2) {
        ph2 = bh;
        pw2 = Nearest(static_cast<double>(bh) / ph * pw);
      }
      pw = pw2;
      ph = ph2;
    }
  }
  const int x0 = pw < bw ? Nearest((bw - pw) / 2.0) : 0;
  const int y0 = ph < bh ? Nearest((bh - ph) / 2.0) : 0;
  return QRect(x0, y0, pw, ph);
}

// Starts with one default page of 100 × 100 mm, which is what the preview shows until
// SetPageFromPrinter runs.
TInlay::TInlay(QWidget* parent) : QWidget(parent), pages_(1) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Druckvorschau"));
  setAccessibleDescription(QStringLiteral("Vorschau der Seite, die gedruckt wird"));
  horzBar_ = new QScrollBar(Qt::Horizontal, this);
  vertBar_ = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {horzBar_, vertBar_}) {
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setRange(0, 0);  // the page always fits: nothing to scroll
    bar->setEnabled(false);
  }
  horzBar_->setAccessibleName(QStringLiteral("Waagerechte Bildlaufleiste"));
  vertBar_->setAccessibleName(QStringLiteral("Senkrechte Bildlaufleiste"));
  resize(105, 105);
}

TInlay::~TInlay() = default;

bool TInlay::HasPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool TInlay::DruckerBereit() {
  // A chosen PDF file counts even with no printer installed, and it returns before the margin
  // setup below, so its margins stay as they are.
  const bool pdfDatei = printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty();
  if (pdfDatei) return true;
  const QStringList namen = QPrinterInfo::availablePrinterNames();
  if (namen.isEmpty()) return false;
  // A QPrinter made while no printer was known writes PDF; once there is one,
  // it takes the default printer as the platform would.
  if (printer_.outputFormat() != QPrinter::NativeFormat || !namen.contains(printer_.printerName())) {
    const QString standard = QPrinterInfo::defaultPrinterName();
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setPrinterName(namen.contains(standard) ? standard : namen.first());
  }
  // Runs once per printer name, so margins changed later for the same printer are kept.
  if (printer_.printerName() != eingerichtet_) {
    // The printable area is the device's: Qt's default margins would shrink it.
    printer_.setPageMargins(printer_.pageLayout().minimumMargins(), printer_.pageLayout().units());
    eingerichtet_ = printer_.printerName();
  }
  return true;
}

void TInlay::SetPageFromPrinter(int32_t page) {
  if (page >= 1 && page <= PageCount()) {
    TInlayPage& p = pages_[page - 1];
    if (DruckerBereit()) {
      p.Width = printer_.widthMM();
      p.Height = printer_.heightMM();
      const QRectF papier = printer_.pageLayout().fullRect(QPageLayout::Millimeter);
      p.PhysWidth = Nearest(papier.width());
      p.PhysHeight = Nearest(papier.height());
    } else {
      // No printer yet: the page the window recommends (A4 landscape unless set
      // otherwise), so that the preview shows what a printer will print.
      p.Width = ohneBreite_;
      p.Height = ohneHoehe_;
      p.PhysWidth = ohneBreite_;
      p.PhysHeight = ohneHoehe_;
    }
  }
  // Must be set before UpdatePreview, which would otherwise replay the recording made for the old
  // size.
  pageChanged_ = true;
  UpdatePreview();
  repaint();
}

void TInlay::RenderPage(int32_t page) {
  pageChanged_ = false;
  const TInlayPage& p = pages_.at(page - 1);
  const int W = p.Width, H = p.Height;
  metafile_ = QPicture();
  metaWidth_ = W;
  metaHeight_ = H;
  // 100 units make a millimetre and the page lies below y = 0: 297 × 210 mm covers x from 0 to
  // 29700 and y from -21000 to 0.
  metafile_.setBoundingRect(QRect(0, -H * 100, W * 100, H * 100));
  QPainter canvas(&metafile_);
  canvas.setPen(Qt::white);
  canvas.setBrush(Qt::white);
  canvas.drawRect(QRect(0, -H * 100, W * 100, H * 100));
  if (OnPrinterDraw) OnPrinterDraw(this, page, W, H, canvas, printing_);
  canvas.end();
}

void TInlay::StretchMetafile(QPainter& p, const QRect& ziel) const {
  // Nothing recorded yet or an empty target: the scale factors below would divide by zero or
  // collapse.
  if (metaWidth_ <= 0 || metaHeight_ <= 0 || ziel.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipRect(ziel, Qt::IntersectClip);
  p.translate(ziel.left(), ziel.top());
  // The negative y factor turns the upward axis round: for a target 283 high, y = -21000 lands on
  // -21000 × -283 / 21000 = 283, the bottom edge.
  p.scale(static_cast<double>(ziel.width()) / (metaWidth_ * 100.0),
          -static_cast<double>(ziel.height()) / (metaHeight_ * 100.0));
  // A QPicture replays itself scaled by the device's resolution over its own;
  // the stretch above already maps the page onto device pixels.
  if (QPaintDevice* geraet = p.device())
    p.scale(static_cast<double>(metafile_.logicalDpiX()) / geraet->logicalDpiX(),
            static_cast<double>(metafile_.logicalDpiY()) / geraet->logicalDpiY());
  p.drawPicture(0, 0, metafile_);
  p.restore();
}

void TInlay::UpdatePreview() {
  // 20 pixels go to the frame and the scroll bars, so a side of 105 leaves 85. abs keeps the size
  // from going negative in a tiny widget; at exactly 20 the image is null, hence the check before
  // painting.
  const int bw = std::abs(width() - 20), bh = std::abs(height() - 20);
  preview_ = QImage(bw, bh, QImage::Format_RGB32);
  horzBar_->setGeometry(2, bh + 2, bw - 1, 16);
  vertBar_->setGeometry(bw + 2, 2, 16, bh - 1);
  preview_.fill(QColor(128, 128, 128));
  // A print always records anew, because the owner is told realPrint and may draw differently for
  // it.
  if (pageChanged_ || printing_) RenderPage(currentPage_);
  horzBar_->setEnabled(false);
  vertBar_->setEnabled(false);
  const TInlayPage& p = pages_.at(currentPage_ - 1);
  pageRect_ = InlayFit(bw, bh, p.Width, p.Height);
  if (!preview_.isNull()) {
    QPainter painter(&preview_);
    StretchMetafile(painter, pageRect_);
  }
}

void TInlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Opaque painting: what no part below covers shows the window's face.
  p.fillRect(rect(), palette().window());
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, width() - 1, height() - 1);
  const int bw = std::abs(width() - 20), bh = std::abs(height() - 20);
  QStyleOptionButton ecke;
  ecke.initFrom(this);
  ecke.rect = QRect(bw, bh, width() - bw, height() - bh);
  ecke.state &= ~QStyle::State_HasFocus;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &ecke, &p, this);
  if (width() != lastWidth_ || height() != lastHeight_) UpdatePreview();
  p.drawImage(1, 1, preview_);
  lastWidth_ = width();
  lastHeight_ = height();
}

bool TInlay::Print(int32_t page) {
  if (page < 1 || page > PageCount()) return false;
  currentPage_ = page;
  printing_ = true;
  UpdatePreview();
  repaint();
  // Only the flag is reset: the recording made for printing stays in metafile_ and is what goes
  // onto the paper below.
  printing_ = false;
  if (!DruckerBereit()) return false;
  printer_.setDocName(QStringLiteral("TInlay druckt Seite %1").arg(page));
  QPainter p;
  if (!p.begin(&printer_)) return false;
  // The painter's origin is the printable area's corner: the page is placed there,
  // scaled to fit it, and moved by the user shift.
  const int dx = Nearest(offsetX_ * static_cast<double>(printer_.logicalDpiX()) / 2540.0);
  const int dy = Nearest(offsetY_ * static_cast<double>(printer_.logicalDpiY()) / 2540.0);
  const QRect ziel = InlayFit(printer_.width(), printer_.height(), metaWidth_, metaHeight_).translated(-dx, -dy);
  StretchMetafile(p, ziel);
  return p.end();
}

}  // namespace wimmelo
