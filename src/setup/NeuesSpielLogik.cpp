#include "setup/NeuesSpielLogik.h"

#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "common/Settings.h"
#include "game/Spiel.h"
#include "store/Database.h"

namespace wimmelo {

void LeseEinstellungen(TDatenbank& db, int32_t spielerNr, TSpielEinstellungen& out) {
  out = TSpielEinstellungen{};
  const TSpielEinstellungen d;
  out.Spielgroesse = db.GetPrefInt(spielerNr, "Spielgroesse", d.Spielgroesse);
  out.geschrieben = db.GetPrefBool(spielerNr, "geschrieben", d.geschrieben);
  out.speakit = db.GetPrefBool(spielerNr, "speakit", d.speakit);
  out.showit = db.GetPrefBool(spielerNr, "showit", d.showit);
  out.ShowWords = db.GetPrefBool(spielerNr, "ShowWords", d.ShowWords);
  out.ErfolgMisserfolg = db.GetPrefBool(spielerNr, "ErfolgMisserfolg", d.ErfolgMisserfolg);
  out.wielange = db.GetPrefInt(spielerNr, "wielange", d.wielange);
  out.Speak = db.GetPrefInt(spielerNr, "Speak", d.Speak);
  // A list is taken whole or not at all, so a damaged one leaves its default.
  out.Laute = StrToIntList(db.GetPref(spielerNr, "Laute", ""));
  // After the program folder moved, the packs have new numbers, and so have their terms.
  out.Begriffe = db.AktuelleBegriffe(StrToIntList(db.GetPref(spielerNr, "Begriffe", "")));
  out.ParentLauteNr = StrToIntList(db.GetPref(spielerNr, "ParentLauteNr", ""));
  out.AusspracheBewerten = db.GetPrefBool(spielerNr, "AusspracheBewerten", d.AusspracheBewerten);
  out.AusspracheAufnehmen = db.GetPrefBool(spielerNr, "AusspracheAufnehmen", d.AusspracheAufnehmen);
}

std::vector<std::pair<std::string, std::string>> EinstellungsWerte(const TSpielEinstellungen& e) {
  return {{"Spielgroesse", std::to_string(e.Spielgroesse)},
          {"wielange", std::to_string(e.wielange)},
          {"speakit", BoolToPrefStr(e.speakit)},
          {"showit", BoolToPrefStr(e.showit)},
          {"geschrieben", BoolToPrefStr(e.geschrieben)},
          {"ShowWords", BoolToPrefStr(e.ShowWords)},
          {"Speak", std::to_string(e.Speak)},
          {"ErfolgMisserfolg", BoolToPrefStr(e.ErfolgMisserfolg)},
          {"Laute", IntListToStr(e.Laute)},
          {"Begriffe", IntListToStr(e.Begriffe)},
          {"ParentLauteNr", IntListToStr(e.ParentLauteNr)}};
}

std::vector<std::pair<std::string, std::string>> AusspracheWerte(TDatenbank& db, int32_t spielerNr,
                                                                 const TSpielEinstellungen& e) {
  // Only once the rating was used: the preferences of everyone else stay the rows
  // they always were.
  const bool schonGespeichert = !db.GetPref(spielerNr, "AusspracheBewerten", "").empty();
  if (!e.AusspracheBewerten && !e.AusspracheAufnehmen && !schonGespeichert) return {};
  return {{"AusspracheBewerten", BoolToPrefStr(e.AusspracheBewerten)},
          {"AusspracheAufnehmen", BoolToPrefStr(e.AusspracheAufnehmen)}};
}

void SchreibeEinstellungen(TDatenbank& db, int32_t spielerNr, const TSpielEinstellungen& e) {
  for (const auto& [key, value] : EinstellungsWerte(e)) db.SetPref(spielerNr, key, value);
  for (const auto& [key, value] : AusspracheWerte(db, spielerNr, e)) db.SetPref(spielerNr, key, value);
}

int32_t KartenzahlAusBildX(int x) {
  int32_t karten = 0;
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

bool NeuesSpielBefehl(TSpiel& spiel, TDatenbank& db, INeuesSpielDialog& dialog,
                      const std::function<void(const TSpielAuswahl&)>& starten) {
  if (spiel.SpielOptionen.Laeuft) {
    const int antwort = CurrentPrompt().ShowDialog(
        "Es läuft gerade ein Spiel mit " +
            MitteKuerzen(Cp1252ToUtf8(spiel.SpielOptionen.Spielername), kNameInMeldung) + ".\r\n\r\n" +
            "Willst Du das laufende Spiel abbrechen, um ein neues Spiel zu starten?",
        {"Ja", "Nein"});
    if (antwort != 0) return false;
  }
  if (!dialog.Execute()) return false;
  const TNeuesSpielWahl w = dialog.Wahl();

  WriteSetting("letzterspieler", Cp1252ToUtf8(w.Spielername));
  const int32_t spielerNr = db.GetSpielerNr(w.Spielername);
  TSpielAuswahl a;
  if (spielerNr != 0) {
    TSpielEinstellungen e;
    e.Spielgroesse = w.Kartenzahl;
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
    e.AusspracheBewerten = w.AusspracheBewerten;
    e.AusspracheAufnehmen = w.AusspracheAufnehmen;
    // Stored together with the game row when the game starts.
    a.Einstellungen = EinstellungsWerte(e);
    for (auto& wert : AusspracheWerte(db, spielerNr, e)) a.Einstellungen.push_back(std::move(wert));
  }

  if (w.SpracheIndex == 0) spiel.Aussprache = TAussprache::Weiblich;
  else if (w.SpracheIndex == 1) spiel.Aussprache = TAussprache::Maennlich;

  a.Spielername = w.Spielername;
  a.SpielerNr = spielerNr;
  a.Kartenzahl = w.Kartenzahl;
  a.Runden = RundenAusIndex(w.RundenIndex);
  a.Vorsprechen = w.Akustisch;
  a.BildZeigen = w.Optisch;
  a.WoerterZeigen = w.ShowWords;
  a.Quittieren = w.ErfolgMisserfolg;
  a.AusspracheBewerten = w.AusspracheBewerten;
  a.AusspracheAufnehmen = w.AusspracheBewerten && w.AusspracheAufnehmen;
  a.Laute = w.Laute;
  a.Begriffe = w.Begriffe;
  a.ParentLaute = w.ParentLaute;
  if (starten) starten(a);
  else spiel.SpielStarten(a);
  return true;
}

}  // namespace wimmelo
