// Wimmelo: creates the windows once, in their fixed order (the rarely opened ones,
// print, about, player management and statistics, on their first use), binds the
// prompt to the real dialogs and runs the event loop until the main window closes.
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPixmap>
#include <cstdlib>
#include <exception>

#include "Assets.h"
#include "app/BeiBedarf.h"
#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "common/Schrift.h"
#include "common/Prompt.h"
#include "common/Settings.h"
#include "controls/ControlsAccessible.h"
#include "controls/FormBildeckViewer.h"
#include "controls/FormMitteilung.h"
#include "controls/FormProgress.h"
#include "controls/FormUeber.h"
#include "mainwindow/FensterPrompt.h"
#include "mainwindow/PaintBox.h"
#include "mainwindow/FormErgebnis.h"
#include "mainwindow/FormMain.h"
#include "mainwindow/FormMessage.h"
#include "game/MediaPlayer.h"
#include "printing/Bilderpool.h"
#include "printing/FormDrucken.h"
#include "printing/FormSpielbeendet.h"
#include "printing/FormUebungsmaterial.h"
#include "printing/Tiere.h"
#include "recordings/AusspracheRecorder.h"
#include "recordings/EigeneAufnahmenMenue.h"
#include "setup/FormNeuesSpiel.h"
#include "setup/FormSpielerverwaltung.h"
#include "setup/FormStatistik.h"
#include "setup/FortschrittEinbau.h"
#include "setup/FortschrittSeite.h"
#include "setup/NeuesSpielLogik.h"
#include "setup/UebungslistenLeiste.h"
#include "store/Database.h"

