/*
 * Builds the main window with toolbar, status line, game area and menu, and drives the game object
 * through timers. The first show event leads to FormShow, which hands the game its database path
 * and starts the timers; the start timer then has the packs read once the window has been painted.
 * Toolbar and menu share their handlers, and commands that may open a window go through Befehl,
 * which holds one back while a modal window is open. The game reports back through the observer,
 * which passes its notices on to the widgets. Closing asks if a game is running, saves the
 * window's place and stops the timers.
 */
#include "mainwindow/FormMain.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "Assets.h"
#include "common/Cp1252.h"
#include "common/Prompt.h"
#include "controls/Bildschirmmitte.h"
#include "controls/Float.h"
#include "controls/Texturpanel.h"
#include "mainwindow/PaintBox.h"
#include "common/Helpers.h"
#include "common/Settings.h"

namespace wimmelo {
namespace {

constexpr int kToolbarHoehe = 57;
constexpr int kStatusHoehe = 41;
// Placed at y = 1, a button leaves one pixel free above and below within the toolbar's 57.
constexpr int kButtonHoehe = 55;
// Start-up waits for the window's first paint; a window that the window system does
// not show (started minimised, on another desktop) still gets its packs read.
constexpr int kStartOhneBildMs = 1000;

// Notes the game area's first paint and says so once, while the paint is under way:
// what is started from there runs once the window is on the screen.
class ErstesBild : public QObject {
 public:
  // Being a child of the watched widget, the filter is deleted together with it.
  ErstesBild(QWidget* w, std::function<void()> danach) : QObject(w), danach_(std::move(danach)) {
    w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && danach_) {
      // Filter and callback are both given up before the call, so a further paint event cannot run
      // the callback twice. The local copy keeps the function alive while it runs.
      o->removeEventFilter(this);
      const std::function<void()> danach = std::move(danach_);
      danach_ = nullptr;
      danach();
    }
    // The event is passed on, so the widget still paints. The callback runs before that painting
    // and should therefore only schedule work.
    return false;
  }

 private:
  std::function<void()> danach_;
};

}  // namespace

// The player is kept by reference and used once more in the destructor, so it must outlive the
// window.
TformMain::TformMain(IMediaPlayer& player, const Optionen& optionen, QWidget* parent)
    : QMainWindow(parent), optionen_(optionen), player_(player) {
  setObjectName("formMain");
  setWindowTitle("Wimmelo");
  // Created before the widgets because the game area takes a reference to the game.
  spiel_ = std::make_unique<TSpiel>(db_, player, optionen_.programmOrdner);

  warnIcon_ = AssetImage("toolbar_warnung");
  // The button draws white as see-through: the blank picture lets the strip show.
  leer_ = QImage(32, 32, QImage::Format_RGB32);
  leer_.fill(Qt::white);

  auto* mitte = new QWidget(this);
  mitte->setObjectName("clientArea");
  auto* layout = new QVBoxLayout(mitte);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Creates Texturpanel1, which the next line puts into the layout.
  BaueToolbar();
  layout->addWidget(Texturpanel1);

  panelStatus = new QLabel(mitte);
  panelStatus->setTextFormat(Qt::PlainText);
  panelStatus->setObjectName("panelStatus");
  panelStatus->setFixedHeight(kStatusHoehe);
  panelStatus->setAlignment(Qt::AlignCenter);
  panelStatus->setAutoFillBackground(true);
  {
    QPalette pal = panelStatus->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
    panelStatus->setPalette(pal);
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    panelStatus->setFont(f);
  }
  layout->addWidget(panelStatus);

  PaintBox1 = new TPaintBox(*spiel_, mitte);
  PaintBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The stretch gives the game area all the height that the fixed toolbar and status line leave
  // over.
  layout->addWidget(PaintBox1, 1);
  PaintBox1->OnGroesse = [this](int w, int h) { spiel_->FormResize(w, h); };
  setCentralWidget(mitte);

  BaueMenue();

  // Registered only now: the observer reaches into the status line, the game area and the Pause
  // entry, which must all exist when the first notice comes.
  spiel_->SetBeobachter(&beobachter_);
  // Polls only while a command is waiting; Befehl starts it and BefehlWarten stops it.
  befehlTimer_.setInterval(50);
  connect(&befehlTimer_, &QTimer::timeout, this, [this] { BefehlWarten(); });

  // Client area 1007 × 590 below the menu, at least 320 × 240, centred.
  setMinimumSize(320, 240);
  // The menu bar's height is added on top, so the menu must have been built before.
  resize(1007, 590 + menuBar()->sizeHint().height());
  Zentrieren();

  // The intervals are only set here; FormShow starts the timers, and only if the options ask for
  // it.
  StateTimer.setInterval(30);
  ablaufTimer.setInterval(100);
  // The start timer fires right after the first paint (see ErstesBild), at the latest
  // after kStartOhneBildMs.
  StartTimer.setInterval(kStartOhneBildMs);
  StartTimer.setSingleShot(true);
  new ErstesBild(PaintBox1, [this] {
    // The paint may come before FormShow has started the timer, for instance beneath its error
    // message. The flag lets FormShow catch up on it.
    gemalt_ = true;
    if (StartTimer.isActive()) StartTimer.start(0);
  });
  warnTimer.setInterval(400);
  connect(&StateTimer, &QTimer::timeout, this, [this] { spiel_->StateTimerTimer(); });
  connect(&ablaufTimer, &QTimer::timeout, this, [this] { spiel_->ablaufTimerTimer(); });
  connect(&StartTimer, &QTimer::timeout, this, [this] { StartTimerTimer(); });
  connect(&warnTimer, &QTimer::timeout, this, [this] { warnTimerTimer(); });
}

