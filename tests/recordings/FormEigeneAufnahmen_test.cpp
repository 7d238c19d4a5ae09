// The window of own recordings against a real index of real packs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "AudioFiles.h"
#include "Fixtures.h"
#include "support/WidgetApp.h"
#include "common/Cp1252.h"
#include "recordings/FormEigeneAufnahmen.h"

namespace wimmelo {
namespace {

// Two packs with the same nine terms, so each term is in the list twice and only term and pack
// together name a row.
class FormEigeneAufnahmenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::WidgetApp(); }
  // The packs must be on disk before Starten(), and the list is loaded from the database after it.
  // The window already exists by then, so each test hands it the filled list with Vorbereiten().
  void SetUp() override {
    test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
    test::SchreibeBildeck(u.Bildecks() + "/haus.set", test::TierPack("Haus"));
    test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
    u.Starten();
    liste.Lade(u.db);
  }
  // Texts of one column in the order shown: 0 is the term, 1 the pack, 2 the mark for an own
  // recording.
  QStringList Sichtbar(int spalte = 0) const {
    QStringList s;
    for (int i = 0; i < form.Liste()->topLevelItemCount(); ++i) s << form.Liste()->topLevelItem(i)->text(spalte);
    return s;
  }
  // Returns false if no shown row matches, which includes rows hidden by a filter.
  bool Waehle(const QString& begriff, const QString& bildeck) {
    for (int i = 0; i < form.Liste()->topLevelItemCount(); ++i) {
      auto* item = form.Liste()->topLevelItem(i);
      if (item->text(0) == begriff && item->text(1) == bildeck) {
        form.Liste()->setCurrentItem(item);
        return true;
      }
    }
    return false;
  }

  // The order of these members counts: the store takes its folder from `u`, and the window is
  // built on the store and the player, so it comes last and is destroyed first.
  test::SpielUmgebung u;
  TAufnahmenListe liste;
  TEigeneAufnahmen store{u.home.File("Aufnahmen")};
  ImmediatePlayer player;
  TformEigeneAufnahmen form{store, player};
};

TEST_F(FormEigeneAufnahmenTest, ListsEveryTermOfThePacksAndFilters) {
  form.Vorbereiten(liste);
  EXPECT_EQ(form.Liste()->topLevelItemCount(), 18) << "nine terms in each of two packs, no system pack";
  EXPECT_EQ(form.BildeckFilter()->count(), 3);  // all packs, haus.set, tiere.set
  EXPECT_EQ(form.BildeckFilter()->itemText(0), "Alle Bildecks");

  // Upper case on purpose: the search ignores case.
  form.Suche()->setText("SO");  // Sofa, Socke, Sonne in both packs
  EXPECT_EQ(Sichtbar(), (QStringList{"Socke", "Socke", "Sofa", "Sofa", "Sonne", "Sonne"}));
  // The search text stays, so both filters apply together and the six rows become three.
  form.BildeckFilter()->setCurrentIndex(form.BildeckFilter()->findText("tiere.set"));
  EXPECT_EQ(Sichtbar(), (QStringList{"Socke", "Sofa", "Sonne"}));
  EXPECT_EQ(Sichtbar(1), (QStringList{"tiere.set", "tiere.set", "tiere.set"}));
  form.Suche()->setText("xyz");
  EXPECT_EQ(form.Liste()->topLevelItemCount(), 0);
  EXPECT_FALSE(form.AufnehmenKnopf(0)->isEnabled()) << "nothing chosen, nothing to record";
}

TEST(AufnahmenListe, termsAreInGermanOrder) {
  TAufnahmenListe l;
  std::vector<TAufnahmeBegriff> begriffe;
  // Single bytes in Cp1252: \xE4 is a-umlaut, \xC4 its capital. A hex escape takes in every hex
  // digit that follows, so a letter from a to f right after one would need a split literal.
  for (const char* t : {"Kuh", "K\xE4nguru", "Butter", "B\xE4r", "\xC4pfel", "apfel"})
    begriffe.push_back({t, "tiere.set", "/p/tiere.set"});
  begriffe.push_back({"Butter", "haus.set", "/p/haus.set"});
  l.Setze(begriffe);
  std::vector<std::string> namen;
  for (const auto& b : l.Gefiltert("", "")) namen.push_back(b.Begriff + "@" + b.Bildeck);
  // Plain byte order would give Butter, B\xE4r, Kuh, K\xE4nguru, apfel, \xC4pfel. Here case is
  // ignored and an umlaut sorts with its base letter, so B\xE4r precedes Butter. Equal terms go by
  // pack: haus.set comes first although it was added last.
  EXPECT_EQ(namen, (std::vector<std::string>{"apfel@tiere.set", "\xC4pfel@tiere.set", "B\xE4r@tiere.set",
                                              "Butter@haus.set", "Butter@tiere.set", "K\xE4nguru@tiere.set",
                                              "Kuh@tiere.set"}));
}