int main(int argc, char** argv) {
  // Imported recordings are decoded by the media framework, whose GStreamer back
  // end runs on machines without sound (the game's own player needs neither).
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");

  QApplication app(argc, argv);
  QApplication::setApplicationName("Wimmelo");
  QApplication::setDesktopFileName("wimmelo");
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(wimmelo::AssetImage("wimmelo_icon"))));
  QApplication::setFont(wimmelo::Schrift(11));
  // The standard dialogs (files, printers) speak German like the rest of the program.
  QTranslator qtDeutsch;
  if (qtDeutsch.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtDeutsch);
  // Before the first window: screen readers see the painted controls as buttons and links.
  wimmelo::InstallControlsAccessibility();

  wimmelo::QtMediaPlayer player;

  // The windows, in their order of creation.
  wimmelo::TformMain::Optionen optionen;
  optionen.programmOrdner = wimmelo::ProgramFolder();
  wimmelo::TformMain formMain(player, optionen);
  wimmelo::TBeiBedarf<wimmelo::TformUeber> formUeber(
      [&] { return std::make_unique<wimmelo::TformUeber>(&formMain, optionen.programmOrdner); });
  wimmelo::TSpielBilderpool bilderpool(formMain.Spiel());
  wimmelo::TBeiBedarf<wimmelo::TformDrucken> formDrucken(
      [&] { return std::make_unique<wimmelo::TformDrucken>(bilderpool, &formMain); });
  wimmelo::TformNeuesSpiel formNeuesSpiel(formMain.Datenbank(), nullptr, &formMain);
  // Player management and statistics are wired to the others as they are built.
  std::function<void(wimmelo::TformSpielerverwaltung&)> spielerverwaltungEinbauen;
  std::function<void(wimmelo::TformStatistik&)> statistikEinbauen;
  wimmelo::TBeiBedarf<wimmelo::TformSpielerverwaltung> formSpielerverwaltung([&] {
    auto f = std::make_unique<wimmelo::TformSpielerverwaltung>(formMain.Datenbank(), nullptr, &formMain);
    spielerverwaltungEinbauen(*f);
    return f;
  });
  wimmelo::TformProgress formProgress(&formMain);
  wimmelo::TBeiBedarf<wimmelo::TformStatistik> formStatistik([&] {
    auto f = std::make_unique<wimmelo::TformStatistik>(formMain.Datenbank(), &formMain);
    statistikEinbauen(*f);
    return f;
  });
  wimmelo::TformMessage formMessage(&formMain);
  wimmelo::TformSpielbeendet formSpielbeendet(
      bilderpool, [&formDrucken](int32_t code) { formDrucken->Execute(code); }, &formMain);
  wimmelo::TformBildeckViewer formBildeckViewer(&formMain);
  wimmelo::TformMitteilung formMitteilung(&formMain);
  wimmelo::TformErgebnis formErgebnis(&formMain);
  wimmelo::TformUebungsmaterial formUebungsmaterial(
      formMain.Datenbank(),
      [&formMain](const wimmelo::aoi& begriffe) { return wimmelo::BegriffBilderAusPool(formMain.Spiel(), begriffe); },
      &formMain);

  wimmelo::TEigeneAufnahmenMenue eigeneAufnahmen(
      formMain.Extras1, formMain.Spiel(), formMain.Datenbank(), player,
      wimmelo::TEigeneAufnahmen::OrdnerNebenDatenbank(wimmelo::DefaultDatabasePath()), &formMain);

  // The child's attempts on the rating board; they stay on this machine.
  wimmelo::TAusspracheRecorder ausspracheRecorder;
  ausspracheRecorder.OnFehler = [](const std::string& f) { wimmelo::CurrentPrompt().ShowMessage(f); };
  formMain.Spiel().SetAufnahme(&ausspracheRecorder);
  QObject::connect(&ausspracheRecorder, &wimmelo::TAusspracheRecorder::Pegel, formMain.PaintBox1,
                   &wimmelo::TPaintBox::SetPegel);

  wimmelo::TFensterPrompt prompt(formMessage, &formMain);
  wimmelo::BindPrompt(&prompt);

  formMain.SetBefehl(wimmelo::TBefehl::Ueber, [&formUeber] { formUeber->Execute(); });
  formMain.SetBefehl(wimmelo::TBefehl::SammelbildDrucken,
                     [&formDrucken] { formDrucken->Execute(wimmelo::kSammelbild); });
  formNeuesSpiel.SpielerverwaltungOeffnen = [&formSpielerverwaltung] { formSpielerverwaltung->Execute(); };
  wimmelo::UebungslistenEinbauen(formNeuesSpiel, formMain.Datenbank())
      ->SetUebungsmaterialOeffnen([&formNeuesSpiel, &formMain, &formUebungsmaterial] {
        wimmelo::TMaterialAuswahl a;
        a.Laute = formNeuesSpiel.GetSelectedLaute();
        a.Begriffe = formNeuesSpiel.GetSelectedBegriffe();
        a.Kontraste = formNeuesSpiel.GetSelectedKontraste();
        a.SpielerNr = formMain.Datenbank().GetSpielerNr(
            wimmelo::ToCp1252(formNeuesSpiel.cbSpielername->currentText().trimmed()));
        formUebungsmaterial.Execute(a);
      });
  // The player of the running game, else the one who played last, with the choice stored for her.
  formMain.SetBefehl(wimmelo::TBefehl::UebungsmaterialDrucken, [&formMain, &formUebungsmaterial] {
    wimmelo::TDatenbank& db = formMain.Datenbank();
    wimmelo::TMaterialAuswahl a;
    const int32_t laufender = formMain.Spiel().Konfiguration().SpielerNr;
    a.SpielerNr = formMain.Spiel().Laeuft() && laufender > 0
                      ? laufender
                      : db.GetSpielerNr(wimmelo::Utf8ToCp1252(wimmelo::ReadSetting("letzterspieler")));
    if (a.SpielerNr > 0) {
      wimmelo::TSpielEinstellungen e;
      try {
        wimmelo::LeseEinstellungen(db, a.SpielerNr, e);
      } catch (const std::exception&) {
        // A damaged preference: what was read before it stands.
      }
      a.Laute = e.Laute;
      a.Begriffe = e.Begriffe;
      a.Kontraste = e.Kontraste;
    }
    formUebungsmaterial.Execute(a);
  });
  spielerverwaltungEinbauen = [&](wimmelo::TformSpielerverwaltung& verwaltung) {
    formNeuesSpiel.SetSpielerverwaltung(&verwaltung);  // the name added there
    verwaltung.StatistikOeffnen = [&formStatistik](int32_t nr) { formStatistik->Execute(nr); };
    verwaltung.Logik().LaufenderSpieler = [&formMain] {
      return formMain.Spiel().Laeuft() ? formMain.Spiel().Konfiguration().SpielerNr : 0;
    };
    wimmelo::SicherungEinbauen(verwaltung, formMain.Datenbank(),
                               optionen.dbPfad.empty() ? wimmelo::DefaultDatabasePath() : optionen.dbPfad,
                               &formMain.Spiel());
  };
  statistikEinbauen = [&](wimmelo::TformStatistik& statistik) {
    wimmelo::TFortschrittSeite* fortschritt = wimmelo::FortschrittEinbauen(statistik, formMain.Datenbank());
    // The child's attempts, heard on this machine only.
    fortschritt->Abspielen = [&player](const std::string& pfad) {
      player.Close();
      if (player.Open(pfad)) player.Play();
    };
  };
  formMain.SetBefehl(wimmelo::TBefehl::NeuesSpiel, [&formMain, &formNeuesSpiel] {
    wimmelo::NeuesSpielBefehl(formMain.Spiel(), formMain.Datenbank(), formNeuesSpiel,
                              [&formMain](const wimmelo::TSpielKonfiguration& a) { formMain.SpielStarten(a); });
  });
  formMain.SetBefehl(wimmelo::TBefehl::Spielerverwaltung,
                     [&formSpielerverwaltung] { formSpielerverwaltung->Execute(); });
  // The adult sees the result first; the reward window is the child's.
  formMain.NachSpielEnde = [&formErgebnis, &formSpielbeendet, &formMain] {
    formErgebnis.Execute(formMain.Spiel());
    formSpielbeendet.Execute();
  };
  formMain.SetBefehl(wimmelo::TBefehl::BildeckViewer,
                     [&formBildeckViewer, &formMain] { formBildeckViewer.Execute(formMain.Datenbank()); });
  formMain.SetBefehl(wimmelo::TBefehl::Mitteilung, [&formMitteilung] { formMitteilung.Execute(); });
  formMain.Spiel().SetProgress(&formProgress);

  formMain.FensterLaden();
  formMain.show();
  const int rc = app.exec();
  formMain.Spiel().SetAufnahme(nullptr);
  wimmelo::BindPrompt(nullptr);
  return rc;
}