// Timers and player call back into this object and the game. Both are cut off here as well, since
// a window can be destroyed without having been closed.
TformMain::~TformMain() {
  for (QTimer* t : {&StateTimer, &ablaufTimer, &StartTimer, &warnTimer}) t->stop();
  player_.SetOnEnded(nullptr);
}

void TformMain::TBeobachter::StatusGeaendert(const std::string& text) { fenster_.SetStatusText(text); }

void TformMain::TBeobachter::Neugezeichnet(const QImage&) { fenster_.PaintBox1->Neugezeichnet(); }

void TformMain::TBeobachter::SpielBeendet() {
  // Full screen is left first, so that what NachSpielEnde does finds the window with its menu and
  // toolbar again.
  fenster_.VollbildSetzen(false);
  if (fenster_.NachSpielEnde) fenster_.NachSpielEnde();
}

void TformMain::TBeobachter::HilfeSeite(const std::string& seite) { fenster_.HilfeOeffnen(seite); }

// setChecked does not emit triggered, so this does not run Pause1Click and switch the pause back.
void TformMain::TBeobachter::Angehalten(bool an) { fenster_.Pause1->setChecked(an); }

void TformMain::BaueToolbar() {
  Texturpanel1 = new TTexturpanel(this);
  Texturpanel1->setObjectName("Texturpanel1");
  Texturpanel1->setFixedHeight(kToolbarHoehe);
  Texturpanel1->setAccessibleName("Werkzeugleiste");
  Texturpanel1->SetTexturbild(AssetImage("toolbar_verlauf"));  // imgVerlauf

  // One row per button. `ziel` is the address of the member that receives the finished button;
  // `left` and `width` are the designed measures.
  struct Knopf {
    TFloat** ziel;
    const char* name;
    int left, width;
    const char* caption;
    const char* hint;
    const char* bild;
  };
  const Knopf knoepfe[] = {
      {&Float1, "Float1", 8, 67, "Neues Spiel", "Ein neues Spiel starten", "toolbar_neues_spiel"},
      {&Float3, "Float3", 81, 117, "Sammelbild drucken...", "Ein Bild zum Ausmalen ausdrucken", "toolbar_sammelbild"},
      {&Float2, "Float2", 204, 98, "Spielerverwaltung", "Die Spielerverwaltung öffnen", "toolbar_spieler"},
      {&Float5, "Float5", 409, 112, "Homepage besuchen", "Die Homepage von Ravelt-Software besuchen",
       "toolbar_homepage"},
      {&flHilfe, "flHilfe", 527, 44, "Hilfe", "Die Homepage von Ravelt-Software besuchen", "toolbar_hilfe"},
      {&FloatMitteilung, "FloatMitteilung", 599, 58, "Mitteilung", "Die Homepage von Ravelt-Software besuchen",
       "toolbar_mitteilung"},
      {&flWarnung, "flWarnung", 0, 78, "A C H T U N G", "Die Homepage von Ravelt-Software besuchen",
       "toolbar_warnung"},
  };
  int rechts = 0;
  for (const Knopf& k : knoepfe) {
    auto* b = new TFloat(Texturpanel1);
    b->setObjectName(k.name);
    b->SetTexturpanel(Texturpanel1);
    b->SetCaption1(QString::fromUtf8(k.caption));
    b->setToolTip(QString::fromUtf8(k.hint));
    b->SetBitmap(AssetImage(k.bild));
    b->resize(k.width, kButtonHoehe);
    // Measured after caption and picture are set, since the width depends on the content.
    const int breite = b->ContentWidth();
    // The captions may be wider in the font found here than in the designed one:
    // a button never covers its left neighbour.
    const int left = std::max(k.left, rechts == 0 ? k.left : rechts + 6);
    // With a first button 67 wide, `rechts` is 75 and the second stays at its designed 81. If the
    // caption needs 80, `rechts` is 88 and the second moves to 94.
    b->setGeometry(left, 1, breite, kButtonHoehe);
    if (k.ziel != &flWarnung) rechts = left + breite;
    *k.ziel = b;
  }
  // warnTimerTimer shows the button once the game has a warning, and FormResize decides its
  // horizontal place.
  flWarnung->hide();

  connect(Float1, &TFloat::clicked, this, [this] { NeuesSpiel1Click(); });
  connect(Float3, &TFloat::clicked, this, [this] { Float3Click(); });
  connect(Float2, &TFloat::clicked, this, [this] { Float2Click(); });
  // Float5 shares Float4Click with the menu entry for the homepage.
  connect(Float5, &TFloat::clicked, this, [this] { Float4Click(); });
  connect(flHilfe, &TFloat::clicked, this, [this] { flHilfeClick(); });
  connect(FloatMitteilung, &TFloat::clicked, this, [this] { FloatMitteilungClick(); });
  connect(flWarnung, &TFloat::clicked, this, [this] { flWarnungClick(); });
}

