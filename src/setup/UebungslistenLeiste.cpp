/*
 * Keeps a combo box of saved lists in step with the store and carries a choice between the store
 * and the dialog's tree. Entry 0 is the fixed "(keine)"; each later entry holds the stored bytes
 * of its name as item data, and the store is addressed by those bytes, not by the shown text.
 * Showing the dialog reads the names again, as do a successful save or rename and a confirmed
 * deletion. Only loading a list changes the ticks; reading the names again or selecting an entry
 * in code leaves them alone.
 */
#include "setup/UebungslistenLeiste.h"

#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "common/Cp1252.h"
#include "common/Helpers.h"
#include "common/Prompt.h"
#include "setup/FormNeuesSpiel.h"
#include "setup/UebungslisteLogik.h"
#include "store/Uebungslisten.h"

namespace wimmelo {

namespace {

// Counted in QString's UTF-16 units. The message in FrageName spells the number out, so the two
// must change together.
constexpr int kNameLaenge = 80;

// Caption of entry 0. Anzeige puts a stored name that reads the same in quotes, and FrageName
// refuses it as a new name.
const char* const kKeine = "(keine)";

// Every opening of the dialog may follow a change made for another player.
class BeimZeigen : public QObject {
 public:
  // The filter keeps a plain pointer, so the row must live as long as the filter.
  // UebungslistenEinbauen passes the row as parent too, which ties the two together.
  BeimZeigen(TUebungslistenLeiste* leiste, QObject* parent) : QObject(parent), leiste_(leiste) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) leiste_->Auffrischen();
    // The base class returns false, so the dialog still gets the event; the names are already
    // fresh when it handles its own showing.
    return QObject::eventFilter(o, e);
  }

 private:
  TUebungslistenLeiste* leiste_;
};

std::string Zitat(const QString& name) { return "\"" + MitteKuerzen(name.toStdString(), kNameInMeldung) + "\""; }

}  // namespace

TUebungslistenLeiste::TUebungslistenLeiste(TformNeuesSpiel& dialog, TDatenbank& db, QWidget* parent)
    : QWidget(parent), dialog_(dialog), db_(db) {
  setObjectName("UebungslistenLeiste");
  Beschriftung = new QLabel(QString::fromUtf8("Ü&bungsliste:"), this);
  cbUebungsliste = new QComboBox(this);
  cbUebungsliste->setObjectName("cbUebungsliste");
  cbUebungsliste->setAccessibleName(QString::fromUtf8("Übungsliste"));
  cbUebungsliste->setMinimumWidth(100);
  // The label's mnemonic moves the focus to its buddy, the box.
  Beschriftung->setBuddy(cbUebungsliste);
  btnSpeichern = new QPushButton(QString::fromUtf8("Übungsliste &speichern..."), this);
  btnSpeichern->setAccessibleName(QString::fromUtf8("Übungsliste speichern..."));
  btnUmbenennen = new QPushButton(QString::fromUtf8("Umbe&nennen..."), this);
  // The caption relies on its place beside the list; the accessible name also says what is
  // renamed, for someone who hears the button without seeing the row.
  btnUmbenennen->setAccessibleName(QString::fromUtf8("Übungsliste umbenennen..."));
  btnLoeschen = new QPushButton(QString::fromUtf8("&Löschen"), this);
  btnLoeschen->setAccessibleName(QString::fromUtf8("Übungsliste löschen"));
  btnUebungsmaterial = new QPushButton(QString::fromUtf8("Übungs&material..."), this);
  btnUebungsmaterial->setObjectName("btnUebungsmaterial");
  btnUebungsmaterial->setAccessibleName(QString::fromUtf8("Übungsmaterial..."));
  btnUebungsmaterial->setEnabled(false);
  for (QPushButton* b : {btnSpeichern, btnUmbenennen, btnLoeschen, btnUebungsmaterial}) {
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // one of these instead of the dialog's own default button.
    b->setAutoDefault(false);
    // Narrower than the dialog's big buttons, so that the list's row fits the page.
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 4px; }"));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  // The material button goes beside "Hilfe" (UebungslistenEinbauen): beside the
  // list's buttons the captions do not fit the page's width in the program's
  // typeface, and a line of its own would push the options below the visible page.
  auto* zeile = new QHBoxLayout(this);
  zeile->setContentsMargins(0, 2, 0, 2);
  zeile->setSpacing(3);
  zeile->addWidget(Beschriftung);
  zeile->addWidget(cbUebungsliste, 1);
  zeile->addWidget(btnSpeichern);
  zeile->addWidget(btnUmbenennen);
  zeile->addWidget(btnLoeschen);

  // Qt emits activated for a choice made by the user, even of the entry already shown, but not for
  // setCurrentIndex. So Zeige can select an entry without loading it over the present ticks, and
  // picking the same list again restores it. Choosing "(keine)" leaves the ticks as they are.
  connect(cbUebungsliste, &QComboBox::activated, this, [this] {
    if (cbUebungsliste->currentIndex() > 0) LadenName(GewaehlterName());
    KnoepfeSetzen();
  });
  // The tree now holds that player's own choice, no longer the list.
  connect(&dialog_, &TformNeuesSpiel::SpielerAuswahlGeladen, this, [this] {
    cbUebungsliste->setCurrentIndex(0);
    KnoepfeSetzen();
  });
  connect(btnSpeichern, &QPushButton::clicked, this, &TUebungslistenLeiste::SpeichernClick);
  connect(btnUmbenennen, &QPushButton::clicked, this, &TUebungslistenLeiste::UmbenennenClick);
  connect(btnLoeschen, &QPushButton::clicked, this, &TUebungslistenLeiste::LoeschenClick);
  connect(btnUebungsmaterial, &QPushButton::clicked, this, [this] {
    if (uebungsmaterial_) uebungsmaterial_();
  });
  // The names are read when the dialog opens: the database is not open yet here.
  cbUebungsliste->addItem(QString::fromUtf8(kKeine));
  KnoepfeSetzen();
}

