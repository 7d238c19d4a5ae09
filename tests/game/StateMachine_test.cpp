// The round as a sequence of timer ticks and clicks: each script step is an action
// and the state it must lead to.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "common/Cp1252.h"

#include "Fixtures.h"
#include "support/SpielZugang.h"

namespace wimmelo {
namespace {

using test::SpielUmgebung;

// One row of the table: the options and recordings a game starts with, the script to run, and what
// must have been seen by its end. The rows are filled by position, so the order of the fields is
// part of the table. A field added at the end with a default, like `runden`, leaves the existing
// rows as they are.
struct Case {
  // Also becomes part of the test's name, where anything but a letter or digit turns into '_'. Two
  // rows must still differ after that.
  const char* name;
  bool vorsprechen = true, quittieren = true;
  TAussprache aussprache = TAussprache::Weiblich;
  bool systemMp3 = true, begriffMp3 = true;
  // The index of the button to press. It also selects the closing check: with an answer there must
  // have been exactly one dialog, without one no prompt at all.
  std::vector<int> antworten;  // for the message dialog
  // t StateTimer, m the end of a recording, a ablaufTimer, L/W left click on the target / another card,
  // M middle click on the target, R right click on the target, P the repeat button,
  // X a left click on some card that must be ignored. Each followed by the state expected.
  const char* script;
  const char* status;  // status text at the end
  // A move counts once state 19 has been left: rows that stop in 19 expect 0, rows that go on from
  // it expect one for each round.
  int zuege;           // moves stored
  // Every recording played, in order: auf(gabensound), das_/dies_ + voice (the
  // question with or without the spoken word), ziel_ / ander_ + voice + variant
  // (the target's or another card's word), gut, schlecht, tuschfertig.
  const char* gespielt;
  // Every status text set, in order: A "Aufgabenstellung", W "Wo ist der gesuchte
  // Begriff?", B "Begriff wird ausgesprochen", R "Das war richtig!", F "Das war
  // falsch", E "Das Spiel ist beendet.".
  const char* stati;
  // The last row sets 1, so the tick after its only round leads to state 2 and not into another
  // round.
  int runden = 10;
};

// The first row traced: the tick into 30 plays the task sound, 31 waits for its end, and the tick
// into 26 plays the question. Its end leads to 27, which plays the target's word in variant 1, and
// the end of that to 10, the wait for a click. After L17 the tick into 18 plays the clicked word
// in variant 2, 28 plays the feedback, and from 29 the next round begins. Without system
// recordings the waits drop out: t30 t32 t27.
const Case kCases[] = {
    {"full round, into the next one's target word", true, true, TAussprache::Weiblich, true, true, {},
     "t30 t31 m32 t26 m27 m10 L17 t18 m19 t28 m29 t30 t31 m32 t26 m27", "Aufgabenstellung", 1,
     "auf das_w ziel_w1 ziel_w2 gut auf das_w ziel_w1", "A A W R A A"},
    {"task sound ending at once is not lost", true, true, TAussprache::Weiblich, true, true, {},
     "t30 m30 t31 m32 t26", "Aufgabenstellung", 0, "auf das_w", "A A"},
    // The player tells an end once: one told too early is taken up by the next tick.
    {"task sound told ended before it is waited for", true, true, TAussprache::Weiblich, true, true, {},
     "t30 m30 t31 t26", "Aufgabenstellung", 0, "auf das_w", "A A"},
    {"without spoken target", false, true, TAussprache::Maennlich, true, true, {},
     "t30 t31 m32 t26 m10 M17 t18 m19 t28 m29", "Das war richtig!", 1, "auf dies_m ziel_m2 gut", "A A W R"},
    {"without feedback: pause of six ticks", true, false, TAussprache::Unset, true, true, {},
     "t30 t31 m32 t26 m27 m10 W17 t18 m19 t34 a34 a34 a34 a34 a34 a29 t30", "Das war falsch", 1,
     "auf das_m ziel_m1 ander_m2 auf", "A A W F"},
    {"clicked word not spoken", true, true, TAussprache::Keine, true, true, {},
     "t30 t31 m32 t26 m27 m10 L17 t19 t28 m29", "Das war richtig!", 1, "auf das_m ziel_m1 gut", "A A W R"},
    {"wrong click", true, true, TAussprache::Weiblich, true, true, {},
     "t30 t31 m32 t26 m27 m10 W17 t18 m19 t28", "Das war falsch", 1, "auf das_w ziel_w1 ander_w2 schlecht",
     "A A W F"},
    {"right click speaks and returns to the wait", true, true, TAussprache::Keine, true, true, {},
     "t30 t31 m32 t26 m27 m10 R33 m10 R33 m10 L17 t19", "Wo ist der gesuchte Begriff?", 0,
     "auf das_m ziel_m1 ziel_m1 ziel_m1", "A A W B W B W"},
    {"repeat button asks again", true, true, TAussprache::Weiblich, true, true, {},
     "t30 t31 m32 t26 m27 m10 P32 t26 m27 m10 L17 t18 m19", "Wo ist der gesuchte Begriff?", 0,
     "auf das_w ziel_w1 das_w ziel_w1 ziel_w2", "A A W A W"},
    {"clicks outside state 10 are ignored", true, true, TAussprache::Weiblich, true, true, {},
     "t30 X30 t31 X31 m32 X32 t26 X26 m27 X27 m10 L17 X17 t18 X18 m19 X19 t28 X28 m29 X29", "Das war richtig!",
     1, "auf das_w ziel_w1 ziel_w2 gut", "A A W R"},
    {"missing system recordings never wait", true, true, TAussprache::Weiblich, false, true, {},
     "t30 t32 t27 m10 L17 t18 m19 t29 t30", "Das war richtig!", 1, "ziel_w1 ziel_w2", "A A W R"},
    {"missing term recordings: question, then switch speaking off", true, true, TAussprache::Weiblich, true,
     false, {0}, "t30 t31 m32 t26 m10 L17 t19 t28 m29 t30 t31 m32 t26 m10 L17 t19 t28", "Das war richtig!", 2,
     "auf das_w gut auf das_m gut", "A A W R A A W R"},
    {"missing term recordings, speaking kept", true, false, TAussprache::Maennlich, true, false, {1},
     "t30 t31 m32 t26 m10 L17 t19 t34", "Das war richtig!", 1, "auf das_m", "A A W R"},
    {"the last round ends with the fanfare", true, true, TAussprache::Weiblich, true, true, {},
     "t30 t31 m32 t26 m27 m10 L17 t18 m19 t28 m29 t2", "Das Spiel ist beendet.", 1,
     "auf das_w ziel_w1 ziel_w2 gut tuschfertig", "A A W R E", 1},
};

// A recording's marker as a token of Case::gespielt.
std::string Token(const std::string& name, const std::string& ziel) {
  // The names are compared whole. A name that is neither here nor of the term form comes back with
  // a leading "?", so it shows up in the compared text and is not lost.
  static const std::map<std::string, std::string> kSystem = {
      {"aufgabensound", "auf"},
      {"woverstecktsichdasbild_w", "das_w"},
      {"woverstecktsichdasbild_m", "das_m"},
      {"woverstecktsichdiesesbild_w", "dies_w"},
      {"woverstecktsichdiesesbild_m", "dies_m"},
      {"gut", "gut"},
      {"schlecht", "schlecht"},
      {"tuschfertig", "tuschfertig"}};
  if (const auto s = kSystem.find(name); s != kSystem.end()) return s->second;
  // "<term> w1.mp3"
  const auto blank = name.rfind(' ');
  // After the last blank there must be at least the six characters of "w1.mp3", hence blank + 7:
  // "apfel w1.mp3" has its blank at 5 and is just long enough with 12. Searching from the end lets
  // a term contain blanks itself.
  if (blank == std::string::npos || name.size() < blank + 7) return "?" + name;
  // With the target "apfel", "apfel w1.mp3" gives "ziel_w1" and "birne m2.mp3" gives "ander_m2".
  // The comparison is exact, so the caller passes the target in lower case.
  return (name.substr(0, blank) == ziel ? "ziel_" : "ander_") + name.substr(blank + 1, 2);
}

// Shortens a status text to its letter in Case::stati. An unlisted text is kept behind a "?", so
// an unexpected message fails the comparison and can be read there.
std::string StatusToken(const std::string& text) {
  static const std::map<std::string, std::string> kTexte = {
      {"Aufgabenstellung", "A"},   {"Wo ist der gesuchte Begriff?", "W"}, {"Begriff wird ausgesprochen", "B"},
      {"Das war richtig!", "R"},   {"Das war falsch", "F"},              {"Das Spiel ist beendet.", "E"}};
  const auto t = kTexte.find(text);
  return t == kTexte.end() ? "?" + text : t->second;
}

// Puts one blank between the tokens and none at the ends, which is how the expected texts in the
// table are written. An empty list gives an empty text.
std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

// GoogleTest finds this by the type's namespace and prints the row's name in failures; without it
// the bytes of the struct would be dumped.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Carries only the parameter. The plain tests further down use another suite name, because
// GoogleTest does not allow one suite to mix TEST with a different fixture class.
class GameStateMachine : public ::testing::TestWithParam<Case> {};

TEST_P(GameStateMachine, script) {
  const Case& c = GetParam();
  SpielUmgebung u([] { return std::make_unique<test::MerkenderPlayer>(); });
  // The cast is unchecked and holds because the factory passed in above creates exactly this
  // player.
  auto& player = static_cast<test::MerkenderPlayer&>(*u.player);
  test::PackVorlage p = test::TierPack("Tiere", true);
  for (auto& b : p.begriffe) b.mp3 = c.begriffMp3;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", p);
  test::SystemVorlage sys;
  sys.mp3 = c.systemMp3;
  sys.markieren = true;
  // Both packs are written before Starten, so they are in the folder when the program looks for
  // them.
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set", sys);
  u.Starten();
  for (int a : c.antworten) u.prompt.Answer(a);
  u.prompt.Clear();

  TSpielKonfiguration a;
  a.Kartenzahl = 6;
  a.Runden = c.runden;
  a.Vorsprechen = c.vorsprechen;
  a.Quittieren = c.quittieren;
  a.Laute = {u.LautNr("s")};
  std::vector<std::string> stati;
  // Attached after Starten, so the texts set while starting are not in the list and the first
  // token belongs to the game.
  TTestBeobachter beobachter(*u.spiel);
  beobachter.Status = [&](const std::string& text) { stati.push_back(StatusToken(text)); };
  u.spiel->SpielStarten(a);
  u.spiel->SetAussprache(c.aussprache);
  // The scripts begin from here: the first tick of a row starts the round and leads to state 30.
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::NeueRunde);