void TformMain::BaueMenue() {
  QMenuBar* mb = menuBar();
  mb->setObjectName("MainMenu1");
  // Creates an entry and names it for lookup. The texts hold umlauts in UTF-8 and are therefore
  // converted explicitly.
  auto neu = [this](QMenu* m, const char* name, const char* text) {
    QAction* a = m->addAction(QString::fromUtf8(text));
    a->setObjectName(name);
    return a;
  };

  Datei1 = mb->addMenu("&Datei");
  Datei1->setObjectName("Datei1");
  NeuesSpiel1 = neu(Datei1, "NeuesSpiel1", "&Neues Spiel");
  Datei1->addSeparator();
  LeeresSammelbildausdrucken1 = neu(Datei1, "LeeresSammelbildausdrucken1", "Leeres Sammelbild ausdrucken...");
  Uebungsmaterialdrucken1 = neu(Datei1, "Uebungsmaterialdrucken1", "Übungs&material drucken...");
  Datei1->addSeparator();
  Beenden1 = neu(Datei1, "Beenden1", "&Beenden");

  Ansicht1 = mb->addMenu("&Ansicht");
  Ansicht1->setObjectName("Ansicht1");
  Begriffeanzeigen1 = neu(Ansicht1, "Begriffeanzeigen1", "&Begriffe anzeigen");
  Begriffeanzeigen1->setCheckable(true);
  ErfolgMisserfolgakustischquittieren1 =
      neu(Ansicht1, "ErfolgMisserfolgakustischquittieren1", "Erfolg/Misserfolg akustisch quittieren");
  ErfolgMisserfolgakustischquittieren1->setCheckable(true);
  Begriffeaussprechen1 = Ansicht1->addMenu("Begriffe au&ssprechen");
  Begriffeaussprechen1->setObjectName("Begriffeaussprechen1");
  // In an exclusive group, checking one voice unchecks the other two, so the code only ever sets
  // the new one.
  auto* stimmen = new QActionGroup(this);
  stimmen->setExclusive(true);
  Nein1 = neu(Begriffeaussprechen1, "Nein1", "Nein");
  WeiblicheStimme1 = neu(Begriffeaussprechen1, "WeiblicheStimme1", "&Weibliche Stimme");
  MnnlicheStimme1 = neu(Begriffeaussprechen1, "MnnlicheStimme1", "&Männliche Stimme");
  for (QAction* a : {Nein1, WeiblicheStimme1, MnnlicheStimme1}) {
    a->setCheckable(true);
    stimmen->addAction(a);
  }
  Ansicht1->addSeparator();
  Pause1 = neu(Ansicht1, "Pause1", "&Pause");
  Pause1->setCheckable(true);
  Pause1->setShortcuts({QKeySequence(Qt::Key_Pause), QKeySequence(Qt::Key_P)});
  Vollbild1 = neu(Ansicht1, "Vollbild1", "&Vollbild");
  Vollbild1->setCheckable(true);
  Vollbild1->setShortcut(QKeySequence(Qt::Key_F11));
  VollbildVerlassen = new QAction(QStringLiteral("Vollbild verlassen"), this);
  VollbildVerlassen->setObjectName("VollbildVerlassen");
  VollbildVerlassen->setShortcut(QKeySequence(Qt::Key_Escape));
  // Escape is taken only in full screen; VollbildSetzen switches the action on and off with the
  // state.
  VollbildVerlassen->setEnabled(false);
  // The keys work also while the menu is hidden (before the first game, full screen).
  addAction(Pause1);
  addAction(Vollbild1);
  addAction(VollbildVerlassen);

  Extras1 = mb->addMenu("E&xtras");
  Extras1->setObjectName("Extras1");
  Spielerverwaltung1 = neu(Extras1, "Spielerverwaltung1", "&Spielerverwaltung...");
  Extras1->addSeparator();
  BildeckViewer1 = neu(Extras1, "BildeckViewer1", "Bildeck-&Viewer");

  Hilfe1 = mb->addMenu("&Hilfe");
  Hilfe1->setObjectName("Hilfe1");
  Hilfeffnen1 = neu(Hilfe1, "Hilfeffnen1", "&Hilfe öffnen");
  RaveltSoftwareimInternet1 = neu(Hilfe1, "RaveltSoftwareimInternet1", "Ravelt-Software im Internet...");
  Hilfe1->addSeparator();
  ueber = neu(Hilfe1, "ueber", "Ü&ber...");

  // The entries are connected to triggered, which comes from the user's choice and not from
  // setChecked. AnsichtSetzen can therefore set marks without changing the game's options.
  connect(NeuesSpiel1, &QAction::triggered, this, [this] { NeuesSpiel1Click(); });
  connect(LeeresSammelbildausdrucken1, &QAction::triggered, this, [this] { Float3Click(); });
  connect(Uebungsmaterialdrucken1, &QAction::triggered, this,
          [this] { Ausfuehren(TBefehl::UebungsmaterialDrucken); });
  // Its close query asks; not beneath another open question.
  connect(Beenden1, &QAction::triggered, this, [this] { Befehl([this] { close(); }); });
  connect(Begriffeanzeigen1, &QAction::triggered, this, [this] { Begriffeanzeigen1Click(); });
  connect(ErfolgMisserfolgakustischquittieren1, &QAction::triggered, this,
          [this] { ErfolgMisserfolgakustischquittieren1Click(); });
  connect(Nein1, &QAction::triggered, this, [this] { Nein1Click(); });
  connect(WeiblicheStimme1, &QAction::triggered, this, [this] { WeiblicheStimme1Click(); });
  connect(MnnlicheStimme1, &QAction::triggered, this, [this] { MnnlicheStimme1Click(); });
  connect(Spielerverwaltung1, &QAction::triggered, this, [this] { Float2Click(); });
  connect(BildeckViewer1, &QAction::triggered, this, [this] { BildeckViewer1Click(); });
  connect(Hilfeffnen1, &QAction::triggered, this, [this] { flHilfeClick(); });
  connect(RaveltSoftwareimInternet1, &QAction::triggered, this, [this] { Float4Click(); });
  connect(ueber, &QAction::triggered, this, [this] { ueberClick(); });
  connect(Pause1, &QAction::triggered, this, [this] { Pause1Click(); });
  // Asks for the opposite of the window's own state, not the action's mark, which has already
  // flipped when this runs.
  connect(Vollbild1, &QAction::triggered, this, [this] { VollbildSetzen(!vollbild_); });
  connect(VollbildVerlassen, &QAction::triggered, this, [this] { VollbildSetzen(false); });

  // Entries of windows not yet connected stay disabled rather than silently dead.
  for (QAction* a :
       {NeuesSpiel1, LeeresSammelbildausdrucken1, Uebungsmaterialdrucken1, Spielerverwaltung1, BildeckViewer1, ueber})
    a->setEnabled(false);
  // SetBefehl enables these together with their menu entries as soon as a handler is given.
  // Homepage and help need no handler and stay usable.
  for (TFloat* b : {Float1, Float3, Float2, FloatMitteilung}) b->setEnabled(false);
  // The options in this menu belong to a game, so it stays hidden until AnsichtSetzen shows it
  // after the first start.
  Ansicht1->menuAction()->setVisible(false);
}

