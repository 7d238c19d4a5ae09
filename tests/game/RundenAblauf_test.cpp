// The round's table on its own: which step each event leads to in each state, with
// the conditions the game answers.
#include "game/RundenAblauf.h"

#include <gtest/gtest.h>

#include "game/Bildschirm.h"

#include <set>
#include <vector>

#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using Z = Zustand;
using E = TEreignis;
using B = TBedingung;
using A = TAktion;

constexpr TStand S(Z z) { return {z, TLage::Spiel}; }
constexpr TStand H(Z z) { return {z, TLage::Angehalten}; }
constexpr TStand kBewertung{Z::NeueRunde, TLage::Bewertung};

struct Fall {
  TStand von;
  E ereignis;
  std::set<B> wahr;  // the conditions that hold; every other one does not
  bool geht;         // false: the event changes nothing here
  A aktion;
  TStand nach;
};

std::string Name(const TStand& s) {
  const char* lage = s.lage == TLage::Angehalten ? " held" : s.lage == TLage::Bewertung ? " rating" : "";
  return std::to_string(ZustandNummer(s.nummer)) + lage;
}

const TUebergang* Finde(const TRundenAblauf& t, E e, const std::set<B>& wahr) {
  return t.Finde(e, [&](B b) { return wahr.count(b) > 0; });
}

