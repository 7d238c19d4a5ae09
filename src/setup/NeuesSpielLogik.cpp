/*
 * Turns what was chosen for a new game into checks, preference rows and the configuration a game
 * starts with. NeuesSpielBefehl runs the whole path: the question about a running game, the
 * dialog, KonfigurationAusWahl, the voice, the start. The checks show nothing themselves but
 * return a TStartPruefung with text and buttons, and PruefeKontrastPaare extends the text that
 * PruefePaare built. No state is kept here between calls; players, terms and pairs are read from
 * the database the caller passes in.
 */
#include "setup/NeuesSpielLogik.h"

#include <algorithm>

#include <set>

#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "common/Settings.h"
#include "game/Minimalpaare.h"
#include "game/Spiel.h"
#include "store/Database.h"

namespace wimmelo {

namespace {

// The returned lookup holds `db` by reference and must not outlive it; both callers hand it
// straight to a conversion function.
TEinstellungsSuche Suche(TDatenbank& db, int32_t spielerNr) {
  return [&db, spielerNr](const std::string& key) { return db.FindPref(spielerNr, key); };
}

}  // namespace

void LeseEinstellungen(TDatenbank& db, int32_t spielerNr, TSpielEinstellungen& out) {
  // After the program folder moved, the packs have new numbers, and so have their terms.
  EinstellungenAusZeilen(Suche(db, spielerNr), out, [&db](int32_t nr) {
    const aoi neu = db.AktuelleBegriffe({nr});
    // A term number without a counterpart today stays in the choice unchanged instead of being
    // dropped.
    return neu.empty() ? nr : neu.front();
  });
}

// Only computes the rows. SchreibeEinstellungen writes them at once, while KonfigurationAusWahl
// puts them into the configuration.
TEinstellungsZeilen EinstellungsZeilen(TDatenbank& db, int32_t spielerNr, const TSpielEinstellungen& e) {
  return EinstellungenZuZeilen(e, Suche(db, spielerNr));
}

void SchreibeEinstellungen(TDatenbank& db, int32_t spielerNr, const TSpielEinstellungen& e) {
  // The rows are complete before the first SetPref, so the lookup behind them still sees the old
  // preferences.
  for (const auto& [key, value] : EinstellungsZeilen(db, spielerNr, e)) db.SetPref(spielerNr, key, value);
}

int32_t ZaehleMoeglicheBegriffe(TDatenbank& db, const aoi& laute, const aoi& begriffe, const TKontraste& kontraste) {
  if (kontraste.empty()) return db.CountMoeglicheBegriffe(laute, begriffe);
  aoi alle;
  db.GetMoeglicheBegriffe(laute, begriffe, alle);
  // The set counts a word once even if a sound and several pairs bring it: terms 1, 2, 3 and a
  // pair of 3 and 7 give 4.
  std::set<int32_t> woerter(alle.begin(), alle.end());
  TMinimalpaare paare;
  db.GetMinimalpaare(paare);
  for (const TMinimalpaar& p : PaareDerKontraste(paare, kontraste)) {
    woerter.insert(p.BegriffA);
    woerter.insert(p.BegriffB);
  }
  return static_cast<int32_t>(woerter.size());
}

int32_t FreiePaareDerKontraste(TDatenbank& db, const TKontraste& kontraste) {
  TMinimalpaare paare;
  db.GetMinimalpaare(paare);
  return FreiePaare(PaareDerKontraste(paare, kontraste));
}

TStartPruefung PruefePaare(int32_t kartenzahl, int32_t freiePaare) {
  TStartPruefung p;
  const int32_t noetig = PaareFuerKarten(kartenzahl);
  // Exactly as many pairs as needed is enough.
  if (freiePaare < noetig) {
    p.fehler = TStartPruefung::Fehler::ZuWenigPaare;
    // PruefeKontrastPaare searches for the closing sentence of this text word for word, line
    // breaks included; change it in both places or the list of contrasts is left out.
    p.text = "Für das Spiel, das Du starten willst, brauchst Du " + std::to_string(noetig) +
             " Minimalpaare.\r\nDie gewählten Kontraste geben aber nur " + std::to_string(freiePaare) +
             " Minimalpaare her.\r\n\r\nWähle bitte entweder ein kleineres Spielfeld oder mehr Kontraste aus.";
    p.buttons = {"OK"};
  }
  return p;
}

TStartPruefung PruefeKontrastPaare(TDatenbank& db, int32_t kartenzahl, const TKontraste& kontraste) {
  TMinimalpaare paare;
  db.GetMinimalpaare(paare);
  TStartPruefung p = PruefePaare(kartenzahl, FreiePaare(PaareDerKontraste(paare, kontraste)));
  if (p.Ok()) return p;
  // Which contrast is thin, so that the adult knows what to add.
  std::string liste;
  constexpr size_t kZeilen = 5;  // the message box has room for a few lines only
  for (size_t i = 0; i < kontraste.size() && i < kZeilen; ++i) {
    // Each contrast is counted on its own. Pairs of different contrasts can share a word, so these
    // numbers may add up to more than the total in the message.
    const int32_t n = FreiePaare(PaareDerKontraste(paare, {kontraste[i]}));
    liste += "\r\n" + Cp1252ToUtf8(kontraste[i].Kontrast) + " (" + Cp1252ToUtf8(kontraste[i].Prozess) +
             "): " + std::to_string(n) + (n == 1 ? " Paar" : " Paare");
  }
  if (kontraste.size() > kZeilen) liste += "\r\n…";
  const std::string schluss = "\r\n\r\nWähle bitte entweder ein kleineres Spielfeld oder mehr Kontraste aus.";
  // The list goes between the total and the closing advice, so the advice stays last.
  const size_t ende = p.text.rfind(schluss);
  if (ende != std::string::npos) p.text = p.text.substr(0, ende) + liste + p.text.substr(ende);
  // The contrasts of a process lie on one board together: offer the first process
  // of the ticked ones that fills it.
  std::vector<std::string> gesehen;
  for (const TKontrast& k : kontraste) {
    // Several ticked contrasts can belong to one process; it is examined once, at its first
    // appearance in the ticked order.
    if (std::find(gesehen.begin(), gesehen.end(), k.Prozess) != gesehen.end()) continue;
    gesehen.push_back(k.Prozess);
    TMinimalpaare desProzesses;
    // Takes the pairs of all the process's contrasts, also of those not ticked, which is why this
    // can fill a board that the ticked ones could not.
    for (const TMinimalpaar& q : paare)
      if (q.Prozess == k.Prozess) desProzesses.push_back(q);
    const int32_t n = FreiePaare(desProzesses);
    if (n < PaareFuerKarten(kartenzahl)) continue;
    p.text += "\r\nAlle Kontraste der " + Cp1252ToUtf8(k.Prozess) + " zusammen geben " + std::to_string(n) +
              " Paare her.";
    // The label is UTF-8 for display, while `prozess` keeps the Windows-1252 bytes that match the
    // contrasts. `fehler` stays set, so the offer alone does not let the game start.
    p.buttons = {"OK", Cp1252ToUtf8(k.Prozess) + " wählen"};
    p.prozess = k.Prozess;
    break;
  }
  return p;
}

int32_t KartenzahlAusBildX(int x) {
  int32_t karten = 0;
  // The ranges overlap at their borders and a later test overwrites an earlier one: 225 first
  // gives 6, then 9. With else-if the left-hand layout would win.
  if (x >= 0 && x <= 112) karten = 4;
  if (x >= 112 && x <= 225) karten = 6;
  if (x >= 225 && x <= 337) karten = 9;
  if (x >= 337 && x <= 450) karten = 15;
  return karten;
}

int32_t RundenAusIndex(int32_t index) {
  switch (index) {
    case 0: return 3;
    case 1: return 5;
    case 2: return 10;
    case 3: return 20;
    // Also catches -1, the value of RundenIndex while nothing is picked.
    default: return 2;
  }
}

TStartPruefung PruefeStart(int32_t kartenzahl, int32_t spielerNr, bool optisch, bool akustisch, bool geschrieben,
                           const std::function<int32_t()>& moeglich) {
  using F = TStartPruefung::Fehler;
  TStartPruefung p;
  if (spielerNr == 0) {
    p.fehler = F::KeinSpieler;
    p.text = "Du musst erst einen Spieler auswählen. \r\n\r\nWillst Du zur Spielerverwaltung gehen?";
    p.buttons = {"Nein", "Ja, zur Spielerverwaltung"};
    return p;
  }
  if (kartenzahl == 0) {
    p.fehler = F::KeineKartenzahl;
    p.text =
        "Du hast noch gar nicht entschieden, wie viele Karten im Spiel sein sollen.\r\n\r\n"
        "Je größer das Spielfeld ist, desto länger dauert das Spiel.";
    p.buttons = {"OK"};
    return p;
  }
  if (!optisch && !akustisch && !geschrieben) {
    p.fehler = F::KeineAbfrage;
    p.text =
        "Bei der Abfrage müssen die Begriffe entweder geschrieben, ausgesprochen oder mit den Bildern "
        "angezeigt werden - woher sollst Du sonst wissen, welche Karte Du anklicken sollst?";
    p.buttons = {"OK"};
    return p;
  }
  // An empty `moeglich` counts as 0 terms, so a positive card count then fails with
  // ZuWenigBegriffe.
  const int32_t anzahl = moeglich ? moeglich() : 0;
  if (anzahl < kartenzahl) {
    p.fehler = F::ZuWenigBegriffe;
    p.text = "Für das Spiel, das Du starten willst, brauchst Du " + std::to_string(kartenzahl) +
             " Karten.\r\nDie getroffene Auswahl gibt aber nur " + std::to_string(anzahl) +
             " Karten her.\r\n\r\nWähle bitte entweder ein kleineres Spielfeld oder mehr Laute aus.";
    p.buttons = {"OK"};
  }
  return p;
}

TSpielEinstellungen EinstellungenAusWahl(const TNeuesSpielWahl& w) {
  TSpielEinstellungen e;
  e.Spielgroesse = w.Kartenzahl;
  // Stores the list index, not the rounds: index 2 is stored as 2, while KonfigurationAusWahl
  // gives the game 10.
  e.wielange = w.RundenIndex;
  e.speakit = w.Akustisch;
  e.showit = w.Optisch;
  e.geschrieben = w.Geschrieben;
  e.ShowWords = w.ShowWords;
  e.Speak = w.SpracheIndex;
  e.ErfolgMisserfolg = w.ErfolgMisserfolg;
  e.Laute = w.Laute;
  e.Begriffe = w.Begriffe;
  e.ParentLauteNr = w.ParentLaute;
  e.Kontraste = w.Kontraste;
  e.AusspracheBewerten = w.AusspracheBewerten;
  e.AusspracheAufnehmen = w.AusspracheAufnehmen;
  return e;
}

TSpielKonfiguration KonfigurationAusWahl(TDatenbank& db, int32_t spielerNr, const TNeuesSpielWahl& w) {
  TSpielKonfiguration k;
  k.Spielername = w.Spielername;
  k.SpielerNr = spielerNr;
  k.Kartenzahl = w.Kartenzahl;
  k.Runden = RundenAusIndex(w.RundenIndex);
  k.Vorsprechen = w.Akustisch;
  k.BildZeigen = w.Optisch;
  k.WoerterGeschrieben = w.Geschrieben;
  k.WoerterZeigen = w.ShowWords;
  k.Quittieren = w.ErfolgMisserfolg;
  k.AusspracheBewerten = w.AusspracheBewerten;
  // Recording takes effect only together with rating. EinstellungenAusWahl stores both ticks as
  // they are, so the recording tick survives while rating is off.
  k.AusspracheAufnehmen = w.AusspracheBewerten && w.AusspracheAufnehmen;
  k.Laute = w.Laute;
  k.Begriffe = w.Begriffe;
  k.ParentLaute = w.ParentLaute;
  k.Kontraste = w.Kontraste;
  // Stored together with the game row when the game starts.
  if (spielerNr != 0) k.Einstellungen = EinstellungsZeilen(db, spielerNr, EinstellungenAusWahl(w));
  return k;
}

bool NeuesSpielBefehl(TSpiel& spiel, TDatenbank& db, INeuesSpielDialog& dialog,
                      const std::function<void(const TSpielKonfiguration&)>& starten) {
  if (spiel.Laeuft()) {
    const int antwort = CurrentPrompt().ShowDialog(
        "Es läuft gerade ein Spiel mit " +
            MitteKuerzen(Cp1252ToUtf8(spiel.Konfiguration().Spielername), kNameInMeldung) + ".\r\n\r\n" +
            "Willst Du das laufende Spiel abbrechen, um ein neues Spiel zu starten?",
        {"Ja", "Nein"});
    // Only the first button, "Ja", goes on; every other answer keeps the running game.
    if (antwort != 0) return false;
  }
  // Nothing has been changed up to here, so cancelling the dialog leaves the running game, the
  // stored player and the voice as they were.
  if (!dialog.Execute()) return false;
  const TNeuesSpielWahl w = dialog.Wahl();

  // The setting is written in UTF-8, whereas GetSpielerNr below gets the name in Windows-1252 as
  // the dialog delivered it.
  WriteSetting("letzterspieler", Cp1252ToUtf8(w.Spielername));
  const TSpielKonfiguration a = KonfigurationAusWahl(db, db.GetSpielerNr(w.Spielername), w);
  // Set before the start so that the game begins with the chosen voice; any index other than 0 and
  // 1 leaves the current one.
  if (w.SpracheIndex == 0) spiel.SetAussprache(TAussprache::Weiblich);
  else if (w.SpracheIndex == 1) spiel.SetAussprache(TAussprache::Maennlich);
  if (starten) starten(a);
  else spiel.SpielStarten(a);
  return true;
}

}  // namespace wimmelo