void TformMain::SetBefehl(TBefehl befehl, std::function<void()> handler) {
  // Read before the move, because a moved-from function has no dependable content. An empty
  // handler disables the command again.
  const bool an = static_cast<bool>(handler);
  befehle_[befehl] = std::move(handler);
  switch (befehl) {
    case TBefehl::NeuesSpiel:
      NeuesSpiel1->setEnabled(an);
      Float1->setEnabled(an);
      break;
    case TBefehl::SammelbildDrucken:
      LeeresSammelbildausdrucken1->setEnabled(an);
      Float3->setEnabled(an);
      break;
    case TBefehl::UebungsmaterialDrucken: Uebungsmaterialdrucken1->setEnabled(an); break;
    case TBefehl::Spielerverwaltung:
      Spielerverwaltung1->setEnabled(an);
      Float2->setEnabled(an);
      break;
    case TBefehl::BildeckViewer: BildeckViewer1->setEnabled(an); break;
    case TBefehl::Mitteilung: FloatMitteilung->setEnabled(an); break;
    case TBefehl::Ueber: ueber->setEnabled(an); break;
  }
}

void TformMain::Ausfuehren(TBefehl befehl) {
  // The handler is looked up when the command really runs, so after a wait the one registered by
  // then counts. A missing or empty one does nothing.
  Befehl([this, befehl] {
    auto it = befehle_.find(befehl);
    if (it != befehle_.end() && it->second) it->second();
  });
}