// The state machine's steps as the round runs them, and the events each state ignores.
const Fall kFaelle[] = {
    // Acting steps on the 30 ms tick.
    {S(Z::NeueRunde), E::Tick, {}, true, A::RundeZiehen, S(Z::AufgabensoundGestartet)},
    {S(Z::NeueRunde), E::Tick, {B::BewertungFaellig}, true, A::BewertungZeigen, kBewertung},
    {S(Z::AufgabensoundGestartet), E::Tick, {}, true, A::Aufgabenstellung, S(Z::AufgabensoundLaeuft)},
    {S(Z::AufgabensoundGestartet), E::Tick, {B::AufgabensoundFehlt}, true, A::Aufgabenstellung, S(Z::FrageStellen)},
    {S(Z::FrageStellen), E::Tick, {}, true, A::FrageStellen, S(Z::FrageLaeuft)},
    {S(Z::KarteGeklickt), E::Tick, {}, true, A::KlickwortSprechen, S(Z::KlickwortLaeuft)},
    {S(Z::KarteGeklickt), E::Tick, {B::KeineAussprache}, true, A::Keine, S(Z::KlickAuswerten)},
    {S(Z::KlickAuswerten), E::Tick, {}, true, A::Auswerten, S(Z::Pause)},
    {S(Z::KlickAuswerten), E::Tick, {B::Quittieren}, true, A::Auswerten, S(Z::QuittungLaeuft)},
    {kBewertung, E::Tick, {B::BewertungFaellig}, true, A::MikrofonPruefen, kBewertung},
    // Waiting states do nothing on a tick.
    {S(Z::WarteAufKlick), E::Tick, {}, false, A::Keine, {}},
    {S(Z::FrageLaeuft), E::Tick, {}, false, A::Keine, {}},
    {S(Z::Pause), E::Tick, {B::PauseVorbei}, false, A::Keine, {}},
    {S(Z::SpielVorbei), E::Tick, {}, false, A::Keine, {}},
    {H(Z::FrageStellen), E::Tick, {}, false, A::Keine, {}},
    // The end of a sound.
    {S(Z::AufgabensoundLaeuft), E::SoundEnded, {}, true, A::Keine, S(Z::FrageStellen)},
    {S(Z::FrageLaeuft), E::SoundEnded, {}, true, A::Zielwort, S(Z::ZielwortLaeuft)},
    {S(Z::ZielwortLaeuft), E::SoundEnded, {}, true, A::WartenZeichnen, S(Z::WarteAufKlick)},
    {S(Z::KlickwortLaeuft), E::SoundEnded, {}, true, A::Keine, S(Z::KlickAuswerten)},
    {S(Z::QuittungLaeuft), E::SoundEnded, {}, true, A::Keine, S(Z::NeueRunde)},
    {S(Z::WortAufWunsch), E::SoundEnded, {}, true, A::Warten, S(Z::WarteAufKlick)},
    // Started in 29, waited for from 31 on: the end stays pending in between.
    {S(Z::AufgabensoundGestartet), E::SoundEnded, {}, true, A::Behalten, S(Z::AufgabensoundGestartet)},
    {H(Z::FrageLaeuft), E::SoundEnded, {}, true, A::Behalten, H(Z::FrageLaeuft)},
    {S(Z::SpielVorbei), E::SoundEnded, {}, false, A::Keine, {}},  // "tuschfertig"
    {S(Z::WarteAufKlick), E::SoundEnded, {}, false, A::Keine, {}},
    {kBewertung, E::SoundEnded, {}, false, A::Keine, {}},
    // The pause after a silent evaluation.
    {S(Z::Pause), E::PauseTick, {}, false, A::Keine, {}},
    {S(Z::Pause), E::PauseTick, {B::PauseVorbei}, true, A::Keine, S(Z::NeueRunde)},
    {S(Z::WarteAufKlick), E::PauseTick, {B::PauseVorbei}, false, A::Keine, {}},
    // Input: only the wait takes it.
    {S(Z::WarteAufKlick), E::Click, {}, true, A::Keine, S(Z::KarteGeklickt)},
    {S(Z::WarteAufKlick), E::Say, {}, true, A::Vorsprechen, S(Z::WortAufWunsch)},
    {S(Z::WarteAufKlick), E::Repeat, {}, true, A::Zeichnen, S(Z::FrageStellen)},
    {S(Z::FrageLaeuft), E::Click, {}, false, A::Keine, {}},
    {S(Z::KlickwortLaeuft), E::Repeat, {}, false, A::Keine, {}},
    {S(Z::WortAufWunsch), E::Say, {}, false, A::Keine, {}},
    {kBewertung, E::Click, {}, false, A::Keine, {}},
    {H(Z::WarteAufKlick), E::Click, {}, false, A::Keine, {}},
    // The rating board.
    {kBewertung, E::Rated, {}, true, A::Bewerten, S(Z::NeueRunde)},
    {S(Z::NeueRunde), E::Rated, {}, false, A::Keine, {}},
    {H(Z::NeueRunde), E::Rated, {}, false, A::Keine, {}},
    // Holding: in a running game only, and not twice.
    {S(Z::WarteAufKlick), E::Hold, {B::SpielLaeuft}, true, A::Anhalten, H(Z::WarteAufKlick)},
    {S(Z::Pause), E::Hold, {B::SpielLaeuft}, true, A::Anhalten, H(Z::Pause)},
    {kBewertung, E::Hold, {B::SpielLaeuft}, true, A::Anhalten, H(Z::NeueRunde)},
    {S(Z::WarteAufKlick), E::Hold, {}, false, A::Keine, {}},
    {S(Z::Programmstart), E::Hold, {B::SpielLaeuft}, false, A::Keine, {}},
    {S(Z::SpielVorbei), E::Hold, {B::SpielLaeuft}, false, A::Keine, {}},
    {H(Z::WarteAufKlick), E::Hold, {B::SpielLaeuft}, false, A::Keine, {}},
    {S(Z::WarteAufKlick), E::Resume, {B::SpielLaeuft}, false, A::Keine, {}},
    // Going on.
    {H(Z::WarteAufKlick), E::Resume, {B::SpielLaeuft}, true, A::FrageWiederholen, S(Z::FrageStellen)},
    {H(Z::KlickwortLaeuft), E::Resume, {B::SpielLaeuft}, true, A::Weiter, S(Z::KlickAuswerten)},
    {H(Z::QuittungLaeuft), E::Resume, {B::SpielLaeuft}, true, A::Weiter, S(Z::NeueRunde)},
    {H(Z::KlickAuswerten), E::Resume, {B::SpielLaeuft}, true, A::Weiter, S(Z::KlickAuswerten)},
    {H(Z::Pause), E::Resume, {B::SpielLaeuft}, true, A::Weiter, S(Z::Pause)},
    {H(Z::NeueRunde), E::Resume, {B::SpielLaeuft}, true, A::Weiter, S(Z::NeueRunde)},
    {H(Z::WarteAufKlick), E::Resume, {B::SpielLaeuftNicht}, true, A::PauseEnde, S(Z::WarteAufKlick)},
    // From anywhere, held or not.
    {H(Z::FrageLaeuft), E::Abandon, {}, true, A::Keine, S(Z::SpielVorbei)},
    {kBewertung, E::Abandon, {}, true, A::Keine, S(Z::SpielVorbei)},
    {H(Z::Pause), E::Start, {}, true, A::Keine, S(Z::NeueRunde)},
    {S(Z::SpielVorbei), E::Start, {}, true, A::Keine, S(Z::NeueRunde)},
    {S(Z::AufgabensoundGestartet), E::End, {}, true, A::Keine, S(Z::SpielVorbei)},
    {H(Z::KlickAuswerten), E::End, {}, true, A::Keine, S(Z::SpielVorbei)},
    {S(Z::WarteAufKlick), E::Show, {}, true, A::Keine, S(Z::Programmstart)},
};

