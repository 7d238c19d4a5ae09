// The themed message dialog: its buttons, its result, its place and its shape.
#include <QAccessible>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "Assets.h"
#include "common/Helpers.h"
#include "common/Schrift.h"
#include "FensterTest.h"
#include "mainwindow/FensterPrompt.h"
#include "mainwindow/FormMessage.h"

namespace wimmelo {
namespace {

TEST(FormMessage, buttonsFollowTheCaptionsFivePixelsApart) {
  test::WidgetApp();
  TformMessage d;
  d.Vorbereiten("Frage", {"Ja", "Nein"}, nullptr);
  ASSERT_EQ(d.Buttons().size(), 2u);
  int x = 24;
  for (const QPushButton* b : d.Buttons()) {
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_EQ(b->x(), x);
    EXPECT_EQ(b->y(), 200);
    EXPECT_EQ(b->height(), 30);
    EXPECT_EQ(b->width(), QFontMetrics(b->font()).horizontalAdvance(b->text()) + 50);
    x += b->width() + 5;
  }
  EXPECT_EQ(d.size(), QSize(600, 285));

  // The warnings' row is wider than the bubble with full margins: it keeps its order
  // and spacing, with one margin for all, and ends inside the bubble.
  const QStringList captions{"<<< Letzte", "Schließen", "Nächste >>>"};
  d.Vorbereiten("Warnung 1 von 3\r\n\r\nText", captions, nullptr);
  ASSERT_EQ(d.Buttons().size(), 3u);
  x = 24;
  const QFontMetrics fm(d.Buttons()[0]->font());
  const int rand = d.Buttons()[0]->width() - fm.horizontalAdvance(captions[0]);
  for (int i = 0; i < 3; ++i) {
    const QPushButton* b = d.Buttons()[static_cast<size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(b->text(), captions[i]);
    EXPECT_EQ(b->x(), x);
    EXPECT_EQ(b->y(), 200);
    EXPECT_EQ(b->width(), fm.horizontalAdvance(captions[i]) + rand);
    x += b->width() + 5;
  }
  EXPECT_LE(d.Buttons().back()->geometry().right(), 444);
  EXPECT_EQ(d.Label1()->text(), "Warnung 1 von 3\n\nText");
  // The text's box ends above the buttons.
  EXPECT_EQ(d.Label1()->geometry(), QRect(24, 16, 401, 178));

  // A second call rebuilds the row.
  d.Vorbereiten("Frage", {"Ja", "Nein"}, nullptr);
  EXPECT_EQ(d.Buttons().size(), 2u);
  EXPECT_EQ(d.findChildren<QPushButton*>().size(), 2);
}

// Every message stays readable inside the bubble and above the buttons, and every
// button inside the shape: long names and paths, in our face and in wider ones.
TEST(FormMessage, longNamesAndPathsStayInsideTheBubble) {
  test::WidgetApp();
  const QRegion form = TformMessage::RegionAusMaske(AssetImage("message_maske"));
  QString name;
  while (name.size() < 440) name += QStringLiteral("AnnaLenaMarieSophie");
  name.truncate(440);
  const std::string n = name.toStdString();
  std::string pfad = "/home/kim";
  while (pfad.size() < 296) pfad += "/Unterordner_mit_langem_Namen";
  pfad = pfad.substr(0, 296) + ".set";
  ASSERT_EQ(pfad.size(), 300u);

  struct Fall {
    const char* was;
    std::string text;
    QStringList captions;
  };
  const std::vector<Fall> faelle = {
      {"close question, raw name", "Es läuft gerade ein Spiel mit " + n +
           ".\r\n\r\nWillst Du das laufende Spiel wirklich abbrechen?", {"Ja", "Nein"}},
      {"close question, cut name", "Es läuft gerade ein Spiel mit " + MitteKuerzen(n, kNameInMeldung) +
           ".\r\n\r\nWillst Du das laufende Spiel wirklich abbrechen?", {"Ja", "Nein"}},
      {"delete question", "Willst Du den Spieler \"" + n +
           "\" wirklich löschen?\r\n\r\nDann werden auch alle Statistiken zu diesem Spieler gelöscht!",
       {"Nein!", "Ja, löschen!"}},
      {"warning with a path", "Warnung 2 von 3\r\n\r\nDas Bildeck " + pfad + " konnte nicht gefunden werden!",
       {"<<< Letzte", "Schließen", "Nächste >>>"}},
      {"warning with a cut path", "Warnung 2 von 3\r\n\r\nDas Bildeck " + MitteKuerzen(pfad, kPfadInMeldung) +
           " konnte nicht gefunden werden!", {"<<< Letzte", "Schließen", "Nächste >>>"}},
  };
  const std::vector<QFont> schriften = {Schrift(13, true), QFont("DejaVu Sans", -1, QFont::Bold),
                                        QFont("DejaVu Serif", -1, QFont::Bold)};
  for (size_t s = 0; s < schriften.size(); ++s) {
    QFont f = schriften[s];
    f.setPixelSize(13);
    for (size_t i = 0; i < faelle.size(); ++i) {
      const Fall& fall = faelle[i];
      SCOPED_TRACE(std::string(fall.was) + " in " + f.family().toStdString());
      TformMessage d;
      d.SetSchrift(f);
      d.Vorbereiten(QString::fromStdString(fall.text), fall.captions, nullptr);
      const QRect text = d.Label1()->TextRect().translated(d.Label1()->pos());
      EXPECT_FALSE(text.isEmpty());
      EXPECT_FALSE(d.Label1()->Gekuerzt());
      EXPECT_GE(d.Label1()->Pixel(), TNachrichtLabel::kMindestPixel);
      int obenButtons = 285;
      for (const QPushButton* b : d.Buttons()) {
        obenButtons = std::min(obenButtons, b->y());
        EXPECT_TRUE(form.contains(b->geometry())) << b->text().toStdString();
      }
      EXPECT_LT(text.bottom(), obenButtons);
      EXPECT_TRUE(form.contains(text));
      // As seen: outside the shape is the desktop.
      QImage bild = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
          if (!form.contains(QPoint(x, y))) bild.setPixel(x, y, qRgb(90, 110, 140));
      test::SpeichereArtefakt(bild, "meldung_" + std::to_string(s) + "_" + std::to_string(i));
    }
  }
  // A short message keeps its full size.
  TformMessage d;
  d.Vorbereiten("Hallo", {"OK"}, nullptr);
  EXPECT_EQ(d.Label1()->Pixel(), 13);
}

// More than even the floor size can hold is cut after the last whole line, marked.
TEST(FormMessage, textBeyondTheFloorIsCutVisibly) {
  test::WidgetApp();
  TformMessage d;
  QString lang;
  for (int i = 0; i < 400; ++i) lang += QStringLiteral("Wort%1 ").arg(i);
  d.Vorbereiten(lang, {"OK"}, nullptr);
  EXPECT_TRUE(d.Label1()->Gekuerzt());
  EXPECT_EQ(d.Label1()->Pixel(), TNachrichtLabel::kMindestPixel);
  EXPECT_LE(d.Label1()->TextRect().bottom(), d.Label1()->height());
  EXPECT_EQ(d.Label1()->text(), lang);  // read aloud in full
}

// The dialog is made at start-up but shown later, if at all: its artwork is decoded
// when it is first shown, once.
TEST(FormMessage, artworkIsDecodedWhenFirstShown) {
  test::WidgetApp();
  const int vorher = AssetImagesDecoded();
  TformMessage d;
  d.Vorbereiten("Frage", {"Ja", "Nein"}, nullptr);
  EXPECT_EQ(AssetImagesDecoded(), vorher);
  d.show();
  const QImage bild = d.grab().toImage();
  EXPECT_EQ(AssetImagesDecoded(), vorher + 2);
  test::SpeichereArtefakt(bild, "message_erstes_zeigen");
  const QImage hintergrund = AssetImage("message_hintergrund");
  EXPECT_EQ(QColor(bild.pixel(300, 8)), QColor(hintergrund.pixel(300, 8)));
  EXPECT_FALSE(d.mask().isEmpty());
  d.hide();
  d.show();
  d.grab();
  EXPECT_EQ(AssetImagesDecoded(), vorher + 3);  // the comparison above only
  d.hide();
}

TEST(FormMessage, resultIsThePressedButtonOrMinusOne) {
  test::WidgetApp();
  TformMessage d;
  d.Vorbereiten("Welcher?", {"Eins", "Zwei", "Drei"}, nullptr);
  d.show();
  QTest::mouseClick(d.Buttons()[2], Qt::LeftButton);
  EXPECT_EQ(d.Ergebnis(), 2);
  EXPECT_FALSE(d.isVisible());

  d.Vorbereiten("Welcher?", {"Eins", "Zwei"}, nullptr);
  EXPECT_EQ(d.Ergebnis(), -1);
  d.show();
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_EQ(d.Ergebnis(), -1);
  EXPECT_FALSE(d.isVisible());

  // The keyboard alone: Tab runs along the buttons, Space presses the focused one.
  d.Vorbereiten("Welcher?", {"Eins", "Zwei"}, nullptr);
  d.show();
  EXPECT_EQ(d.Buttons()[0]->nextInFocusChain(), d.Buttons()[1]);
  QTest::keyClick(d.Buttons()[1], Qt::Key_Space);
  EXPECT_EQ(d.Ergebnis(), 1);
}

TEST(FormMessage, staysOnTheScreenBesideAnOwnerAtItsEdge) {
  test::WidgetApp();
  const QRect s = QGuiApplication::primaryScreen()->geometry();
  QWidget owner;
  owner.resize(400, 300);
  owner.move(s.right() - 150, s.bottom() - 100);
  TformMessage d;
  d.Vorbereiten("Hallo", {"OK"}, &owner);
  EXPECT_EQ(d.x() + d.width(), s.right() + 1);
  EXPECT_EQ(d.y() + d.height(), s.bottom() + 1);

  owner.move(s.left() + 200, s.top() + 200);
  d.Vorbereiten("Hallo", {"OK"}, &owner);
  EXPECT_EQ(d.x(), owner.frameGeometry().left() + owner.width() / 2 - 300);
  EXPECT_EQ(d.y(), std::max(s.top(), owner.frameGeometry().top() + owner.height() / 2 - 142));
}

TEST(FormMessage, shapeIsTheNonWhiteRunsOfTheMask) {
  QImage m(6, 2, QImage::Format_RGB32);
  m.fill(Qt::white);
  m.setPixel(1, 0, qRgb(0, 0, 0));
  m.setPixel(2, 0, qRgb(254, 255, 255));
  m.setPixel(4, 0, qRgb(10, 10, 10));
  m.setPixel(5, 1, qRgb(0, 0, 0));
  const QRegion r = TformMessage::RegionAusMaske(m);
  EXPECT_EQ(std::vector<QRect>(r.begin(), r.end()),
            (std::vector<QRect>{QRect(1, 0, 2, 1), QRect(4, 0, 1, 1), QRect(5, 1, 1, 1)}));

  // Our own mask keeps the text, every button row and the kobold, and cuts the corners.
  const QRegion form = TformMessage::RegionAusMaske(AssetImage("message_maske"));
  EXPECT_TRUE(form.contains(QRect(24, 16, 401, 201)));
  EXPECT_TRUE(form.contains(QRect(24, 200, 400, 30)));
  EXPECT_TRUE(form.contains(QPoint(531, 146)));
  EXPECT_FALSE(form.contains(QPoint(0, 0)));
  EXPECT_FALSE(form.contains(QPoint(599, 0)));
  EXPECT_FALSE(form.contains(QPoint(0, 284)));
}

// A name with "&" (a practice list "Laute & Wörter") is shown as typed in the text
// question, not taken for a mnemonic; the answer field offers it unchanged.
TEST(FensterPrompt, anAmpersandInTheQuestionIsShownAsItIs) {
  test::FensterUmgebung f(false);
  TformMessage dialog;
  TFensterPrompt prompt(dialog, nullptr);
  const std::string frage = "Wie soll die Übungsliste \"Laute & Wörter\" heißen?";
  QString gezeigt, vorgabe;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    for (QLabel* l : d->findChildren<QLabel*>())
      if (!l->text().isEmpty()) gezeigt = QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name);
    vorgabe = d->findChild<QLineEdit*>()->text();
    d->reject();
  });
  EXPECT_EQ(prompt.AskText(frage, "Übungsliste umbenennen", "Laute & Wörter"), std::nullopt);
  EXPECT_EQ(gezeigt.toStdString(), frage);
  EXPECT_EQ(vorgabe.toStdString(), "Laute & Wörter");
}

}  // namespace
}  // namespace wimmelo