// Runs the command at once if no modal window covers this one. Otherwise the command is put into
// the single waiting place, and BefehlWarten runs or refuses it.
void TformMain::Befehl(std::function<void()> befehl) {
  if (!UnterModalemFenster(this)) {
    befehl();
    return;
  }
  QWidget* box = QApplication::activeModalWidget();
  // Only one command can wait. A further one is dropped with a beep and the open box brought
  // forward, while the first keeps its place and its waiting time.
  if (wartenderBefehl_) {
    QApplication::beep();
    if (box) {
      box->raise();
      box->activateWindow();
    }
    return;
  }
  wartenderBefehl_ = std::move(befehl);
  befehlSeit_.start();
  befehlTimer_.start();
}

void TformMain::BefehlWarten() {
  // Nothing is waiting any more, so the polling ends.
  if (!wartenderBefehl_) {
    befehlTimer_.stop();
    return;
  }
  if (!UnterModalemFenster(this)) {
    befehlTimer_.stop();
    // Place and timer are cleared before the call: the command may open a dialog with its own
    // event loop, in which the next command must find the place free.
    const std::function<void()> befehl = std::move(wartenderBefehl_);
    wartenderBefehl_ = nullptr;
    befehl();
    return;
  }
  // Until this time is up the box may just be closing, so the command keeps waiting for the next
  // tick.
  if (befehlSeit_.elapsed() < kBefehlWartetMs) return;
  // The box is really open: the command is refused where the adult can see why.
  befehlTimer_.stop();
  wartenderBefehl_ = nullptr;
  QApplication::beep();
  if (QWidget* box = QApplication::activeModalWidget()) {
    box->raise();
    box->activateWindow();
  }
}

void TformMain::SpielStarten(const TSpielKonfiguration& auswahl) {
  spiel_->SpielStarten(auswahl);
  // Must follow the start, because the marks are read from the game's current options and voice.
  AnsichtSetzen();
  Pause1->setChecked(spiel_->Angehalten());
}

void TformMain::AnsichtSetzen() {
  // Makes the menu visible for good; nothing after the first game hides it again.
  Ansicht1->menuAction()->setVisible(true);
  Begriffeanzeigen1->setChecked(spiel_->Optionen().WoerterZeigen);
  ErfolgMisserfolgakustischquittieren1->setChecked(spiel_->Optionen().Quittieren);
  Nein1->setChecked(spiel_->Aussprache() == TAussprache::Keine);
  WeiblicheStimme1->setChecked(spiel_->Aussprache() == TAussprache::Weiblich);
  MnnlicheStimme1->setChecked(spiel_->Aussprache() == TAussprache::Maennlich);
}

void TformMain::HilfeOeffnen(const std::string& seite) { OpenHelpPage(seite, optionen_.programmOrdner); }