TEST(RundenAblauf, eachEventLeadsToItsStepOrChangesNothing) {
  for (const Fall& f : kFaelle) {
    SCOPED_TRACE(Name(f.von) + ", event " + std::to_string(static_cast<int>(f.ereignis)));
    TRundenAblauf t;
    TSpielZugang::Setze(t, f.von);
    const TUebergang* u = Finde(t, f.ereignis, f.wahr);
    if (!f.geht) {
      EXPECT_EQ(u, nullptr) << "leads to " << (u ? Name(u->nach) : "");
      continue;
    }
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->aktion, f.aktion);
    t.Gehe(*u);
    EXPECT_EQ(Name(t.Stand()), Name(f.nach));
  }
}

// Held in any state of a running round, the game goes on where it belongs: a round
// still being asked is asked again, everything else goes on as it stood (a cut-off
// word or feedback sound as at its end), and a hold that outlived its game only ends.
TEST(RundenAblauf, holdAndResumeFromEveryStateOfARound) {
  struct Weiter {
    Z gehalten, weiter;
  };
  const Weiter kWeiter[] = {{Z::WarteAufKlick, Z::FrageStellen},  {Z::KarteGeklickt, Z::KarteGeklickt},
                            {Z::KlickwortLaeuft, Z::KlickAuswerten}, {Z::KlickAuswerten, Z::KlickAuswerten},
                            {Z::FrageLaeuft, Z::FrageStellen},      {Z::ZielwortLaeuft, Z::FrageStellen},
                            {Z::QuittungLaeuft, Z::NeueRunde},      {Z::NeueRunde, Z::NeueRunde},
                            {Z::AufgabensoundGestartet, Z::FrageStellen}, {Z::AufgabensoundLaeuft, Z::FrageStellen},
                            {Z::FrageStellen, Z::FrageStellen},     {Z::WortAufWunsch, Z::FrageStellen},
                            {Z::Pause, Z::Pause}};
  for (const Weiter& w : kWeiter) {
    SCOPED_TRACE(ZustandNummer(w.gehalten));
    TRundenAblauf t;
    TSpielZugang::Setze(t, S(w.gehalten));
    const TUebergang* halt = Finde(t, E::Hold, {B::SpielLaeuft});
    ASSERT_NE(halt, nullptr);
    t.Gehe(*halt);
    EXPECT_EQ(t.Stand(), H(w.gehalten)) << "held, the state is the one it resumes to";
    // Nothing the round waits for moves a held game.
    for (E e : {E::Tick, E::PauseTick, E::Click, E::Say, E::Repeat, E::Rated, E::Hold}) {
      const TUebergang* u = Finde(t, e, {B::SpielLaeuft, B::PauseVorbei, B::BewertungFaellig, B::Quittieren});
      EXPECT_EQ(u, nullptr) << "event " << static_cast<int>(e);
    }
    TRundenAblauf ohneSpiel = t;
    const TUebergang* weiter = Finde(t, E::Resume, {B::SpielLaeuft});
    ASSERT_NE(weiter, nullptr);
    t.Gehe(*weiter);
    EXPECT_EQ(t.Stand(), S(w.weiter));
    const TUebergang* ende = Finde(ohneSpiel, E::Resume, {B::SpielLaeuftNicht});
    ASSERT_NE(ende, nullptr);
    ohneSpiel.Gehe(*ende);
    EXPECT_EQ(ohneSpiel.Stand(), S(w.gehalten));
  }
}

