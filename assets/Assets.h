#pragma once
// Window artwork rendered from assets/*.svg at build time.
#include <QImage>
#include <QString>
#include <utility>

namespace wimmelo {

// The picture ":/assets/<name>.png"; a null image when there is none of that name.
QImage AssetImage(const QString& name);
// How many times AssetImage has decoded a picture in this process (for tests).
int AssetImagesDecoded();

// One picture of AssetImage, decoded when it is first asked for. The windows are all
// made at start-up, most of them shown much later or never: their artwork decoded in
// their constructors would delay the main window. For the GUI thread only.
class TAssetBild {
 public:
  explicit TAssetBild(QString name) : name_(std::move(name)) {}
  // The picture (a null image when there is none of that name), decoded on first use.
  const QImage& Bild() const {
    if (!geladen_) {
      bild_ = AssetImage(name_);
      geladen_ = true;
    }
    return bild_;
  }

 private:
  QString name_;
  mutable QImage bild_;
  mutable bool geladen_ = false;
};

}  // namespace wimmelo