void TformMain::SetStatusText(const std::string& text) {
  panelStatus->setText(QString::fromStdString(text));
  PaintBox1->StatusGeaendert();
}

// --- Commands ---------------------------------------------------------------

void TformMain::NeuesSpiel1Click() { Ausfuehren(TBefehl::NeuesSpiel); }
void TformMain::Float3Click() { Ausfuehren(TBefehl::SammelbildDrucken); }
void TformMain::Float2Click() { Ausfuehren(TBefehl::Spielerverwaltung); }
void TformMain::FloatMitteilungClick() { Ausfuehren(TBefehl::Mitteilung); }
void TformMain::BildeckViewer1Click() { Ausfuehren(TBefehl::BildeckViewer); }
void TformMain::ueberClick() { Ausfuehren(TBefehl::Ueber); }
void TformMain::flHilfeClick() {
  // Goes straight to Befehl instead of Ausfuehren, as the action is fixed here and no handler has
  // to be registered for it.
  Befehl([this] { HilfeOeffnen("index.html"); });
}

void TformMain::Float4Click() {
  Befehl([this] { OpenMakerHomepage(optionen_.programmOrdner); });
}

void TformMain::Begriffeanzeigen1Click() {
  // The checkable action has already changed its mark when triggered arrives, so isChecked is the
  // wanted new value.
  spiel_->SetWoerterZeigen(Begriffeanzeigen1->isChecked());
}

void TformMain::ErfolgMisserfolgakustischquittieren1Click() {
  spiel_->SetQuittieren(ErfolgMisserfolgakustischquittieren1->isChecked());
}

void TformMain::Nein1Click() {
  spiel_->SetAussprache(TAussprache::Keine);
  // Picked from the menu the mark is already there; called directly, the method sets it itself and
  // the group clears the others.
  Nein1->setChecked(true);
}

void TformMain::WeiblicheStimme1Click() {
  spiel_->SetAussprache(TAussprache::Weiblich);
  WeiblicheStimme1->setChecked(true);
}

void TformMain::MnnlicheStimme1Click() {
  spiel_->SetAussprache(TAussprache::Maennlich);
  MnnlicheStimme1->setChecked(true);
}

void TformMain::Pause1Click() {
  // The game's state decides, not the mark. Afterwards the mark is taken from the game again, so
  // it stays right even if the game did not change over.
  if (spiel_->Angehalten()) spiel_->Fortsetzen();
  else spiel_->Anhalten();
  Pause1->setChecked(spiel_->Angehalten());
}

// --- Size and place -----------------------------------------------------------

void TformMain::Zentrieren() {
  // At the design's size, in the middle; FensterLaden fits it to a smaller screen.
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  // The frame's rectangle is used because move() also places the frame; with geometry() the title
  // bar would shift the window.
  QRect r = frameGeometry();
  r.moveCenter(s->availableGeometry().center());
  move(r.topLeft());
}

void TformMain::VollbildSetzen(bool an) {
  // A call without a change only brings the two actions below into line, which is needed because
  // Vollbild1 flips its mark by itself.
  if (an != vollbild_) {
    vollbild_ = an;
    Texturpanel1->setVisible(!an);
    panelStatus->setVisible(!an);
    menuBar()->setVisible(!an);
    if (an) {
      // State and place are noted before showFullScreen, since afterwards they would describe the
      // full screen.
      warMaximiert_ = isMaximized();
      vorVollbild_ = geometry();
      showFullScreen();
      // Without a window manager nobody carries out the full-screen state.
      if (QScreen* s = screen()) setGeometry(s->geometry());
    } else if (warMaximiert_) {
      showMaximized();
    } else {
      showNormal();
      setGeometry(vorVollbild_);
    }
    // Toolbar and menu may have just been hidden, so the keyboard goes back to the game area.
    PaintBox1->setFocus();
  }
  Vollbild1->setChecked(vollbild_);
  VollbildVerlassen->setEnabled(vollbild_);
}

