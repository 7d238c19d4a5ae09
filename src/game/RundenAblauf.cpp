#include "game/RundenAblauf.h"

namespace wimmelo {

namespace {

using Z = Zustand;
using E = TEreignis;
using B = TBedingung;
using A = TAktion;

constexpr TStand S(Z z) { return {z, TLage::Spiel}; }
constexpr TStand Gehalten(Z z) { return {z, TLage::Angehalten}; }
constexpr TStand kBewertung{Z::NeueRunde, TLage::Bewertung};
constexpr TStand kIrgendwo{kJeder, TLage::Jede};

// The states of a running round: the game can be held in each of them.
constexpr Z kRundenZustaende[] = {Z::WarteAufKlick,     Z::KarteGeklickt,  Z::KlickwortLaeuft, Z::KlickAuswerten,
                                  Z::FrageLaeuft,       Z::ZielwortLaeuft, Z::QuittungLaeuft,  Z::NeueRunde,
                                  Z::AufgabensoundGestartet, Z::AufgabensoundLaeuft, Z::FrageStellen,
                                  Z::WortAufWunsch,     Z::Pause};

// Held while the round was still being asked (or waited for its click): the
// question comes again, and the round's time goes on once it has ended.
constexpr Z kFragtNoch[] = {Z::WarteAufKlick,      Z::FrageLaeuft, Z::ZielwortLaeuft, Z::AufgabensoundGestartet,
                            Z::AufgabensoundLaeuft, Z::FrageStellen, Z::WortAufWunsch};

std::vector<TUebergang> Baue() {
  std::vector<TUebergang> t = {
      // The acting steps, one per StateTimer tick.
      {S(Z::NeueRunde), E::Tick, B::BewertungFaellig, A::BewertungZeigen, kBewertung},
      {S(Z::NeueRunde), E::Tick, B::Immer, A::RundeZiehen, S(Z::AufgabensoundGestartet)},
      {kBewertung, E::Tick, B::Immer, A::MikrofonPruefen, kBewertung},
      // Without a task sound nothing would end state 31: the question comes at once.
      {S(Z::AufgabensoundGestartet), E::Tick, B::AufgabensoundFehlt, A::Aufgabenstellung, S(Z::FrageStellen)},
      {S(Z::AufgabensoundGestartet), E::Tick, B::Immer, A::Aufgabenstellung, S(Z::AufgabensoundLaeuft)},
      {S(Z::FrageStellen), E::Tick, B::Immer, A::FrageStellen, S(Z::FrageLaeuft)},
      {S(Z::KarteGeklickt), E::Tick, B::KeineAussprache, A::Keine, S(Z::KlickAuswerten)},
      {S(Z::KarteGeklickt), E::Tick, B::Immer, A::KlickwortSprechen, S(Z::KlickwortLaeuft)},
      {S(Z::KlickAuswerten), E::Tick, B::Quittieren, A::Auswerten, S(Z::QuittungLaeuft)},
      {S(Z::KlickAuswerten), E::Tick, B::Immer, A::Auswerten, S(Z::Pause)},

      // The end of a sound (or a sound that could not be started).
      // The task sound is started in state 29 but waited for only from state 31 on:
      // an end that comes in between stays pending, or the round would wait for ever.
      {S(Z::AufgabensoundGestartet), E::SoundEnded, B::Immer, A::Behalten, S(Z::AufgabensoundGestartet)},
      {S(Z::AufgabensoundLaeuft), E::SoundEnded, B::Immer, A::Keine, S(Z::FrageStellen)},
      {S(Z::FrageLaeuft), E::SoundEnded, B::Immer, A::Zielwort, S(Z::ZielwortLaeuft)},
      {S(Z::ZielwortLaeuft), E::SoundEnded, B::Immer, A::WartenZeichnen, S(Z::WarteAufKlick)},
      {S(Z::KlickwortLaeuft), E::SoundEnded, B::Immer, A::Keine, S(Z::KlickAuswerten)},
      {S(Z::QuittungLaeuft), E::SoundEnded, B::Immer, A::Keine, S(Z::NeueRunde)},
      {S(Z::WortAufWunsch), E::SoundEnded, B::Immer, A::Warten, S(Z::WarteAufKlick)},
      // Nothing plays while held; an end that comes all the same waits.
      {{kJeder, TLage::Angehalten}, E::SoundEnded, B::Immer, A::Behalten, {kJeder, TLage::Angehalten}},

      {S(Z::Pause), E::PauseTick, B::PauseVorbei, A::Keine, S(Z::NeueRunde)},

      // The child's input while waiting for the click.
      {S(Z::WarteAufKlick), E::Repeat, B::Immer, A::Zeichnen, S(Z::FrageStellen)},
      {S(Z::WarteAufKlick), E::Click, B::Immer, A::Keine, S(Z::KarteGeklickt)},
      {S(Z::WarteAufKlick), E::Say, B::Immer, A::Vorsprechen, S(Z::WortAufWunsch)},

      {kBewertung, E::Rated, B::Immer, A::Bewerten, S(Z::NeueRunde)},
  };

  for (Z z : kRundenZustaende)
    t.push_back({S(z), E::Hold, B::SpielLaeuft, A::Anhalten, Gehalten(kJeder)});
  t.push_back({kBewertung, E::Hold, B::SpielLaeuft, A::Anhalten, Gehalten(kJeder)});

  // Going on: a hold that outlived its game only ends; a round still being asked
  // is asked again; a cut-off clicked word is evaluated, a cut-off feedback sound
  // leads to the next round; anything else goes on where it stood.
  t.push_back({Gehalten(kJeder), E::Resume, B::SpielLaeuftNicht, A::PauseEnde, S(kJeder)});
  for (Z z : kFragtNoch) t.push_back({Gehalten(z), E::Resume, B::Immer, A::FrageWiederholen, S(Z::FrageStellen)});
  t.push_back({Gehalten(Z::KlickwortLaeuft), E::Resume, B::Immer, A::Weiter, S(Z::KlickAuswerten)});
  t.push_back({Gehalten(Z::QuittungLaeuft), E::Resume, B::Immer, A::Weiter, S(Z::NeueRunde)});
  t.push_back({Gehalten(kJeder), E::Resume, B::Immer, A::Weiter, S(kJeder)});

  // From wherever the game stands, held or not.
  t.push_back({kIrgendwo, E::Start, B::Immer, A::Keine, S(Z::NeueRunde)});
  t.push_back({kIrgendwo, E::End, B::Immer, A::Keine, S(Z::SpielVorbei)});
  t.push_back({kIrgendwo, E::Abandon, B::Immer, A::Keine, S(Z::SpielVorbei)});
  t.push_back({kIrgendwo, E::Show, B::Immer, A::Keine, S(Z::Programmstart)});
  return t;
}

bool Passt(const TStand& von, const TStand& stand) {
  return (von.nummer == kJeder || von.nummer == stand.nummer) && (von.lage == TLage::Jede || von.lage == stand.lage);
}

}  // namespace

const std::vector<TUebergang>& TRundenAblauf::Tabelle() {
  static const std::vector<TUebergang> tabelle = Baue();
  return tabelle;
}

const TUebergang* TRundenAblauf::Finde(TEreignis ereignis, const std::function<bool(TBedingung)>& gilt) const {
  for (const TUebergang& u : Tabelle()) {
    if (u.ereignis != ereignis || !Passt(u.von, stand_)) continue;
    if (u.wenn == TBedingung::Immer || (gilt && gilt(u.wenn))) return &u;
  }
  return nullptr;
}

void TRundenAblauf::Gehe(const TUebergang& uebergang) {
  const TStand& nach = uebergang.nach;
  stand_ = {nach.nummer == kJeder ? stand_.nummer : nach.nummer, nach.lage};
}

}  // namespace wimmelo
