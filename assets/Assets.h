#pragma once
// Window artwork rendered from assets/*.svg at build time.
#include <QImage>
#include <QString>

namespace wimmelo {

// The picture ":/assets/<name>.png"; a null image when there is none of that name.
QImage AssetImage(const QString& name);

}  // namespace wimmelo