void TformMain::FensterLaden() {
  // From here on FensterSpeichern may write. A window that never loaded its place does not
  // overwrite the stored one.
  fensterMerken_ = true;
  std::vector<int32_t> z;
  try {
    StrToIntList(ReadSetting("fenster"), z);
  } catch (const std::exception&) {
    z.clear();  // not a place of ours: the default stays
  }
  if (z.size() == 4) {
    // The four numbers are x, y, width and height. A stored size of 100 × 100 is raised to the
    // minimum of 320 × 240.
    const QRect ort(z[0], z[1], std::max(z[2], minimumWidth()), std::max(z[3], minimumHeight()));
    // A place that no screen shows any more (a screen unplugged) gives the default.
    bool sichtbar = false;
    for (QScreen* s : QGuiApplication::screens()) {
      const QRect teil = s->availableGeometry().intersected(ort);
      // A single screen must show at least 100 × 50 pixels of the window; parts on different
      // screens are not added up.
      sichtbar = sichtbar || (teil.width() >= 100 && teil.height() >= 50);
    }
    if (sichtbar) setGeometry(ort);
  }
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    BildschirmEinpassen(s->availableGeometry());
  // Comes after the normal place is set, so that leaving the maximised state leads back there. It
  // also precedes full screen, which notes whether the window was maximised.
  if (ReadSetting("maximiert") == "1") setWindowState(windowState() | Qt::WindowMaximized);
  // Going to full screen shows the window. If it was not visible before, FormShow runs within this
  // call.
  if (ReadSetting("vollbild") == "1") VollbildSetzen(true);
}

void TformMain::BildschirmEinpassen(const QRect& frei) {
  const QRect r = frameGeometry();
  // One side too large is enough to refit. A window that is small enough is left where it is, even
  // if part of it lies outside.
  if (r.width() > frei.width() || r.height() > frei.height()) wimmelo::Einpassen(this, frei);
}

void TformMain::FensterSpeichern() {
  if (!fensterMerken_) return;
  // Kept separately because VollbildSetzen(false) resets vollbild_, and the stored value must
  // still say how the window was closed.
  const bool war = vollbild_;
  // The place to come back to is the window's own, not the full screen.
  if (war) VollbildSetzen(false);
  // For a maximised window the place it would return to is saved; the maximised state goes into
  // its own setting.
  const QRect r = isMaximized() ? normalGeometry() : geometry();
  // The order x, y, width, height is the one FensterLaden reads.
  WriteSetting("fenster", IntListToStr({r.x(), r.y(), r.width(), r.height()}));
  WriteSetting("maximiert", isMaximized() ? "1" : "0");
  WriteSetting("vollbild", war ? "1" : "0");
}

// --- Warnings ---------------------------------------------------------------

void TformMain::warnTimerTimer() {
  // Also takes the button away again at the next tick after WarnungenZeigen has emptied the list.
  if (spiel_->Warnungen().empty()) {
    flWarnung->hide();
    return;
  }
  blink_ = !blink_;
  flWarnung->show();
  // Swapping the icon with the blank picture makes it blink, changing at every tick of 400 ms.
  flWarnung->SetBitmap(blink_ ? leer_ : warnIcon_);
  flWarnung->update();
}

void TformMain::flWarnungClick() {
  if (spiel_->Warnungen().empty()) return;
  Befehl([this] { WarnungenZeigen(); });
}

void TformMain::WarnungenZeigen() {
  const std::vector<std::string>& liste = spiel_->Warnungen();
  // Tested again although the click did so, as the command may have waited in between. An empty
  // list would also make n - 1 below wrap around.
  if (liste.empty()) return;
  size_t i = 0;
  for (;;) {
    // A timer step may add to the list while the dialog is open.
    const size_t n = liste.size();
    if (i >= n) i = n - 1;
    const std::string text = "Warnung " + std::to_string(i + 1) + " von " + std::to_string(n) + "\r\n\r\n" + liste[i];
    // Answers 0 and 2 page back and forward; at either end the same warning is shown again. Every
    // other answer ends the loop.
    const int antwort = CurrentPrompt().ShowDialog(text, {"<<< Letzte", "Schließen", "Nächste >>>"});
    if (antwort == 0) {
      if (i > 0) --i;
    } else if (antwort == 2) {
      if (i + 1 < liste.size()) ++i;
    } else {
      break;
    }
  }
  // Empties the whole list, including warnings that were not paged to.
  spiel_->WarnungenLeeren();
}

// --- Window events ----------------------------------------------------------

void TformMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events come again, for example after the window was hidden, but the set-up in FormShow
  // may run only once.
  if (!gezeigt_) {
    gezeigt_ = true;
    FormShow();
  }
}

