#pragma once
// A print-preview control: one page the size of the printer's printable area,
// drawn by its owner through OnPrinterDraw onto a recorded page (QPicture) in
// tenths of a millimetre with y growing upwards, shown fitted over grey between
// two disabled scroll bars, and printed by stretching the same recording over
// the printer page.
#include <QImage>
#include <QPicture>
#include <QPrinter>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QScrollBar;

namespace wimmelo {

struct TInlayPage {
  int32_t Width = 100;   // printable width, mm
  int32_t Height = 100;  // printable height, mm
  int32_t PhysWidth = 0;   // paper width, mm (recorded only)
  int32_t PhysHeight = 0;  // paper height, mm (recorded only)
  QString Name = QStringLiteral("Neue Seite");
};

// Draws one page: (Sender, page from 1, Width and Height in mm, the page canvas,
// realPrint: true when drawn for printing, false for the preview). The page
// runs from x = 0 to Width × 100 and from y = 0 down to -Height × 100.
using tPrinterDraw = std::function<void(QObject* Sender, int32_t page, int32_t Width, int32_t Height,
                                        QPainter& Canvas, bool realPrint)>;

// The page of W × H mm fitted into a bw × bh preview, shape kept, centred in
// the other direction; the page unscaled when either side is 0.
QRect InlayFit(int bw, int bh, int W, int H);

// Nearest integer, halves to the even neighbour.
int Nearest(double x);

class TInlay : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxPages = 100;

  explicit TInlay(QWidget* parent = nullptr);
  ~TInlay() override;

  // Print shift to the left / upwards, in hundredths of a millimetre.
  uint32_t OffsetX() const { return offsetX_; }
  uint32_t OffsetY() const { return offsetY_; }
  void SetOffsetX(uint32_t v) { offsetX_ = v; }
  void SetOffsetY(uint32_t v) { offsetY_ = v; }
  tPrinterDraw OnPrinterDraw;

  // The page without a printer: A4 landscape, in mm.
  static constexpr int32_t kOhneDruckerBreite = 297;
  static constexpr int32_t kOhneDruckerHoehe = 210;
  // Another page for the case without a printer (mm), for a window whose pages are upright.
  void SetOhneDrucker(int32_t breite, int32_t hoehe) {
    ohneBreite_ = breite;
    ohneHoehe_ = hoehe;
  }

  // For 1 ≤ page ≤ PageCount: the page takes the current printer's printable
  // and paper size (without a printer A4 landscape). Then,
  // whatever the number, the page is drawn again and repainted.
  void SetPageFromPrinter(int32_t page);
  // Draws the page for printing and prints it as one job titled
  // "TInlay druckt Seite <page>": fitted into the printer's printable area, from
  // its top left corner, moved by the user shift. False when the page does not
  // exist, there is no printer, or the printer could not start or finish the job.
  bool Print(int32_t page);
  // At least one printer is installed.
  static bool HasPrinter();

  // The current printer; the printer dialog works on it.
  QPrinter& Printer() { return printer_; }
  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }
  int32_t CurrentPage() const { return currentPage_; }
  const TInlayPage& Page(int32_t page) const { return pages_.at(page - 1); }
  const QImage& Preview() const { return preview_; }
  // Where the page lies in the preview bitmap at the last drawing.
  QRect PageRect() const { return pageRect_; }
  const QPicture& Metafile() const { return metafile_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void RenderPage(int32_t page);
  void UpdatePreview();
  // Replays the recorded page into `ziel` (device pixels of `p`).
  void StretchMetafile(QPainter& p, const QRect& ziel) const;
  // The printer to measure and print with: a printer of the list (the default
  // one, else the first), or the PDF file the printer dialog chose; false for none.
  bool DruckerBereit();

  uint32_t offsetX_ = 0, offsetY_ = 0;
  std::vector<TInlayPage> pages_;
  int32_t currentPage_ = 1;
  QPicture metafile_;
  int32_t metaWidth_ = 0, metaHeight_ = 0;  // page size the recording was made for
  QImage preview_;
  QRect pageRect_;
  QScrollBar* horzBar_;
  QScrollBar* vertBar_;
  bool pageChanged_ = true;
  bool printing_ = false;
  int lastWidth_ = 0, lastHeight_ = 0;
  QPrinter printer_{QPrinter::HighResolution};
  QString eingerichtet_;
  int32_t ohneBreite_ = kOhneDruckerBreite, ohneHoehe_ = kOhneDruckerHoehe;  // the printer whose margins were set to the device's
};

}  // namespace wimmelo
