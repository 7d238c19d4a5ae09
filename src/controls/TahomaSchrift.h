#pragma once
// Tahoma at a pixel height for the pack viewer and the message window.
#include <QFont>
#include <QString>

namespace wimmelo {

// Where Tahoma is missing its narrow neighbour keeps the texts within the layout.
inline QFont TahomaSchrift(int pixels, bool bold = false) {
  QFont f;
  f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

}  // namespace wimmelo