void TformMain::FormShow() {
  blink_ = false;
  Ansicht1->menuAction()->setVisible(false);
  Beenden1->setShortcut(QKeySequence("Alt+F4"));
  // Comes before the database check below, because this call hands over the path. The size is that
  // of the game area, not of the window.
  spiel_->FormShow(optionen_.dbPfad, PaintBox1->width(), PaintBox1->height());
  setWindowTitle("Wimmelo");
  // A quiet probe: a file that cannot be made or read fails even this.
  if (!db_.Database().IsOpen() || db_.Database().ExecQuietly("select count(*) from sqlite_master;") != 0) {
    // The store has shown the library's own words; say what it means here.
    const std::string pfad = optionen_.dbPfad.empty() ? DefaultDatabasePath() : optionen_.dbPfad;
    CurrentPrompt().ShowMessageBox("Die Datenbank \"" + pfad +
                                       "\" konnte nicht geöffnet werden.\r\n\r\nDas Spiel läuft, aber Spieler, "
                                       "Spiele und Einstellungen werden in dieser Sitzung nicht gespeichert.",
                                   "Wimmelo", MessageIcon::Error);
  }
  PaintBox1->setFocus();
  // Without this option no timer runs and the player's end is not passed on, so the game does not
  // advance by itself.
  if (optionen_.timerStarten) {
    for (QTimer* t : {&StateTimer, &ablaufTimer, &StartTimer, &warnTimer}) t->start();
    // Painted already (beneath the database's message): no reason to wait.
    if (gemalt_) StartTimer.start(0);
    // The end of a recording is told by the player, not looked for.
    player_.SetOnEnded([this] { spiel_->TonEndeGemeldet(); });
  }
}

void TformMain::StartTimerTimer() {
  StartTimer.stop();
  // Has to come first: the checks below judge the pool as it is after this step.
  spiel_->StartTimerTimer();
  // Without packs the game has nothing to show: the warning button says why.
  const std::string ordner = MitteKuerzen(optionen_.programmOrdner + "/bildecks", kPfadInMeldung);
  // At most one of the two warnings is added. An empty pool gives the first; the second is left
  // out when the game reports the system pack as discarded.
  if (spiel_->Pool().Eintraege().empty()) {
    spiel_->AddWarnung("Es wurden keine Bildecks gefunden.\r\n\r\nDie Bildecks (Dateien mit der Endung .set) "
                       "gehören in den Ordner \"" + ordner + "\" neben dem Programm.");
  } else if (!spiel_->Pool().Willkommen() && !spiel_->SystemBildeckVerworfen()) {
    spiel_->AddWarnung("Das System-Bildeck \"system.set\" fehlt oder ist beschädigt.\r\n\r\nOhne es fehlen "
                       "die Bilder und Klänge des Spiels selbst. Es gehört in den Ordner \"" + ordner + "\".");
  }
}

void TformMain::resizeEvent(QResizeEvent* event) {
  // The base class lays out menu and central widget; the warning button lies outside any layout
  // and is moved by hand in FormResize.
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TformMain::FormResize() {
  // The game area follows through its own resize; here the warning button goes to
  // the toolbar's right edge.
  flWarnung->move(width() - flWarnung->width(), flWarnung->y());
}

// True means the window may close. Without a running game nothing is asked; otherwise only the
// first answer, "Ja", permits it, and every other result keeps the game.
bool TformMain::FormCloseQuery() {
  bool darf = !spiel_->Laeuft();
  if (!darf) {
    const int antwort = CurrentPrompt().ShowDialog("Es läuft gerade ein Spiel mit " +
                                                       MitteKuerzen(Cp1252ToUtf8(spiel_->Konfiguration().Spielername),
                                                                    kNameInMeldung) +
                                                       ".\r\n\r\nWillst Du das laufende Spiel wirklich abbrechen?",
                                                   {"Ja", "Nein"});
    darf = antwort == 0;
  }
  return darf;
}

void TformMain::closeEvent(QCloseEvent* event) {
  // Once closing has been agreed to, a further close event neither asks nor saves again.
  if (geschlossen_) {
    event->accept();
    return;
  }
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  geschlossen_ = true;
  // Leaves full screen for a moment if necessary, so it runs while the window is still there.
  FensterSpeichern();
  // Nothing of the game may run while the window goes.
  for (QTimer* t : {&StateTimer, &ablaufTimer, &StartTimer, &warnTimer}) t->stop();
  // The player could otherwise report the end of a sound to the game after the timers have
  // stopped.
  player_.SetOnEnded(nullptr);
  event->accept();
}

}  // namespace wimmelo