// The text as shown, for messages and as a proposed name. It may differ from the stored bytes, so
// calls to the store take GewaehlterName instead.
QString TUebungslistenLeiste::Gewaehlt() const {
  return cbUebungsliste->currentIndex() > 0 ? cbUebungsliste->currentText() : QString();
}

std::string TUebungslistenLeiste::GewaehlterName() const {
  if (cbUebungsliste->currentIndex() <= 0) return {};
  return cbUebungsliste->currentData().toByteArray().toStdString();
}

// findData gives -1 for a name that is not in the box, which ends at "(keine)" like a hit on entry
// 0. The list is only shown as chosen, not loaded.
void TUebungslistenLeiste::Zeige(const std::string& name) {
  const int i = cbUebungsliste->findData(QByteArray::fromStdString(name));
  cbUebungsliste->setCurrentIndex(i > 0 ? i : 0);
  KnoepfeSetzen();
}

// There is no way back from the result to the stored name, since different control characters all
// turn into the same sign. That is why the box keeps the bytes beside the text.
QString TUebungslistenLeiste::Anzeige(const std::string& name) {
  QString text = FromCp1252(name);
  for (QChar& c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar(0xFFFD);
  if (text.isEmpty() || text == QString::fromUtf8(kKeine)) return QString::fromUtf8("„") + text + QString::fromUtf8("“");
  return text;
}

// Must also run after an index change made in code, because that does not emit activated.
void TUebungslistenLeiste::KnoepfeSetzen() {
  const bool eine = cbUebungsliste->currentIndex() > 0;
  btnUmbenennen->setEnabled(eine);
  btnLoeschen->setEnabled(eine);
}

void TUebungslistenLeiste::Auffrischen() {
  // Taken before clear() empties the box. Zeige looks the bytes up again at the end and falls back
  // to "(keine)" when that list has gone meanwhile.
  const std::string vorher = GewaehlterName();
  // Each entry keeps the stored bytes of its name: what it shows may differ.
  std::vector<std::pair<QString, std::string>> namen;
  TUebungslisten listen(db_);
  for (const std::string& n : listen.Namen()) namen.emplace_back(Anzeige(n), n);
  // German collation puts "Übung" among the names with U, where comparing code points would put it
  // after Z. The order follows the shown text, and the stable sort keeps the store's order for
  // names that compare equal.
  QCollator deutsch(QLocale(QLocale::German, QLocale::Germany));
  std::stable_sort(namen.begin(), namen.end(),
                   [&](const auto& a, const auto& b) { return deutsch.compare(a.first, b.first) < 0; });
  cbUebungsliste->clear();
  cbUebungsliste->addItem(QString::fromUtf8(kKeine));
  for (const auto& [anzeige, name] : namen) cbUebungsliste->addItem(anzeige, QByteArray::fromStdString(name));
  Zeige(vorher);
}

void TUebungslistenLeiste::Laden(const QString& name) { LadenName(ToCp1252(name)); }

void TUebungslistenLeiste::LadenName(const std::string& bytes) {
  const QString name = Anzeige(bytes);
  TUebungslisten listen(db_);
  const std::vector<TListenEintrag> liste = listen.Lesen(bytes);
  // The result points into the tree, so it is applied at once. ListeAnwenden unticks everything
  // first: a list whose entries have all gone leaves nothing ticked, and the message then says so.
  const TListenWahl wahl = ListeImBaum(dialog_.Baum(), liste, db_);
  ListeAnwenden(dialog_.Baum(), wahl);
  dialog_.AktualisiereAnzahl();
  if (wahl.Fehlend.empty()) return;
  std::string fehlend;
  for (const std::string& f : wahl.Fehlend) fehlend += (fehlend.empty() ? "" : ", ") + f;
  CurrentPrompt().ShowMessageBox("Aus der Übungsliste " + Zitat(name) + " gibt es nicht mehr: " + fehlend +
                                     ".\r\n\r\n" +
                                     (wahl.Knoten.empty() ? std::string("Es konnte nichts ausgewählt werden.")
                                                          : std::string("Der Rest der Liste ist ausgewählt.")),
                                 "Übungsliste", MessageIcon::Information);
}

// Cancelling, a blank answer and a refused name all give an empty string, so callers simply stop.
// A name is accepted only if it comes back unchanged from Windows-1252, because otherwise the
// stored list would bear another name than the one typed.
QString TUebungslistenLeiste::FrageName(const std::string& frage, const std::string& titel, const QString& vorgabe) {
  const std::optional<std::string> antwort = CurrentPrompt().AskText(frage, titel, vorgabe.toStdString());
  if (!antwort) return {};
  // Trims the ends and turns inner runs of white space into one blank: " Woche  1 " becomes "Woche
  // 1", so two lists cannot differ by blanks alone when named here.
  const QString name = QString::fromStdString(*antwort).simplified();
  if (name.isEmpty()) return {};
  // Names are stored as the database's other texts are, in Windows-1252.
  if (FromCp1252(ToCp1252(name)) != name || name.size() > kNameLaenge || name == QString::fromUtf8(kKeine)) {
    CurrentPrompt().ShowMessageBox("Der Name " + Zitat(name) +
                                       " kann nicht verwendet werden. Bitte einen Namen aus Buchstaben, Ziffern "
                                       "und Satzzeichen mit höchstens 80 Zeichen wählen.",
                                   "Übungsliste", MessageIcon::Information);
    return {};
  }
  return name;
}

void TUebungslistenLeiste::SpeichernClick() {
  TUebungslisten listen(db_);
  const std::vector<TListenEintrag> liste = ListeAusBaum(dialog_.Baum(), listen);
  if (liste.empty()) {
    CurrentPrompt().ShowMessageBox("Es ist noch nichts ausgewählt, das gespeichert werden könnte.", "Übungsliste",
                                   MessageIcon::Information);
    return;
  }
  // The chosen list's name is proposed, so changing a list means loading it, altering the ticks
  // and confirming the replacement.
  const QString name = FrageName("Unter welchem Namen soll die Auswahl gespeichert werden?",
                                 "Übungsliste speichern", Gewaehlt());
  if (name.isEmpty()) return;
  if (listen.Existiert(ToCp1252(name)) &&
      CurrentPrompt().ShowDialog("Die Übungsliste " + Zitat(name) + " gibt es schon.\r\n\r\nSoll sie ersetzt werden?",
                                 {"Ersetzen", "Abbrechen"}) != 0)
    return;
  if (!listen.Speichern(ToCp1252(name), liste)) return;  // the store has said why
  Auffrischen();
  // Auffrischen has restored the entry chosen before, so the list just saved must be selected
  // afterwards.
  Zeige(ToCp1252(name));
}

void TUebungslistenLeiste::UmbenennenClick() {
  const QString alt = Gewaehlt();
  if (alt.isEmpty()) return;
  const std::string altName = GewaehlterName();
  const QString neu = FrageName("Wie soll die Übungsliste " + Zitat(alt) + " heißen?", "Übungsliste umbenennen", alt);
  // Compared as stored bytes: an unchanged name ends here without a pointless rename that would
  // find its own name taken.
  if (neu.isEmpty() || ToCp1252(neu) == altName) return;
  TUebungslisten listen(db_);
  // The rename is tried first and the cause looked up only when it fails; a name already in use
  // gets its message here.
  if (!listen.Umbenennen(altName, ToCp1252(neu))) {
    if (listen.Existiert(ToCp1252(neu)))
      CurrentPrompt().ShowMessageBox("Eine Übungsliste " + Zitat(neu) + " gibt es schon.", "Übungsliste",
                                     MessageIcon::Information);
    return;
  }
  Auffrischen();
  Zeige(ToCp1252(neu));
}

void TUebungslistenLeiste::LoeschenClick() {
  const QString name = Gewaehlt();
  if (name.isEmpty()) return;
  if (CurrentPrompt().ShowDialog("Soll die Übungsliste " + Zitat(name) + " gelöscht werden?", {"Ja, löschen!", "Nein"}) !=
      0)
    return;
  TUebungslisten(db_).Loeschen(GewaehlterName());
  // GewaehlterName had to be read before this reset. With "(keine)" chosen, Auffrischen has no
  // earlier name to restore; the ticks in the tree stay.
  cbUebungsliste->setCurrentIndex(0);
  Auffrischen();
}

// An empty function disables the button again.
void TUebungslistenLeiste::SetUebungsmaterialOeffnen(std::function<void()> oeffnen) {
  uebungsmaterial_ = std::move(oeffnen);
  btnUebungsmaterial->setEnabled(static_cast<bool>(uebungsmaterial_));
}

TUebungslistenLeiste* UebungslistenEinbauen(TformNeuesSpiel& dialog, TDatenbank& db) {
  auto* leiste = new TUebungslistenLeiste(dialog, db, &dialog);
  dialog.ZusatzZeile()->addWidget(leiste);
  if (dialog.KnopfZeile()) dialog.KnopfZeile()->insertWidget(1, leiste->btnUebungsmaterial);
  // The dialog is watched, but the filter belongs to the row, so it goes when the row goes and
  // cannot call a deleted one.
  dialog.installEventFilter(new BeimZeigen(leiste, leiste));
  return leiste;
}

}  // namespace wimmelo
