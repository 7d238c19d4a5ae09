/*
 * Runs the modal new-game dialog: it lets an adult pick player, sounds and terms, number of cards
 * and options, and hands the result out as one value. The choice itself lives in the tree model
 * baum_; the tree widget only mirrors it, so a click travels as a wish from the item to the
 * dialog, from there into the model, and comes back to the item through the model's OnZustand
 * callback. Execute first rebuilds model and view, then shows the window, and showing it restores
 * the settings of the last player. START! checks the choice and closes the window only when the
 * check passes; otherwise the dialog stays open.
 */
#include "setup/FormNeuesSpiel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOption>
#include <QVBoxLayout>

#include "Assets.h"
#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/Prompt.h"
#include "common/Settings.h"
#include "controls/Bildschirmmitte.h"
#include "controls/HyperLink.h"
#include "game/PackZugriff.h"
#include "packs/Bildeck.h"
#include "setup/FensterStil.h"
#include "setup/FormSpielerverwaltung.h"
#include "svd/GradientFill.h"
#include "setup/Hilfeseite.h"
#include "store/Database.h"

namespace wimmelo {

namespace {

// Side of the square preview picture in pixels. TreeView1MouseMove uses the same number as the
// width of the strip at the tree's right edge where no preview appears.
constexpr int kVorschau = 140;
// Item data role that holds the node's Index. TreeView1MouseMove reads it back to get from an item
// to its node in the model.
constexpr int kIndexRolle = Qt::UserRole + 1;

// Draws the tree's check indicators as our three state images, 16 × 16.
class TZustandsStil : public QProxyStyle {
 public:
  // The images are decoded when the tree first draws, not when the window is made.
  TZustandsStil() = default;

  // The view lays out the check box by these two metrics, so they have to agree with the 16-pixel
  // images that drawPrimitive paints.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) return 16;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorItemViewItemCheck) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    // Loaded once per style object. The images are mutable because Qt calls this method as const.
    if (!geladen_) {
      nicht_ = QPixmap::fromImage(AssetImage(QStringLiteral("auswahl_nicht")));
      gewaehlt_ = QPixmap::fromImage(AssetImage(QStringLiteral("auswahl_gewaehlt")));
      teilweise_ = QPixmap::fromImage(AssetImage(QStringLiteral("auswahl_teilweise")));
      geladen_ = true;
    }
    // Qt reports a partly checked item as State_NoChange and a checked one as State_On; an item
    // with neither gets the image for not chosen.
    const QPixmap& bild = (option->state & State_NoChange) ? teilweise_ : (option->state & State_On) ? gewaehlt_ : nicht_;
    const QRect r = option->rect;
    painter->drawPixmap(r.x() + (r.width() - bild.width()) / 2, r.y() + (r.height() - bild.height()) / 2, bild);
  }

 private:
  mutable QPixmap nicht_, gewaehlt_, teilweise_;
  mutable bool geladen_ = false;
};

// Translates the model's state into Qt's: 2 is checked, 5 partly checked, and 1 takes the default
// branch.
Qt::CheckState Anzeige(TKnotenZustand z) {
  switch (z) {
    case TKnotenZustand::Gewaehlt: return Qt::Checked;
    case TKnotenZustand::Teilweise: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
  }
}

// A tree item that hands a user's toggle to the dialog instead of storing it: the
// choice model decides every state, the item only shows it.
class TKnotenItem : public QTreeWidgetItem {
 public:
  TKnotenItem(TAuswahlTreeView* tree, int32_t index) : view_(tree), index_(index) {}

  // setCheckState ends in setData below. The flag marks the write as the dialog's own; without it,
  // showing a state would be taken for a click and toggle the node again.
  void Zeige(Qt::CheckState s) {
    intern_ = true;
    setCheckState(0, s);
    intern_ = false;
  }

  // A click on the check box arrives here as a write of CheckStateRole. The value Qt proposes is
  // dropped and only the index is emitted, because the new state depends on the model: a partly
  // chosen node becomes not chosen, for example. The other roles, text and kIndexRolle among them,
  // are stored as usual.
  void setData(int column, int role, const QVariant& value) override {
    if (role == Qt::CheckStateRole && !intern_) {
      emit view_->ToggleGewuenscht(index_);
      return;
    }
    QTreeWidgetItem::setData(column, role, value);
  }