TEST_F(FormEigeneAufnahmenTest, ImportListenDeleteForOneVoiceAndVariant) {
  form.Vorbereiten(liste);
  ASSERT_TRUE(Waehle("Sofa", "tiere.set"));
  EXPECT_FALSE(form.AnhoerenKnopf(2)->isEnabled());
  const std::string datei = test::MakeTone(u.home.Path(), "sofa", "wav");
  form.WaehleDatei = [&] { return datei; };
  form.ImportKnopf(2)->click();  // male voice, asked for
  EXPECT_TRUE(u.prompt.Messages().empty()) << u.prompt.Messages().front();

  // The key behind button 2: male voice (false), variant 1.
  const TAufnahmeSchluessel k{"Sofa", "tiere.set", false, 1};
  EXPECT_TRUE(store.Hat(k));
  EXPECT_FALSE(store.Hat({"Sofa", "haus.set", false, 1})) << "the other pack's Sofa is another word";
  EXPECT_TRUE(form.AnhoerenKnopf(2)->isEnabled());
  EXPECT_FALSE(form.AnhoerenKnopf(0)->isEnabled());
  EXPECT_EQ(form.ZustandLabel(2)->text(), QString::fromUtf8("\u25CF eigene Aufnahme"));
  // The list shows the new mark and still has the same row chosen, so the user can go on with the
  // word.
  EXPECT_EQ(form.Liste()->currentItem()->text(0), "Sofa");
  EXPECT_EQ(form.Liste()->currentItem()->text(2), QString::fromUtf8("\u25CF ja"));

  form.AnhoerenKnopf(2)->click();
  EXPECT_EQ(player.LastPlayed(), store.Pfad(k));

  // "Nein" keeps it, "Ja" deletes it.
  u.prompt.Answer(1);
  form.LoeschenKnopf(2)->click();
  EXPECT_TRUE(store.Hat(k));
  u.prompt.Answer(0);
  form.LoeschenKnopf(2)->click();
  EXPECT_FALSE(store.Hat(k));
  EXPECT_EQ(form.Liste()->currentItem()->text(2), "");
  // Both clicks asked, including the one that was declined.
  ASSERT_EQ(u.prompt.Dialogs().size(), 2u);
  EXPECT_NE(u.prompt.Dialogs()[0].find("Sofa"), std::string::npos);

  // A file that is not audio: a message, nothing stored.
  const std::string text = u.home.File("notiz.mp3");
  test::Sh("echo Hallo > '" + text + "'");
  form.WaehleDatei = [&] { return text; };
  form.ImportKnopf(2)->click();
  ASSERT_EQ(u.prompt.Messages().size(), 1u);
  EXPECT_NE(u.prompt.Messages()[0].find("nicht als Tonaufnahme"), std::string::npos);
  EXPECT_FALSE(store.Hat(k));
}

TEST_F(FormEigeneAufnahmenTest, PacksRecordingPlaysFromMemoryAndWritesNoFile) {
  form.Vorbereiten(liste);
  ASSERT_TRUE(Waehle("Sonne", "haus.set"));
  // Names of the files in the temp directory, hidden ones too, to compare after playing.
  const QStringList vorher = QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden);
  form.PackKnopf(1)->click();  // female, said back
  EXPECT_EQ(player.LastPlayedBytes(), test::TonMp3());
  // No path was played, only bytes.
  EXPECT_EQ(player.LastPlayed(), "");
  EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden), vorher);
  EXPECT_TRUE(u.prompt.Messages().empty());
}

}  // namespace
}  // namespace wimmelo

#include <QMenu>

#include "recordings/EigeneAufnahmenMenue.h"

namespace wimmelo {
namespace {

TEST_F(FormEigeneAufnahmenTest, MenuCheckIsOnOnceARecordingExistsAndSwitchesTheGameBack) {
  const std::string ordner = u.home.File("Aufnahmen2");
  {
    QMenu extras;
    TEigeneAufnahmenMenue menue(&extras, *u.spiel, u.db, player, ordner, nullptr);
    ASSERT_EQ(extras.actions().size(), 3);  // separator, window, check
    EXPECT_EQ(menue.Fenster()->text(), "&Eigene Aufnahmen...");
    EXPECT_EQ(menue.Verwenden()->text(), "Eigene Aufnahmen ver&wenden");
    EXPECT_FALSE(menue.Verwenden()->isChecked()) << "nothing recorded yet";
    ASSERT_EQ(menue.Store().Importiere({"Sonne", "tiere.set", true, 1}, test::MakeTone(u.home.Path(), "s", "wav")), "");
  }
  QMenu extras;
  TEigeneAufnahmenMenue menue(&extras, *u.spiel, u.db, player, ordner, nullptr);
  EXPECT_TRUE(menue.Verwenden()->isChecked());
  // Building the menu is enough to give the game its source of own recordings.
  ASSERT_NE(u.spiel->EigeneAufnahmen(), nullptr);
  EXPECT_TRUE(u.spiel->EigeneAufnahmen()->EigeneAufnahme("Sonne", "tiere.set", true, 1));
  // Triggering flips the check to off. The recording is not deleted; the source just stops
  // offering it.
  menue.Verwenden()->trigger();
  EXPECT_FALSE(u.spiel->EigeneAufnahmen()->EigeneAufnahme("Sonne", "tiere.set", true, 1)) << "switched off, the pack's plays";
}

}  // namespace
}  // namespace wimmelo
