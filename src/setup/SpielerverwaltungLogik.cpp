#include "setup/SpielerverwaltungLogik.h"

#include <QDir>
#include <QFileInfo>

#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "store/Aussprache.h"
#include "store/Database.h"
#include "store/SpielMarke.h"

namespace wimmelo {

namespace {

// Used for comparing only, never for storing: " Anna" and "ANNA " both become "ANNA".
std::string Vergleichsform(const std::string& cp1252) { return TrimAnsi(AnsiUpperCase(cp1252)); }

// Whether every character of the UTF-8 text has a Windows-1252 byte.
bool Darstellbar(const std::string& utf8) { return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8; }

}  // namespace

void TSpielerverwaltungLogik::RefreshList() { db_.GetSpielerListe(liste_); }

// The checks run on the Windows-1252 bytes, while the messages quote the typed UTF-8 text.
TSpielerverwaltungLogik::Ergebnis TSpielerverwaltungLogik::Hinzufuegen(const std::string& typed) {
  const std::string bytes = Utf8ToCp1252(typed);
  const std::string wanted = Vergleichsform(bytes);
  bool doppelt = false;
  for (const TDBSpieler& s : liste_) {
    if (Vergleichsform(s.Vorname) != wanted) continue;
    doppelt = true;
    CurrentPrompt().ShowDialog("Den Spieler namens \"" + MitteKuerzen(typed, kNameInMeldung) +
                                   "\" gibt es schon.\r\n\r\nVielleicht nimmst Du den Spitznamen oder den "
                                   "ersten Buchstaben vom Nachnamen einfach dazu?",
                               {"OK"});
  }
  modified_ = false;
  if (doppelt) return Ergebnis::Doppelt;
  if (TrimAnsi(bytes).empty()) {
    CurrentPrompt().ShowDialog("Gib bitte einen Spielernamen an!", {"OK"});
    return Ergebnis::Leer;
  }
  // Stored as it stands, a character without a Windows-1252 byte would come back as
  // "?" under a name the adult never typed.
  if (!Darstellbar(typed)) {
    CurrentPrompt().ShowDialog("Der Name \"" + MitteKuerzen(typed, kNameInMeldung) +
                                   "\" enthält ein Zeichen, das Wimmelo nicht speichern kann.\r\n\r\n"
                                   "Schreib den Namen bitte ohne dieses Zeichen.",
                               {"OK"});
    return Ergebnis::NichtDarstellbar;
  }
  const int32_t nr = db_.InsertSpieler(bytes, "", "", "", "");
  // The list shows what really was stored, even after a failed insert.
  RefreshList();
  // Number 0 means the insert failed; the name added last then keeps its earlier value, so no
  // missing player is preselected.
  if (nr == 0) return Ergebnis::Fehler;
  nameAddedLast_ = typed;
  return Ergebnis::Hinzugefuegt;
}

bool TSpielerverwaltungLogik::Loeschen(int row) {
  if (row < 0 || row >= static_cast<int>(liste_.size())) return false;
  const TDBSpieler s = liste_[row];
  // Also a game in another Wimmelo on the same database: its moves would go on
  // into whatever game gets the deleted one's number next.
  const auto spielLaeuft = [&] {
    if (s.Nr == 0) return false;
    if ((LaufenderSpieler && LaufenderSpieler() == s.Nr) || SpielLaeuft(db_.Database().Path(), s.Nr)) {
      CurrentPrompt().ShowDialog("Mit \"" + MitteKuerzen(Cp1252ToUtf8(s.Vorname), kNameInMeldung) +
                                     "\" läuft gerade ein Spiel.\r\n\r\nBeende erst das Spiel, dann kannst Du den "
                                     "Spieler löschen.",
                                 {"OK"});
      return true;
    }
    return false;
  };
  if (spielLaeuft()) {
    modified_ = false;
    return false;
  }
  std::string frage = "Willst Du den Spieler \"" + MitteKuerzen(Cp1252ToUtf8(s.Vorname), kNameInMeldung) +
                      "\" wirklich löschen?\r\n\r\nDann werden auch alle Statistiken zu diesem Spieler gelöscht!";
  // The child's voice goes with the player: say so, and where it is kept.
  const std::string ordner = AufnahmeOrdner(db_.Database().Path(), s.Nr);
  int aufnahmen = 0;
  for (const QFileInfo& f : QDir(QString::fromStdString(ordner)).entryInfoList(QDir::Files))
    if (IstAufnahmeName(f.fileName().toStdString())) ++aufnahmen;
  if (aufnahmen > 0)
    frage += "\r\n\r\nAuch die Aufnahmen der Aussprache von \"" + MitteKuerzen(Cp1252ToUtf8(s.Vorname), kNameInMeldung) +
             "\" werden gelöscht (" + std::to_string(aufnahmen) +
             (aufnahmen == 1 ? " Aufnahme in " : " Aufnahmen in ") + MitteKuerzen(ordner, kPfadInMeldung) + ").";
  const int antwort = CurrentPrompt().ShowDialog(frage, {"Nein!", "Ja, löschen!"});
  bool geloescht = false;
  // The question may have stood open while another program started a game with her.
  if (antwort == 1 && !spielLaeuft()) {
    db_.DeleteSpieler(s.Nr);
    RefreshList();
    geloescht = true;
  }
  modified_ = false;
  return geloescht;
}

bool TSpielerverwaltungLogik::AufnahmenLoeschen(int row) {
  if (row < 0 || row >= static_cast<int>(liste_.size())) return false;
  const TDBSpieler s = liste_[static_cast<size_t>(row)];
  const int antwort = CurrentPrompt().ShowDialog(
      "Willst Du alle Aufnahmen von \"" + Cp1252ToUtf8(s.Vorname) +
          "\" wirklich l\xC3\xB6schen?\r\n\r\nDie Bewertungen der Aussprache bleiben erhalten.",
      {"Nein!", "Ja, l\xC3\xB6schen!"});
  if (antwort != 1) return false;
  std::string fehler;
  if (!wimmelo::AufnahmenLoeschen(db_, s.Nr, fehler)) {
    CurrentPrompt().ShowMessage(fehler);
    return false;
  }
  return true;
}

// Hinzufuegen applies its usual checks and shows its own messages; its result is not passed on, so
// a refused name does not reach the caller.
void TSpielerverwaltungLogik::Schliessen(const std::string& typed) {
  if (!modified_) return;
  const int antwort = CurrentPrompt().ShowDialog(
      "Du hast einen neuen Spielernamen \"" + MitteKuerzen(typed, kNameInMeldung) +
          "\" eingegeben, aber noch nicht hinzugefügt.\r\n\r\nSoll ich das für Dich tun?",
      {"Abbruch", "Ja, hinzufügen!"});
  if (antwort == 1) Hinzufuegen(typed);
}

}  // namespace wimmelo