 private:
  TAuswahlTreeView* view_;
  int32_t index_;
  bool intern_ = false;
};

// The label has no parent yet; it gets one when its layout is set on the page. The same holds for
// most controls made in the constructor.
QLabel* NeuesLabel(const char* name, const QString& text) {
  auto* l = Ueberschrift(text, new QLabel);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// Sets the object name and returns the widget with its own type, so that creating, naming and
// assigning fit into one expression. Panel1's style sheet selects by such a name.
template <class T>
T* Benannt(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

// --- The tree ---------------------------------------------------------------------

TAuswahlTreeView::TAuswahlTreeView(QWidget* parent) : QTreeWidget(parent) {
  // setStyle does not take ownership of a style, so the tree is made its parent and deletes it.
  auto* stil = new TZustandsStil;
  stil->setParent(this);
  setStyle(stil);
  setHeaderHidden(true);
  setColumnCount(1);
  setIndentation(19);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  // Without tracking, move events would come only while a button is held down, and the preview
  // would not follow the pointer.
  setMouseTracking(true);
  setIconSize(QSize(16, 16));
}

// Makes one item per node, depth first, and enters it in items_ at the node's Index, so that
// ItemVon finds it without a search. Items copy caption, index and state, so this has to run again
// after each rebuild of the model.
void TAuswahlTreeView::Aufbauen(const TAuswahlBaum& baum) {
  clear();
  // clear has just deleted the old items; assign replaces the pointers to them with one empty slot
  // per node.
  items_.assign(baum.Alle().size(), nullptr);
  // A std::function rather than auto, because the lambda calls itself by name for the children.
  std::function<void(const TAuswahlKnoten*, QTreeWidgetItem*)> neu = [&](const TAuswahlKnoten* n,
                                                                         QTreeWidgetItem* parent) {
    auto* item = new TKnotenItem(this, n->Index);
    // No auto-tristate flag: Qt would then work out the parents' states itself, next to the model,
    // which already does so.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setText(0, FromCp1252(n->Text));
    item->setData(0, kIndexRolle, n->Index);
    item->Zeige(Anzeige(n->Zustand));
    if (parent) parent->addChild(item);
    else addTopLevelItem(item);
    if (n->Index >= 0 && n->Index < static_cast<int32_t>(items_.size())) items_[n->Index] = item;
    for (const auto& k : n->Kinder) neu(k.get(), item);
  };
  for (const auto& w : baum.Wurzeln()) neu(w.get(), nullptr);
  // The three branches open, so that the sounds show at once.
  for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setExpanded(true);
}

// Gives nullptr for an index outside the current list, so callers have to test the result.
QTreeWidgetItem* TAuswahlTreeView::ItemVon(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(items_.size())) return nullptr;
  return items_[index];
}

// The cast holds because Aufbauen fills items_ with TKnotenItem objects.
void TAuswahlTreeView::ZeigeZustand(const TAuswahlKnoten* node) {
  if (auto* item = static_cast<TKnotenItem*>(ItemVon(node->Index))) item->Zeige(Anzeige(node->Zustand));
}

// Works out where the check image of an item lies, in viewport coordinates. The option is filled
// by hand with check indicator and text, as these features decide how the style divides the row.
QRect TAuswahlTreeView::StateImageRect(QTreeWidgetItem* item) const {
  const QModelIndex index = indexFromItem(item);
  QStyleOptionViewItem opt;
  initViewItemOption(&opt);
  opt.rect = visualRect(index);
  opt.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  opt.index = index;
  opt.text = item->text(0);
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

// The position is passed on in viewport coordinates, which itemAt in TreeView1MouseMove expects.
void TAuswahlTreeView::mouseMoveEvent(QMouseEvent* e) {
  QTreeWidget::mouseMoveEvent(e);
  emit MausBewegt(e->position().toPoint());
}

void TAuswahlTreeView::leaveEvent(QEvent* e) {
  QTreeWidget::leaveEvent(e);
  emit MausWeg();
}

// --- The dialog -------------------------------------------------------------------

TformNeuesSpiel::TformNeuesSpiel(TDatenbank& db, TformSpielerverwaltung* verwaltung, QWidget* parent)
    : QDialog(parent), db_(db), verwaltung_(verwaltung) {
  setObjectName(QStringLiteral("formNeuesSpiel"));
  setWindowTitle(QStringLiteral("Neues Spiel"));
  WendeFensterStilAn(this);
  setSizeGripEnabled(true);
  // The window may be smaller than its page (a screen of 600 lines): the page then
  // scrolls, and the row of START! stays beneath it.
  setMinimumSize(420, 300);
  resize(647, 712);

  Label2 = NeuesLabel("Label2", QStringLiteral("Wer spielt?"));
  cbSpielername = Benannt(new QComboBox, "cbSpielername");
  cbSpielername->setEditable(false);
  cbSpielername->setAccessibleName(QStringLiteral("Wer spielt?"));
  cbSpielername->setFont(Schrift(14));
  // The link then stands at x = 439, as the design has it.
  cbSpielername->setFixedWidth(415);
  Label2->setBuddy(cbSpielername);
  HyperLink1 = Benannt(new THyperLink(QStringLiteral("Spielerverwaltung...")), "HyperLink1");

  Label1 = NeuesLabel("Label1", QStringLiteral("Was soll geübt werden?"));
  TreeView1 = Benannt(new TAuswahlTreeView, "TreeView1");
  TreeView1->setAccessibleName(QStringLiteral("Was soll geübt werden?"));
  TreeView1->setFont(Schrift(13));
  // Room for ten lines of the tree also where the page has to scroll.
  TreeView1->setMinimumHeight(10 * (TreeView1->fontMetrics().height() + 4));
  Label1->setBuddy(TreeView1);
  labelAuswahlErgibt = Benannt(new QLabel(QStringLiteral("Es ergeben sich 0 mögliche Begriffe")), "labelAuswahlErgibt");
  labelAuswahlErgibt->setFont(Schrift(13, true));

  Label3 = NeuesLabel("Label3", QStringLiteral("Wie viele Karten?"));
  Image1 = Benannt(new QLabel, "Image1");
  Image1->setFixedSize(450, 83);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setAccessibleName(QStringLiteral("Spielfelder mit 4, 6, 9 und 15 Karten"));
  // A QLabel has no signal for a click, so the dialog watches the picture's events in eventFilter.
  Image1->installEventFilter(this);
  rb4 = Benannt(new QRadioButton(QStringLiteral("4 Karten")), "rb4");
  rb6 = Benannt(new QRadioButton(QStringLiteral("6 Karten")), "rb6");
  rb9 = Benannt(new QRadioButton(QStringLiteral("9 Karten")), "rb9");
  rb15 = Benannt(new QRadioButton(QStringLiteral("15 Karten")), "rb15");
  kartenGruppe_ = new QButtonGroup(this);
  for (QRadioButton* rb : {rb4, rb6, rb9, rb15}) kartenGruppe_->addButton(rb);
  Label3->setBuddy(rb4);

  Label5 = NeuesLabel("Label5", QStringLiteral("Abfrage"));
  cbOptisch = Benannt(new QCheckBox(QStringLiteral("optisch (Bild anzeigen)")), "cbOptisch");
  cbAkustisch = Benannt(new QCheckBox(QStringLiteral("akustisch (Wort vorsprechen)")), "cbAkustisch");
  cbGeschrieben = Benannt(new QCheckBox(QStringLiteral("Wörter geschrieben")), "cbGeschrieben");
  Label6 = NeuesLabel("Label6", QStringLiteral("Aussprache"));
  cbSprache = Benannt(new QComboBox, "cbSprache");
  // The position in this list is the stored value: Restore sets it from Speak and Wahl returns it
  // as SpracheIndex. Changing the order would change the meaning of stored settings. The same
  // holds for cbRunden and wielange.
  cbSprache->addItems({QStringLiteral("Wörter mit weiblicher Stimme aussprechen"),
                       QStringLiteral("Wörter mit männlicher Stimme aussprechen")});
  cbSprache->setAccessibleName(QStringLiteral("Aussprache"));
  Label6->setBuddy(cbSprache);
  Label4 = NeuesLabel("Label4", QStringLiteral("Zusätzliche Optionen:"));
  cbShowWords = Benannt(new QCheckBox(QStringLiteral("Wörter im Spiel geschrieben anzeigen")), "cbShowWords");
  cbErfolgMisserfolg =
      Benannt(new QCheckBox(QStringLiteral("Erfolg und Misserfolg akustisch quittieren")), "cbErfolgMisserfolg");
  cbBewerten = Benannt(new QCheckBox(QStringLiteral("Aussprache bewerten")), "cbBewerten");
  cbAufnehmen = Benannt(new QCheckBox(QStringLiteral("Aussprache aufnehmen")), "cbAufnehmen");
  cbAufnehmen->setEnabled(false);
  // A recording without a rating would have no row to belong to.
  connect(cbBewerten, &QCheckBox::toggled, cbAufnehmen, &QWidget::setEnabled);
  Label7 = NeuesLabel("Label7", QStringLiteral("Spieldauer"));
  cbRunden = Benannt(new QComboBox, "cbRunden");
  cbRunden->addItems({QStringLiteral("3 Runden"), QStringLiteral("5 Runden"), QStringLiteral("10 Runden"),
                      QStringLiteral("20 Runden")});
  cbRunden->setAccessibleName(QStringLiteral("Spieldauer"));
  Label7->setBuddy(cbRunden);

  btnStart = Benannt(new QPushButton(QStringLiteral("START!")), "btnStart");
  btnStart->setDefault(true);
  MachHauptknopf(btnStart);
  btnAbbruch = Benannt(new QPushButton(QStringLiteral("Abbruch")), "btnAbbruch");
  btnHilfe = Benannt(new QPushButton(QStringLiteral("Hilfe")), "btnHilfe");
  // An auto-default button takes over the default role when it gets the focus; with this off,
  // START! keeps it.
  for (QPushButton* b : {btnAbbruch, btnHilfe}) b->setAutoDefault(false);

  // The preview floats over the tree's top right corner; it is no part of the layout.
  Panel1 = Benannt(new QFrame(this), "Panel1");
  Panel1->setFrameShape(QFrame::Box);
  Panel1->setLineWidth(2);
  Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { border: 2px solid #26338c; background: #26338c; }"));
  // Two pixels of border on each side: a frame of 144 around the picture of 140, which therefore
  // starts at (2, 2).
  Panel1->setFixedSize(kVorschau + 4, kVorschau + 4);
  Image2 = Benannt(new QLabel(Panel1), "Image2");
  Image2->setGeometry(2, 2, kVorschau, kVorschau);
  Image2->setAccessibleName(QStringLiteral("Vorschau des Begriffs"));
  Panel1->hide();

  // --- Layout ---
  auto* spielerZeile = new QHBoxLayout;
  spielerZeile->setSpacing(8);
  spielerZeile->addWidget(cbSpielername);
  spielerZeile->addWidget(HyperLink1);
  spielerZeile->addStretch(1);

  // As wide as Image1 above it, and the four buttons share the width equally, so each stands
  // centred in a quarter of the picture.
  auto* radios = new QWidget;
  radios->setFixedWidth(450);
  auto* radioZeile = new QHBoxLayout(radios);
  radioZeile->setContentsMargins(0, 0, 0, 0);
  radioZeile->setSpacing(0);
  for (QRadioButton* rb : {rb4, rb6, rb9, rb15}) radioZeile->addWidget(rb, 1, Qt::AlignHCenter);

  auto* karten = new QVBoxLayout;
  karten->setSpacing(4);
  karten->addWidget(Label3);
  karten->addWidget(Image1);
  karten->addWidget(radios);
  auto* dauer = new QVBoxLayout;
  dauer->setSpacing(4);
  dauer->addWidget(Label7);
  dauer->addWidget(cbRunden);
  dauer->addStretch(1);
  auto* kartenZeile = new QHBoxLayout;
  kartenZeile->addLayout(karten);
  kartenZeile->addSpacing(12);
  kartenZeile->addLayout(dauer, 1);

  auto* abfrage = new QVBoxLayout;
  abfrage->setSpacing(4);
  abfrage->addWidget(Label5);
  abfrage->addWidget(cbOptisch);
  abfrage->addWidget(cbAkustisch);
  abfrage->addWidget(cbGeschrieben);
  abfrage->addStretch(1);
  auto* rechts = new QVBoxLayout;
  rechts->setSpacing(4);
  rechts->addWidget(Label6);
  rechts->addWidget(cbSprache);
  rechts->addSpacing(8);
  rechts->addWidget(Label4);
  rechts->addWidget(cbShowWords);
  rechts->addWidget(cbErfolgMisserfolg);
  rechts->addWidget(cbBewerten);
  rechts->addWidget(cbAufnehmen);
  rechts->addStretch(1);
  auto* optionen = new QHBoxLayout;
  optionen->addLayout(abfrage, 4);
  optionen->addSpacing(12);
  optionen->addLayout(rechts, 6);

  auto* knoepfe = new QHBoxLayout;
  knopfZeile_ = knoepfe;
  knoepfe->addWidget(btnHilfe);
  knoepfe->addStretch(1);
  knoepfe->addWidget(btnAbbruch);
  knoepfe->addSpacing(6);
  knoepfe->addWidget(btnStart);

  auto* seite = new QWidget;
  seite->setObjectName(QStringLiteral("seite"));
  // As wide as the design's least window; as high as its layout needs.
  seite->setMinimumWidth(615);
  auto* haupt = new QVBoxLayout(seite);
  haupt->setContentsMargins(16, 12, 16, 0);
  haupt->setSpacing(4);
  haupt->addWidget(Label2);
  haupt->addLayout(spielerZeile);
  haupt->addSpacing(6);
  haupt->addWidget(Label1);
  haupt->addWidget(TreeView1, 1);
  haupt->addWidget(labelAuswahlErgibt);
  zusatzZeile_ = new QVBoxLayout;
  zusatzZeile_->setContentsMargins(0, 0, 0, 0);
  haupt->addLayout(zusatzZeile_);
  haupt->addSpacing(6);
  haupt->addLayout(kartenZeile);
  haupt->addSpacing(6);
  haupt->addLayout(optionen);

  rollen_ = Benannt(new QScrollArea, "rollen");
  rollen_->setFrameShape(QFrame::NoFrame);
  // The page grows with the window but keeps its least width of 615, so in a window 420 wide it
  // scrolls sideways as well.
  rollen_->setWidgetResizable(true);
  // The keyboard goes from control to control; the area follows the focus.
  rollen_->setFocusPolicy(Qt::NoFocus);
  rollen_->setWidget(seite);
  auto* aussen = new QVBoxLayout(this);
  aussen->setContentsMargins(0, 0, 0, 12);
  aussen->setSpacing(8);
  aussen->addWidget(rollen_, 1);
  knoepfe->setContentsMargins(16, 0, 16, 0);
  aussen->addLayout(knoepfe);

  // Tab order follows the page from top to bottom.
  QWidget::setTabOrder(cbSpielername, HyperLink1);
  QWidget::setTabOrder(HyperLink1, TreeView1);
  QWidget::setTabOrder(TreeView1, rb4);

  // Held as a function, so the action behind the link can be replaced. Without a player management
  // it does nothing.
  SpielerverwaltungOeffnen = [this] {
    if (verwaltung_) verwaltung_->Execute();
  };
  // The way back from model to view: whenever the model writes a node's state, the matching item
  // is redrawn. One click on a branch can call this for many nodes.
  baum_.OnZustand = [this](TAuswahlKnoten* n) { TreeView1->ZeigeZustand(n); };
  connect(TreeView1, &TAuswahlTreeView::ToggleGewuenscht, this, &TformNeuesSpiel::ToggleNode);
  connect(TreeView1, &TAuswahlTreeView::MausBewegt, this, [this](QPoint p) { TreeView1MouseMove(p.x(), p.y()); });
  connect(TreeView1, &TAuswahlTreeView::MausWeg, Panel1, &QWidget::hide);
  // activated comes only from the user's choice, not from setCurrentIndex. Code that sets the
  // index itself therefore calls cbSpielernameChange explicitly, and the settings are read once,
  // not twice.
  connect(cbSpielername, &QComboBox::activated, this, [this] { cbSpielernameChange(); });
  connect(HyperLink1, &THyperLink::clicked, this, &TformNeuesSpiel::HyperLink1Click);
  connect(btnStart, &QPushButton::clicked, this, &TformNeuesSpiel::btnStartClick);
  connect(btnAbbruch, &QPushButton::clicked, this, &TformNeuesSpiel::btnAbbruchClick);
  connect(btnHilfe, &QPushButton::clicked, this, [] { HilfeseiteOeffnen("neues_spiel.html"); });
}

// The callback holds this and reaches into TreeView1, so it is cut before the members go.
TformNeuesSpiel::~TformNeuesSpiel() { baum_.OnZustand = nullptr; }

// Reads the players anew and chooses the one added last, if the management names one and the list
// holds it. Without players the box gives way to a link that offers to create one.
void TformNeuesSpiel::FillSpielerListe() {
  db_.GetSpielerListe(spieler_);
  cbSpielername->clear();
  for (const TDBSpieler& s : spieler_) cbSpielername->addItem(FromCp1252(s.Vorname));
  // A combo box selects the first entry added to an empty list by itself; -1 undoes that, so no
  // player counts as chosen unless somebody chose one.
  cbSpielername->setCurrentIndex(-1);
  if (!spieler_.empty()) {
    cbSpielername->show();
    HyperLink1->setText(QStringLiteral("Spielerverwaltung..."));
    const std::string neu = verwaltung_ ? verwaltung_->NameAddedLast() : std::string();
    if (!neu.empty()) {
      const int i = cbSpielername->findText(FromCp1252(neu), Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (i >= 0) {
        cbSpielername->setCurrentIndex(i);
        cbSpielernameChange();
      }
    }
  } else {
    cbSpielername->hide();
    HyperLink1->setText(QStringLiteral("Neuen Spieler anlegen..."));
  }
}

void TformNeuesSpiel::Vorbereiten() {
  // The dialog object is used again for each opening, so a start from the last time must not count
  // for this one.
  start_ = false;
  // Decoded on first opening: the window is made at start-up, before the main window shows.
  if (Image1->pixmap().isNull())
    Image1->setPixmap(QPixmap::fromImage(AssetImage(QStringLiteral("neues_spiel_kartenlayout"))));
  FillSpielerListe();
  // Forgets the term drawn last; otherwise hovering over the same term after reopening would show
  // the old picture without drawing it again.
  vorschauBegriff_ = -1;
  Panel1->hide();
  try {
    baum_.Aufbauen(db_);
  } catch (const std::exception& e) {
    // A damaged index line: the tree is empty until the index reads again.
    CurrentPrompt().ShowMessage(RoutineErrorText("Execute", e));
  }
  // Runs after a failed read too: the view then becomes as empty as the model and keeps no items
  // whose indices point to nodes that are gone.
  TreeView1->Aufbauen(baum_);
}

// The result is start_, not the return value of exec. It is true only after btnStartClick has
// passed its checks; closing the window in another way leaves it false.
bool TformNeuesSpiel::Execute() {
  Vorbereiten();
  Zentrieren(this);
  exec();
  return start_;
}

void TformNeuesSpiel::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show event comes from the window system, for instance when a minimised window
  // returns. Restoring then would overwrite what the user has just ticked.
  if (!e->spontaneous()) FormShow();
}

// Chooses the player named in the setting "letzterspieler" and loads that player's settings. A
// name that is empty or no longer in the list changes nothing. While restoring_ is set, Restore
// leaves out the count, which is done once at the end, with or without a player.
void TformNeuesSpiel::FormShow() {
  restoring_ = true;
  const QString letzter = QString::fromStdString(ReadSetting("letzterspieler"));
  if (!letzter.isEmpty()) {
    const int i = cbSpielername->findText(letzter, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
      cbSpielername->setCurrentIndex(i);
      cbSpielernameChange();
    }
  }
  restoring_ = false;
  AktualisiereAnzahl();
}

// Loads the chosen player's settings into the controls. With no entry chosen, or a name the
// database answers with number 0, the controls stay as they are. The signal comes last, so that
// its receivers find everything restored.
void TformNeuesSpiel::cbSpielernameChange() {
  if (cbSpielername->currentIndex() < 0) return;
  const int32_t nr = db_.GetSpielerNr(ToCp1252(cbSpielername->currentText()));
  if (nr == 0) return;
  TSpielEinstellungen e;
  try {
    LeseEinstellungen(db_, nr, e);
  } catch (const std::exception& ex) {
    // A damaged preference: what was read before it counts, the rest are defaults,
    // and the adult learns why the choice did not come back whole.
    CurrentPrompt().ShowMessage(RoutineErrorText("cbSpielernameChange", ex));
  }
  Restore(e);
  emit SpielerAuswahlGeladen();
}

void TformNeuesSpiel::Restore(const TSpielEinstellungen& e) {
  SetzeKartenzahl(e.Spielgroesse);
  cbGeschrieben->setChecked(e.geschrieben);
  cbAkustisch->setChecked(e.speakit);
  cbOptisch->setChecked(e.showit);
  cbShowWords->setChecked(e.ShowWords);
  cbErfolgMisserfolg->setChecked(e.ErfolgMisserfolg);
  cbBewerten->setChecked(e.AusspracheBewerten);
  cbAufnehmen->setChecked(e.AusspracheAufnehmen);
  // toggled fires only when the tick changes, so the enabled state is set outright and does not
  // depend on what was ticked before.
  cbAufnehmen->setEnabled(e.AusspracheBewerten);
  // An index outside the list leaves the box without a choice: with four entries 0 to 3 are taken,
  // while 4 or -2 become -1.
  cbRunden->setCurrentIndex(e.wielange >= 0 && e.wielange < cbRunden->count() ? e.wielange : -1);
  cbSprache->setCurrentIndex(e.Speak >= 0 && e.Speak < cbSprache->count() ? e.Speak : -1);
  baum_.Wiederherstellen(e.Laute, e.Begriffe, e.ParentLauteNr, e.Kontraste);
  if (!restoring_) AktualisiereAnzahl();
}

// An exclusive group does not let its ticked button be unticked, so exclusivity is off during the
// change. For 6 only rb6 ends up ticked; for 5 none does, and Kartenzahl then returns 0.
void TformNeuesSpiel::SetzeKartenzahl(int32_t karten) {
  // Any other number ticks none of the four.
  kartenGruppe_->setExclusive(false);
  rb4->setChecked(karten == 4);
  rb6->setChecked(karten == 6);
  rb9->setChecked(karten == 9);
  rb15->setChecked(karten == 15);
  kartenGruppe_->setExclusive(true);
}

int32_t TformNeuesSpiel::Kartenzahl() const {
  if (rb4->isChecked()) return 4;
  if (rb6->isChecked()) return 6;
  if (rb9->isChecked()) return 9;
  if (rb15->isChecked()) return 15;
  return 0;
}

// The index can serve directly as a position, because Alle() keeps each node at its own Index. The
// items need no update here; OnZustand sees to them.
void TformNeuesSpiel::ToggleNode(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(baum_.Alle().size())) return;
  baum_.ToggleNode(baum_.Alle()[index]);
  AktualisiereAnzahl();
}

// Counts with the same function that btnStartClick hands to its check, so the label shows the
// number that decides there.
void TformNeuesSpiel::AktualisiereAnzahl() {
  const int32_t n = ZaehleMoeglicheBegriffe(db_, GetSelectedLaute(), GetSelectedBegriffe(), GetSelectedKontraste());
  labelAuswahlErgibt->setText(QStringLiteral("Es ergeben sich ") + QString::number(n) +
                              QStringLiteral(" mögliche Begriffe"));
}

void TformNeuesSpiel::TreeView1MouseMove(int x, int y) {
  // The right strip stays free because the panel itself opens there. In a viewport 600 wide, a
  // preview appears for x below 460.
  if (x < TreeView1->viewport()->width() - kVorschau) {
    QTreeWidgetItem* item = TreeView1->itemAt(x, y);
    const int32_t index = item ? item->data(0, kIndexRolle).toInt() : -1;
    const TAuswahlKnoten* n = index >= 0 && index < static_cast<int32_t>(baum_.Alle().size()) ? baum_.Alle()[index]
                                                                                                : nullptr;
    if (n && n->IstBegriff()) {
      // The picture is drawn only when the term changes, not for each pixel the pointer moves
      // within a row. The number is kept when the panel hides, so coming back to the same term
      // just shows it again.
      if (n->Daten->BegriffNr != vorschauBegriff_) {
        // Panel1 is a child of the dialog, not of the tree, so the corner has to be converted to
        // dialog coordinates.
        Panel1->move(TreeView1->mapTo(this, QPoint(TreeView1->width() - Panel1->width(), 0)));
        Image2->setPixmap(QPixmap::fromImage(DrawBegriffPicture(n->Daten->BildeckNr, n->Daten->Begriff)));
        Image2->setAccessibleDescription(FromCp1252(n->Daten->Begriff));
        vorschauBegriff_ = n->Daten->BegriffNr;
      }
      Panel1->raise();
      Panel1->show();
      return;
    }
  }
  Panel1->hide();
}

// Draws the term's picture over a gradient. When the pack has no row, the picture does not load or
// reading throws, the word itself is written instead, so the caller gets an image in these cases
// too.
QImage TformNeuesSpiel::DrawBegriffPicture(int32_t bildeckNr, const std::string& begriff) const {
  QImage bild(kVorschau, kVorschau, QImage::Format_RGB32);
  GradientFill(bild, 0, 0, kVorschau, kVorschau, QColor(100, 100, 180), QColor(140, 140, 220),
               QColor(100, 150, 240), 128);
  try {
    const TDBBildeck row = db_.GetBildeck(bildeckNr);
    if (row.Nr != 0) {
      TBildeck bildeck;
      bildeck.LoadFromFile(row.Pfad());
      const int32_t d = bildeck.GetDirIndex(begriff, -1);
      if (std::shared_ptr<TSVGObject> svg = LadeBild(bildeck, d, begriff + ".svd")) {
        svg->PaintSVG_to_bitmap(0, 0, kVorschau, kVorschau, bild);
        return bild;
      }
    }
  } catch (const std::exception&) {
    // The pack changed or is damaged since start-up: the word stands in for the picture.
  }
  QPainter p(&bild);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::white);
  p.setFont(Schrift(20, true));
  // With a side of 140 the word gets y from 6 to 106 and the note below it 106 to 134, so a long,
  // wrapped word has its own area above the note.
  p.drawText(QRect(6, 6, kVorschau - 12, kVorschau - 40), Qt::AlignCenter | Qt::TextWordWrap, FromCp1252(begriff));
  p.setFont(Schrift(12));
  p.drawText(QRect(6, kVorschau - 34, kVorschau - 12, 28), Qt::AlignCenter, QStringLiteral("(kein Bild)"));
  return bild;
}

// A click for which KartenzahlAusBildX returns 0 leaves the present number of cards as it is.
void TformNeuesSpiel::Image1MouseDown(int x) {
  const int32_t karten = KartenzahlAusBildX(x);
  if (karten != 0) SetzeKartenzahl(karten);
}

bool TformNeuesSpiel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
    Image1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    // The press is used up here, whichever mouse button it was; other events go on to QDialog.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Checks the choice and either accepts the dialog or tells what is lacking. After a message the
// dialog stays open, even if the answer led to a correction, and START! has to be pressed again.
void TformNeuesSpiel::btnStartClick() {
  start_ = true;
  const int32_t nr = cbSpielername->currentIndex() >= 0 ? db_.GetSpielerNr(ToCp1252(cbSpielername->currentText())) : 0;
  const TKontraste kontraste = GetSelectedKontraste();
  // The count is passed as a function, so the database is asked only if PruefeStart gets as far as
  // needing it.
  TStartPruefung p = PruefeStart(
      Kartenzahl(), nr, cbOptisch->isChecked(), cbAkustisch->isChecked(), cbGeschrieben->isChecked(),
      [&] { return ZaehleMoeglicheBegriffe(db_, GetSelectedLaute(), GetSelectedBegriffe(), kontraste); });
  // A game of minimal pairs short of words is short of pairs: say so in pairs, and
  // that more contrasts help, rather than cards and sounds.
  if (!kontraste.empty() && (p.Ok() || p.fehler == TStartPruefung::Fehler::ZuWenigBegriffe)) {
    // Reached only when the first check passed or lacked words, so another complaint, such as a
    // missing player, keeps precedence. Its result replaces the first one only when it fails
    // itself.
    TStartPruefung paare = PruefeKontrastPaare(db_, Kartenzahl(), kontraste);
    if (!paare.Ok()) p = paare;
  }
  if (!p.Ok()) {
    start_ = false;
    const int antwort = CurrentPrompt().ShowDialog(p.text, p.buttons);
    if (p.fehler == TStartPruefung::Fehler::KeinSpieler && antwort == 1) HyperLink1Click();
    if (p.fehler == TStartPruefung::Fehler::ZuWenigPaare && antwort == 1) ProzessWaehlen(p.prozess);
    return;
  }
  accept();
}

// Ticks a whole process: it looks for the first contrast node of that name and works on its
// parent, the process node. One hit is enough, since the parent brings its other contrasts along.
void TformNeuesSpiel::ProzessWaehlen(const std::string& prozess) {
  for (TAuswahlKnoten* n : baum_.Alle()) {
    if (!n->Daten || !n->Daten->Kontrast || n->Daten->Kontrast->Prozess != prozess || !n->Parent) continue;
    TAuswahlKnoten* p = n->Parent;
    // A partly ticked process is unticked first, so that all of it comes ticked.
    if (p->Zustand != TKnotenZustand::Nicht) baum_.ToggleNode(p);
    // CheckNode acts on state 1 alone, which is why the toggle comes first: a process in state 5
    // goes to 1 and then, with all its contrasts, to 2.
    baum_.CheckNode(p);
    AktualisiereAnzahl();
    break;
  }
}

void TformNeuesSpiel::btnAbbruchClick() {
  start_ = false;
  reject();
}

// The list is read again afterwards, since players may have been added meanwhile; a new one is
// then chosen at once.
void TformNeuesSpiel::HyperLink1Click() {
  if (SpielerverwaltungOeffnen) SpielerverwaltungOeffnen();
  FillSpielerListe();
}


// Collects the present state of the controls without checking it. The name is empty when no player
// is chosen, Kartenzahl can be 0, and both indices can be -1.
TNeuesSpielWahl TformNeuesSpiel::Wahl() const {
  TNeuesSpielWahl w;
  w.Spielername = cbSpielername->currentIndex() >= 0 ? ToCp1252(cbSpielername->currentText()) : std::string();
  w.Kartenzahl = Kartenzahl();
  w.RundenIndex = cbRunden->currentIndex();
  w.SpracheIndex = cbSprache->currentIndex();
  w.Akustisch = cbAkustisch->isChecked();
  w.Optisch = cbOptisch->isChecked();
  w.Geschrieben = cbGeschrieben->isChecked();
  w.ShowWords = cbShowWords->isChecked();
  w.ErfolgMisserfolg = cbErfolgMisserfolg->isChecked();
  w.AusspracheBewerten = cbBewerten->isChecked();
  // Unticking the rating only disables cbAufnehmen and leaves its tick in place, so the rating has
  // to be asked as well.
  w.AusspracheAufnehmen = cbBewerten->isChecked() && cbAufnehmen->isChecked();
  w.Laute = GetSelectedLaute();
  w.Begriffe = GetSelectedBegriffe();
  // Runs parallel to Begriffe: element k is the sound under which term k was ticked. Both lists
  // must come from the same state of the tree.
  w.ParentLaute = GetSelectedParentLaute();
  w.Kontraste = GetSelectedKontraste();
  return w;
}

}  // namespace wimmelo