  std::istringstream in(c.script);
  std::string step;
  // The moment of the round's first wait for a click, or -1 while there has been none in this
  // round.
  double ersteWarte = -1;
  size_t ergebnisse = 0;
  std::vector<std::string> gespielt;
  std::string ersterKlick;  // the question is asked about the first clicked word
  while (in >> step) {
    SCOPED_TRACE(step);
    // Every step gets its own time, so a moment that is wrongly taken again differs from the first
    // one.
    u.clock.AdvanceMs(30);
    TSpiel& s = *u.spiel;
    // Read before the action, as the step itself may move the game on.
    const int32_t ziel = u.ZielIndex();
    switch (step[0]) {
      case 't': s.StateTimerTimer(); break;
      case 'm': s.TonEndeGemeldet(); break;
      case 'a': s.ablaufTimerTimer(); break;
      case 'L': case 'M': case 'R': case 'X': {
        // X goes to the card with index 0, whichever that is, since the click must have no effect
        // anyway; L, M and R go to the target.
        const auto [x, y] = u.Mitte(step[0] == 'X' ? 0 : ziel);
        const TMausTaste t = step[0] == 'R' ? TMausTaste::Rechts : step[0] == 'M' ? TMausTaste::Mitte : TMausTaste::Links;
        s.PaintBox1MouseDown(t, x, y);
        break;
      }
      case 'W': {
        const auto [x, y] = u.Mitte(u.AndererIndex());
        s.PaintBox1MouseDown(TMausTaste::Links, x, y);
        break;
      }
      case 'P': {
        const TRectF r = s.Flaechen().Wiederholen.value();
        s.PaintBox1MouseDown(TMausTaste::Links, static_cast<int>(r.Left + r.Width / 2),
                             static_cast<int>(r.Top + r.Height / 2));
        break;
      }
      default: FAIL() << "bad step";
    }
    // "t30" expects state 30. The run stops at the first mismatch, because the later steps assume
    // the state before them.
    ASSERT_EQ(ZustandNummer(s.GetZustand()), std::stoi(step.substr(1)));
    // Kept from the first click of the whole game, not of each round: a row may play two rounds,
    // but the dialog comes in the first.
    if (s.GetZustand() == Zustand::KarteGeklickt && ersterKlick.empty()) ersterKlick = s.Optionen().SollText;
    // What was played in this step, told apart by the round's target.
    const std::string zielText =
        s.Zielkarte() >= 0 ? AnsiLowerCase(s.Pool().Eintraege()[static_cast<size_t>(s.Zielkarte())].Begriff) : "";
    // Only the entries added by this step are translated, with the target of this moment. Doing it
    // after the loop would measure the words of earlier rounds against the last target. Both lists
    // grow one for one, so the size of one is the next index in the other.
    for (size_t k = gespielt.size(); k < player.Gespielt.size(); ++k) gespielt.push_back(Token(player.Gespielt[k], zielText));
    // The time of a round is taken when its first question has ended, once.
    if (s.GetZustand() == Zustand::NeueRunde) ersteWarte = -1;
    if (s.GetZustand() == Zustand::WarteAufKlick) {
      if (ersteWarte < 0) {
        ersteWarte = u.clock.Now();
        EXPECT_DOUBLE_EQ(s.Optionen().FrageZeit, ersteWarte);
      }
      // Also holds when the wait is entered again. In the repeat row the second wait comes four
      // steps, 120 ms, after the first, and the question's time must still be that of the first.
      EXPECT_DOUBLE_EQ(s.Optionen().FrageZeit, ersteWarte);
    }
    if (s.Optionen().Ergebnisse.size() != ergebnisse) {
      ergebnisse = s.Optionen().Ergebnisse.size();
      // The result must be entered in the step that leaves the evaluation, so the state has
      // already changed when the list has grown.
      EXPECT_NE(s.GetZustand(), Zustand::KlickAuswerten);
    }
  }
  EXPECT_EQ(Join(gespielt), c.gespielt);
  EXPECT_EQ(Join(stati), c.stati);
  EXPECT_EQ(u.spiel->Status(), c.status);
  aosz zuege;
  u.db.GetSpielzuege(u.spiel->SpieleNr(), zuege);
  EXPECT_EQ(static_cast<int>(zuege.size()), c.zuege);
  // The moves in the database and the results in memory must agree in number.
  EXPECT_EQ(u.spiel->Optionen().Ergebnisse.size(), static_cast<size_t>(c.zuege));
  if (!c.antworten.empty()) {
    // The term is held in Windows-1252, the dialog's text in UTF-8.
    const std::string frage = "Der Klang zu dem Begriff \"" + Cp1252ToUtf8(ersterKlick) +
                              "\" wurde nicht gefunden!\r\n\r\nSoll ich die Wiedergabe der Begriffe deaktivieren?";
    // Asked once only, even in the row that clicks in two rounds. A failure stops here, as the
    // next lines read the first call.
    ASSERT_EQ(u.prompt.Calls().size(), 1u);
    EXPECT_TRUE(u.prompt.Calls()[0].dialog);
    EXPECT_EQ(u.prompt.Calls()[0].text, frage);
    EXPECT_EQ(u.prompt.Calls()[0].captions, (std::vector<std::string>{"Ja", "Nein"}));
    // Answer 0 is "Ja" and switches the speaking off; any other answer leaves the voice as it was
    // set.
    EXPECT_EQ(u.spiel->Aussprache(), c.antworten[0] == 0 ? TAussprache::Keine : c.aussprache);
  } else {
    EXPECT_TRUE(u.prompt.Calls().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Rounds, GameStateMachine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n;
                           // GoogleTest accepts only letters, digits and underscores here: "full
                           // round, into" becomes "full_round__into". The cast is needed because
                           // isalnum is undefined for negative char values.
                           for (const char* p = i.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST(GameStateMachineEnd, lastRoundEndsTheGameAndClicksAreIgnoredAfterwards) {
  SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  u.Starten();
  bool ende = false;
  TTestBeobachter beobachter(*u.spiel);
  beobachter.Beendet = [&] { ende = true; };
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.Quittieren = false;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  // Three results for three rounds stand in for a played game, so the next tick finds nothing left
  // to play.
  TSpielZugang::Optionen(*u.spiel).Ergebnisse = {1, 1, 2};
  u.spiel->StateTimerTimer();
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  EXPECT_TRUE(ende);
  EXPECT_EQ(u.spiel->Status(), "Das Spiel ist beendet.");
  EXPECT_FALSE(u.spiel->Laeuft());
  u.spiel->PaintBox1MouseDown(TMausTaste::Links, 500, 200);
  u.spiel->StateTimerTimer();
  u.spiel->TonEndeGemeldet();  // the end of "tuschfertig" changes nothing
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  // State 1: clicks do nothing at all.
  TSpielZugang::SetZustand(*u.spiel, Zustand::Programmstart);
  // The same click as above, now in a state set directly, which must stay as it is.
  u.spiel->PaintBox1MouseDown(TMausTaste::Links, 500, 200);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::Programmstart);
}

TEST(GameStateMachineEnd, aRoundWithoutAnyCardEndsTheGameCleanly) {
  SpielUmgebung u;
  test::PackVorlage p = test::TierPack();
  // No term has a picture, so the round cannot find a card to lay out.
  for (auto& b : p.begriffe) b.bild = false;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", p);
  u.Starten();
  bool ende = false;
  TTestBeobachter beobachter(*u.spiel);
  beobachter.Beendet = [&] { ende = true; };
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  u.spiel->StateTimerTimer();
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::SpielVorbei);
  // Breaking off is not finishing: the state is the same as after the last round, but the observer
  // is not told of an end and the stored game stays marked as not played through.
  EXPECT_FALSE(ende);
  EXPECT_FALSE(u.spiel->Laeuft());
  EXPECT_EQ(u.spiel->Status(), "Für diese Runde wurde keine Karte gefunden. Das Spiel wurde abgebrochen.");
  aos spiele;
  u.db.GetSpiele(0, spiele);
  ASSERT_EQ(spiele.size(), 1u);
  EXPECT_EQ(spiele[0].Durchgespielt, 0);
}

}  // namespace
}  // namespace wimmelo

namespace wimmelo {
namespace {

TEST(GameStateMachineEnd, aNewGameAbandonsTheRunningOne) {
  test::SpielUmgebung u;
  test::SchreibeBildeck(u.Bildecks() + "/tiere.set", test::TierPack());
  test::SchreibeSystemBildeck(u.Bildecks() + "/system.set");
  std::vector<std::string> status;
  // Attached before Starten here, because the texts of the start are part of what is checked.
  TTestBeobachter beobachter(*u.spiel);
  beobachter.Status = [&](const std::string& s) { status.push_back(s); };
  u.Starten();
  EXPECT_EQ(status, (std::vector<std::string>{"Programmstart", "Herzlich Willkommen zu Wimmelo!"}));
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::Programmstart);
  TSpielKonfiguration a;
  a.Kartenzahl = 4;
  a.Runden = 3;
  a.Laute = {u.LautNr("s")};
  u.spiel->SpielStarten(a);
  const int32_t erstes = u.spiel->SpieleNr();
  for (int i = 0; i < 4; ++i) u.spiel->StateTimerTimer();  // 29, 30, 31 (waiting), 31
  ASSERT_EQ(u.spiel->GetZustand(), Zustand::AufgabensoundLaeuft);
  // The first game is left in the middle of its task sound, so a report of that sound's end may
  // still arrive.
  ASSERT_TRUE(u.spiel->WiedergabeAnstehend());
  u.spiel->SpielStarten(a);
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::NeueRunde);
  EXPECT_NE(u.spiel->SpieleNr(), erstes);
  // The old recording's end does not disturb the new game.
  u.spiel->TonEndeGemeldet();
  // Two ticks and one end, the "t30 t31 m32" of the table: the new game needs its own recording's
  // end to get to the question.
  u.spiel->StateTimerTimer();
  u.spiel->StateTimerTimer();
  u.spiel->TonEndeGemeldet();
  EXPECT_EQ(u.spiel->GetZustand(), Zustand::FrageStellen);
  aos spiele;
  u.db.GetSpiele(0, spiele);
  // The abandoned game keeps its row beside the new one and does not count as played through.
  ASSERT_EQ(spiele.size(), 2u);
  EXPECT_EQ(spiele[0].Durchgespielt, 0);
}

}  // namespace
}  // namespace wimmelo
