#include "controls/BildeckAnsicht.h"

#include <QFileInfo>
#include <algorithm>

#include "common/Cp1252.h"
#include "common/Sortierung.h"
#include "game/PackZugriff.h"
#include "svd/GradientFill.h"
#include "svd/SVGObject.h"

namespace wimmelo {
namespace {

// The folder part of a path with its separator, and the file name part; both
// separators count, since a path may come from either system.
std::pair<std::string, std::string> Teile(const std::string& pfad) {
  const auto pos = pfad.find_last_of("/\\");
  if (pos == std::string::npos) return {std::string(), pfad};
  return {pfad.substr(0, pos + 1), pfad.substr(pos + 1)};
}

}  // namespace

void TBildeckAnsicht::Vorbereiten() {
  begriffe_.clear();
  info_.clear();
  bild_ = QImage();
  begriffeSichtbar_ = true;
  db_.GetBildecks(packs_);
  // A pack that moved keeps its old row beside the new one: only what this start found.
  std::erase_if(packs_, [this](const TDBBildeck& p) { return !db_.BildeckGefundenBeimStart(p.Nr); });
  bildeck_ = std::make_unique<TBildeck>();
}

QStringList TBildeckAnsicht::PackNamen() const {
  QStringList out;
  for (const TDBBildeck& p : packs_) out << QString::fromStdString(Teile(p.Pfad()).second);
  return out;
}

QStringList TBildeckAnsicht::BegriffNamen() const {
  QStringList out;
  for (const TDBBegriff& b : begriffe_) out << FromCp1252(b.Begriff);
  return out;
}

void TBildeckAnsicht::PackWaehlen(int index) {
  if (index < 0 || index >= static_cast<int>(packs_.size())) return;
  const TDBBildeck& p = packs_[static_cast<size_t>(index)];
  const auto [ordner, datei] = Teile(p.Pfad());
  // The term list goes first: reading it may fail, and the text then still says
  // where the pack is.
  const QString crlf = QStringLiteral("\r\n");
  info_ = QStringLiteral("Dateipfad: ") + QString::fromStdString(ordner) + crlf + QStringLiteral("Dateiname: ") +
          QString::fromStdString(datei) + crlf;
  if (p.IsSystem) info_ += QStringLiteral("Besonderheiten: SystemSet") + crlf;
  begriffe_.clear();
  db_.GetBegriffeInSet(p.Nr, begriffe_);
  // The database orders by bytes, which puts every umlaut after "z".
  std::stable_sort(begriffe_.begin(), begriffe_.end(), [](const TDBBegriff& a, const TDBBegriff& b) {
    return DeutschVergleichen(FromCp1252(a.Begriff), FromCp1252(b.Begriff)) < 0;
  });
  info_ += QStringLiteral("Anzahl Begriffe: %1").arg(begriffe_.size()) + crlf;
  begriffeSichtbar_ = !p.IsSystem;
  if (p.IsSystem) return;
  bildeck_ = std::make_unique<TBildeck>();
  try {
    bildeck_->LoadFromFile(p.Pfad());
  } catch (...) {
    // A half-read pack answers no lookups.
    bildeck_ = std::make_unique<TBildeck>();
    throw;
  }
}

bool TBildeckAnsicht::BegriffWaehlen(int index) {
  if (!bildeck_ || index < 0 || index >= static_cast<int>(begriffe_.size())) return false;
  const std::string& t = begriffe_[static_cast<size_t>(index)].Begriff;
  try {
    const int32_t d = bildeck_->GetDirIndex(t, -1);
    std::shared_ptr<TSVGObject> bild = LadeBild(*bildeck_, d, t + ".svd");
    if (!bild) return false;
    bool fehler = false;
    bild->OnDebug = [&fehler](const std::string& zeile) {
      if (zeile.rfind("*** Exception", 0) == 0) fehler = true;
    };
    QImage bitmap(kBildBreite, kBildHoehe, QImage::Format_RGB32);
    GradientFill(bitmap, 0, 0, bitmap.width(), bitmap.height(), QColor(100, 100, 180), QColor(140, 140, 220),
                 QColor(100, 150, 240), 128);
    bild->PaintSVG_to_bitmap(3, 3, bitmap.width() - 6, bitmap.height() - 6, bitmap);
    if (fehler) return false;
    bild_ = bitmap;
    return true;
  } catch (const std::exception&) {
    // A missing or damaged picture is not worth a message: the previous one stays.
    return false;
  }
}

}  // namespace wimmelo