// Two whole rounds by events alone, the way the window's first show and a new game
// lead into them: with every sound and the feedback, then silent and rated.
TEST(RundenAblauf, roundsRunThroughTheNumberedStates) {
  struct Schritt {
    E ereignis;
    std::set<B> wahr;
    TStand nach;
  };
  const std::vector<Schritt> kRunden = {
      {E::Show, {}, S(Z::Programmstart)},
      {E::Start, {}, S(Z::NeueRunde)},
      {E::Tick, {}, S(Z::AufgabensoundGestartet)},
      {E::Tick, {}, S(Z::AufgabensoundLaeuft)},
      {E::SoundEnded, {}, S(Z::FrageStellen)},
      {E::Tick, {}, S(Z::FrageLaeuft)},
      {E::SoundEnded, {}, S(Z::ZielwortLaeuft)},
      {E::SoundEnded, {}, S(Z::WarteAufKlick)},
      {E::Say, {}, S(Z::WortAufWunsch)},
      {E::SoundEnded, {}, S(Z::WarteAufKlick)},
      {E::Repeat, {}, S(Z::FrageStellen)},
      {E::Tick, {}, S(Z::FrageLaeuft)},
      {E::SoundEnded, {}, S(Z::ZielwortLaeuft)},
      {E::SoundEnded, {}, S(Z::WarteAufKlick)},
      {E::Click, {}, S(Z::KarteGeklickt)},
      {E::Tick, {}, S(Z::KlickwortLaeuft)},
      {E::SoundEnded, {}, S(Z::KlickAuswerten)},
      {E::Tick, {B::Quittieren}, S(Z::QuittungLaeuft)},
      {E::SoundEnded, {}, S(Z::NeueRunde)},
      // The second round: no task sound, no spoken word, no feedback, then rated.
      {E::Tick, {}, S(Z::AufgabensoundGestartet)},
      {E::Tick, {B::AufgabensoundFehlt}, S(Z::FrageStellen)},
      {E::Tick, {}, S(Z::FrageLaeuft)},
      {E::SoundEnded, {}, S(Z::ZielwortLaeuft)},
      {E::SoundEnded, {}, S(Z::WarteAufKlick)},
      {E::Click, {}, S(Z::KarteGeklickt)},
      {E::Tick, {B::KeineAussprache}, S(Z::KlickAuswerten)},
      {E::Tick, {}, S(Z::Pause)},
      {E::PauseTick, {B::PauseVorbei}, S(Z::NeueRunde)},
      {E::Tick, {B::BewertungFaellig}, kBewertung},
      {E::Hold, {B::SpielLaeuft}, H(Z::NeueRunde)},
      {E::Resume, {B::SpielLaeuft}, S(Z::NeueRunde)},
      {E::Tick, {B::BewertungFaellig}, kBewertung},
      {E::Rated, {}, S(Z::NeueRunde)},
      {E::End, {}, S(Z::SpielVorbei)},
  };
  TRundenAblauf t;
  TSpielZugang::Setze(t, S(Z::SpielVorbei));
  for (size_t i = 0; i < kRunden.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const TUebergang* u = Finde(t, kRunden[i].ereignis, kRunden[i].wahr);
    ASSERT_NE(u, nullptr);
    t.Gehe(*u);
    ASSERT_EQ(Name(t.Stand()), Name(kRunden[i].nach));
  }
}

// The rows are tried in order: a row whose condition holds must not lie behind one
// without a condition for the same state and event, or it would never be taken.
TEST(RundenAblauf, noRowIsHiddenBehindAnUnconditionalOne) {
  const auto& tabelle = TRundenAblauf::Tabelle();
  for (size_t i = 0; i < tabelle.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      const TUebergang& frueh = tabelle[j];
      const TUebergang& spaet = tabelle[i];
      const bool gleicheLage = frueh.von.lage == TLage::Jede || frueh.von.lage == spaet.von.lage;
      const bool gleicheNummer = frueh.von.nummer == kJeder || frueh.von.nummer == spaet.von.nummer;
      EXPECT_FALSE(frueh.ereignis == spaet.ereignis && gleicheLage && gleicheNummer && frueh.wenn == B::Immer)
          << "row " << i << " (" << Name(spaet.von) << ") lies behind row " << j;
    }
  }
}

// One place says which screen shows: the drawing and the window's targets follow it.
TEST(RundenAblauf, eachStandShowsItsScreen) {
  using T = TBildschirm;
  struct Bild {
    TStand stand;
    T bildschirm;
  };
  const Bild kBilder[] = {
      {S(Z::Programmstart), T::Willkommen}, {S(Z::SpielVorbei), T::Willkommen},
      {S(Z::NeueRunde), T::Frage},          {S(Z::AufgabensoundGestartet), T::Frage},
      {S(Z::AufgabensoundLaeuft), T::Frage}, {S(Z::FrageStellen), T::Frage},
      {S(Z::FrageLaeuft), T::Frage},        {S(Z::ZielwortLaeuft), T::Frage},
      {S(Z::WarteAufKlick), T::Brett},      {S(Z::KarteGeklickt), T::Brett},
      {S(Z::KlickwortLaeuft), T::Brett},    {S(Z::KlickAuswerten), T::Brett},
      {S(Z::QuittungLaeuft), T::Brett},     {S(Z::WortAufWunsch), T::Brett},
      {S(Z::Pause), T::Brett},              {kBewertung, T::Bewertung},
      {H(Z::WarteAufKlick), T::Pause},      {H(Z::FrageLaeuft), T::Pause},
      {H(Z::NeueRunde), T::Pause},
  };
  for (const Bild& b : kBilder) EXPECT_EQ(BildschirmVon(b.stand), b.bildschirm) << Name(b.stand);
}

}  // namespace
}  // namespace wimmelo
