// The message post against answers no proper server gives: a huge or endless
// answer, a redirect without a target, certificates it must refuse, and the text
// exactly as typed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QTimer>

#include "PostfachTest.h"
#include "common/Settings.h"
#include "controls/FormMitteilung.h"
#include "mainwindow/FensterPrompt.h"
#include "mainwindow/FormMessage.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

using test::AntwortServer;

// An HTTPS server that answers every request with a chunked body that never ends
// (bounded only so that a failing client cannot fill the machine).
class EndlosServer {
 public:
  // Takes the test CA's server certificate and its key, which is read as an EC key, so another key
  // type would leave the server without a usable one. Port 0 lets the system pick a free port, and
  // Url() reads it back after listen().
  EndlosServer() {
    const auto& z = test::TestZertifikate();
    QFile key(z.serverKey);
    EXPECT_TRUE(key.open(QIODevice::ReadOnly));
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(QSslCertificate::fromPath(z.server).value(0));
    c.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    server_.setSslConfiguration(c);
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    // Drains the whole queue, because more than one connection may be pending by the time the
    // lambda runs.
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) Bedienen(s);
    });
  }
  QString Url() const { return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()); }
  qint64 Gesendet() const { return gesendet_; }

 private:
  void Bedienen(QTcpSocket* s) {
    // Both live on the heap because the readyRead lambda goes on using them after this method has
    // returned. They belong to one connection and are freed when the socket and its connections
    // go.
    auto angefangen = std::make_shared<bool>(false);
    auto anfrage = std::make_shared<QByteArray>();
    const QByteArray stueck(16 * 1024, 'x');
    // One chunk in HTTP framing: 16 * 1024 is 4000 in hex, so this is "4000", CR LF, 16,384 bytes
    // of x and CR LF, together 16,392 bytes.
    const QByteArray chunk = QByteArray::number(stueck.size(), 16) + "\r\n" + stueck + "\r\n";
    // Paced by a timer, so that what it sent tells how long the client went on reading.
    auto* takt = new QTimer(s);
    QObject::connect(takt, &QTimer::timeout, s, [this, s, chunk] {
      // The cap counts over all connections of this server. Once it is reached the socket stays
      // open and no closing zero chunk follows, so even then the client sees no end of the body.
      if (gesendet_ > 200LL * 1024 * 1024 || s->state() != QAbstractSocket::ConnectedState) return;
      // Skips a tick while more than four chunks (65,568 bytes) still wait in the socket's buffer.
      // Without this the buffer would grow even if the client had stopped reading, and gesendet_
      // would say nothing about the client.
      if (s->bytesToWrite() > 4 * chunk.size()) return;
      s->write(chunk);
      gesendet_ += chunk.size();
    });
    // The request head may arrive in pieces, so they are collected until the blank line shows up.
    // The answer then starts without waiting for the posted body, and angefangen keeps later
    // pieces from starting a second one.
    QObject::connect(s, &QTcpSocket::readyRead, s, [s, angefangen, anfrage, takt] {
      *anfrage += s->readAll();
      if (*angefangen || !anfrage->contains("\r\n\r\n")) return;
      *angefangen = true;
      s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n");
      takt->start(1);
    });
  }

  QSslServer server_;
  // Bytes handed to write(), chunk framing included, summed over all connections.
  qint64 gesendet_ = 0;
};

class MitteilungAntwort : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WidgetApp();
    post.SetCaDatei(test::TestZertifikate().ca);
    // The answer is stored before fertig is set, since fertig is what ends the wait in Sende().
    // The lambda writes into the fixture, which owns post, so the connection cannot outlive its
    // target.
    QObject::connect(&post, &TMitteilungPost::Fertig, [this](const TMitteilungPost::TAntwort& a) {
      ergebnis = a;
      fertig = true;
    });
  }
  // Posts the body and runs the event loop until Fertig has come. The ASSERT macros return from
  // this helper alone, so a test goes on to its own checks after a failed one.
  void Sende(const QString& server, const QByteArray& body = "automatic=true") {
    // Reset before sending, or the result of an earlier call in the same test would end the wait
    // at once.
    fertig = false;
    post.SetServer(QUrl(server));
    ASSERT_TRUE(post.Senden(body));
    ASSERT_TRUE(test::Warte([&] { return fertig; }));
  }

  test::TempHome home;
  TMitteilungPost post;
  TMitteilungPost::TAntwort ergebnis;
  bool fertig = false;
};

TEST_F(MitteilungAntwort, longAndEndlessAnswersAreReadOnlyToTheLimit) {
  // A 10 MB page and an endless chunked one: what the first 64 KB say decides,
  // long before the bounded wait.
  post.SetWartezeit(25000);
  // 10,485,773 bytes with the tags. It starts with "<html>", so the answer can be judged a refusal
  // from its first bytes.
  const QByteArray seite = "<html>" + QByteArray(10 * 1024 * 1024, 'a') + "</html>";
  AntwortServer gross([&](const AntwortServer::Anfrage&) { return AntwortServer::Antwort{200, seite, {}}; });
  Sende(gross.Url());
  EXPECT_EQ(ergebnis.ergebnis, TMitteilungPost::Ergebnis::Abgelehnt) << ergebnis.fehlertext.toStdString();
  // Compares with the exact prefix, so one byte more or less than the limit fails, as does a piece
  // from further inside the page.
  EXPECT_EQ(ergebnis.antwort, seite.left(kMitteilungAntwortGrenze));

  // This answer declares no length, so the client has to stop by counting what it has read.
  EndlosServer endlos;
  Sende(endlos.Url());
  EXPECT_EQ(ergebnis.ergebnis, TMitteilungPost::Ergebnis::Abgelehnt) << ergebnis.fehlertext.toStdString();
  EXPECT_EQ(ergebnis.antwort.size(), kMitteilungAntwortGrenze);
  // The limit applies to the decoded body: raw chunked data would begin with the size line "4000"
  // instead of x.
  EXPECT_TRUE(ergebnis.antwort.startsWith("xxxx"));
  // 20 MB is about 1,280 chunks, a little over a second at one chunk per millisecond. A client
  // that read on until its 25 s wait ran out would go well past it, while the server's own cap of
  // 200 MB is far enough away not to hide that.
  EXPECT_LT(endlos.Gesendet(), 20LL * 1024 * 1024);
}

TEST_F(MitteilungAntwort, aRedirectWithoutATargetIsAFailure) {
  // Both codes ask for the same POST at another address, which is impossible without a Location
  // header.
  for (int status : {307, 308}) {
    AntwortServer s([&](const AntwortServer::Anfrage&) { return AntwortServer::Antwort{status, "", {}}; });
    Sende(s.Url());
    EXPECT_EQ(ergebnis.ergebnis, TMitteilungPost::Ergebnis::Fehler) << status;
    EXPECT_NE(ergebnis.fehlertext.indexOf(QStringLiteral("nennt aber kein Ziel")), -1)
        << ergebnis.fehlertext.toStdString();
    // One request means that the client neither tried again nor posted to the same address in
    // place of the target.
    EXPECT_EQ(s.Anfragen(), 1) << status;
  }
}

TEST_F(MitteilungAntwort, certificateFailuresAreToldInGerman) {
  const auto& z = test::TestZertifikate();
  // Each row pairs a certificate with the German words that must name its own reason, so a general
  // "certificate error" would not pass.
  const struct {
    QString cert, key;
    QString grund;
  } faelle[] = {
      {z.anders, z.andersKey, QStringLiteral("gilt für einen anderen Namen")},
      {z.fremd, z.fremdKey, QStringLiteral("der dieser Computer nicht vertraut")},
  };
  for (const auto& f : faelle) {
    // A new server process for each row, because it gets its certificate when it starts.
    test::PostfachProzess p(f.cert, f.key);
    Sende(p.Url());
    EXPECT_EQ(ergebnis.ergebnis, TMitteilungPost::Ergebnis::Fehler);
    const std::string text = ergebnis.fehlertext.toStdString();
    EXPECT_NE(ergebnis.fehlertext.indexOf(f.grund), -1) << text;
    // None of the library's English words.
    for (const char* englisch : {"certificate", "host", "issuer", "The "})
      EXPECT_EQ(ergebnis.fehlertext.indexOf(QLatin1String(englisch), 0, Qt::CaseInsensitive), -1) << text;
    // The connection was given up before the message could be stored, not merely reported as
    // failed afterwards.
    EXPECT_EQ(p.Anzahl(), 0);
  }
}

// The window, sending to a server that records the text it got.
class MitteilungFenster : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WidgetApp();
    WriteSetting("mitteilungsca", test::TestZertifikate().ca.toStdString());
  }
  // The address is written before the window is built, so the window finds it whenever it reads
  // its settings. A second call in one test replaces the earlier window.
  void Oeffnen(const QString& server) {
    WriteSetting("mitteilungsserver", server.toStdString());
    w = std::make_unique<TformMitteilung>();
    TSystemBeschreibung s;
    s.Breite = 1600;
    s.Hoehe = 1200;
    w->Vorbereiten(s);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }
  void Abschicken() {
    QTest::mouseClick(w->Button1(), Qt::LeftButton);
    ASSERT_TRUE(test::Warte([&] { return !w->Post().Laeuft(); }));
  }
  // The text inside the body's Base64 field.
  static QByteArray Text(const QByteArray& body) {
    // Takes everything after "mailtext=" (9 characters), so it relies on that being the last field
    // of the body. Percent signs are decoded first, then Base64: "eA%3D%3D" becomes "eA==" and
    // that becomes "x".
    const QByteArray feld = body.mid(body.indexOf("mailtext=") + 9);
    return QByteArray::fromBase64(QByteArray::fromPercentEncoding(feld));
  }

  test::TempHome home;
  test::ScriptedPrompt prompt;
  std::unique_ptr<TformMitteilung> w;
};

TEST_F(MitteilungFenster, theTextGoesAsTypedEachLineClosedBeforeTheSuffix) {
  // Declared before the server, whose handler writes to it through a reference.
  QByteArray empfangen;
  AntwortServer s([&](const AntwortServer::Anfrage& a) {
    empfangen = a.body;
    return AntwortServer::Antwort{200, "220", {}};
  });
  const struct {
    QString memo;
    QByteArray text;
  } faelle[] = {
      // A no-break space stays one, and the last line gets its line break.
      {QStringLiteral("Seite\u00A03\nEnde"), "Seite\xC2\xA0" "3\r\nEnde\r\n- aus Wimmelo heraus"},
      {QStringLiteral("Ende\n"), "Ende\r\n- aus Wimmelo heraus"},
      {QString(), "- aus Wimmelo heraus"},
  };
  for (const auto& f : faelle) {
    prompt.Clear();
    Oeffnen(s.Url());
    w->Memo1()->setPlainText(f.memo);
    Abschicken();
    EXPECT_EQ(Text(empfangen), f.text) << f.memo.toStdString();
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Information) << prompt.Calls()[0].text;
  }
  // A no-break space typed on the keyboard, too.
  Oeffnen(s.Url());
  w->Memo1()->clear();
  QTest::keyClicks(w->Memo1(), "a");
  // Sent as a key event with its own text, so U+00A0 goes through the editor's input handling.
  // QPlainTextEdit::toPlainText() returns an ordinary space for it, so a body built from that
  // would fail the check below.
  QTest::sendKeyEvent(QTest::Click, w->Memo1(), Qt::Key_nobreakspace, QString(QChar(0x00A0)), Qt::NoModifier);
  QTest::keyClicks(w->Memo1(), "b");
  Abschicken();
  EXPECT_EQ(Text(empfangen), "a\xC2\xA0" "b\r\n- aus Wimmelo heraus");
}

TEST_F(MitteilungFenster, aWebPageAsAnswerShowsOnlyItsBeginningInABoxThatFits) {
  // An ordinary hosting error page of about 20 KB, many lines.
  QByteArray seite = "<!DOCTYPE html>\n<html><head><title>Fehler</title></head><body>\n";
  while (seite.size() < 20 * 1024) seite += "<p>Dieser Dienst ist vorübergehend nicht erreichbar. Bitte später.</p>\n";
  seite += "</body></html>\n";
  AntwortServer s([&](const AntwortServer::Anfrage&) { return AntwortServer::Antwort{200, seite, {}}; });
  Oeffnen(s.Url());
  Abschicken();
  ASSERT_EQ(prompt.Calls().size(), 1u);
  const QString text = QString::fromStdString(prompt.Calls()[0].text);
  // The page is quoted from its first byte with its line break kept, right after the fixed
  // sentence.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Beim senden der Mitteilung ist ein Fehler aufgetreten. Rückgabe: "
                                             "<!DOCTYPE html>\n<html>")))
      << prompt.Calls()[0].text;
  // The bound covers the sentence, the quoted part and whatever marks the cut, against a page of
  // more than 20,000 bytes.
  EXPECT_LT(text.size(), 600);
  EXPECT_LE(text.count(QChar('\n')), kMitteilungAnzeigeZeilen + 3);

  // The program's own box with this text, and with a long line without blanks, fits the screen.
  TformMessage dialog;
  TFensterPrompt echt(dialog, w.get());
  int nr = 0;
  // 5,000 letters without a blank offer no place to wrap, so a label that breaks only between
  // words would grow as wide as the line.
  for (const QString& t : {text, RueckgabeFehlerText(QByteArray(5000, 'x'))}) {
    ++nr;
    QRect box;
    bool gesehen = false;
    // Queued before the box opens, because ShowMessageBox() does not return until the box is
    // closed. The timer fires in the box's own event loop, measures and saves the picture, and
    // accept() then lets the call return.
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* m = qobject_cast<QMessageBox*>(top);
        if (!m || !m->isVisible()) continue;
        gesehen = true;
        box = m->frameGeometry();
        QDir().mkpath(WIMMELO_TEST_ARTEFACTS);
        m->grab().save(QStringLiteral(WIMMELO_TEST_ARTEFACTS "/mitteilung_falsche_antwort_%1.png").arg(nr));
        m->accept();
      }
    });
    echt.ShowMessageBox(t.toStdString(), "Mitteilung senden", MessageIcon::Error);
    ASSERT_TRUE(gesehen);
    // The available area leaves out panels and docks, so the frame has to fit into what the user
    // can really see.
    const QRect bildschirm = w->screen()->availableGeometry();
    EXPECT_LE(box.width(), bildschirm.width()) << box.width();
    EXPECT_LE(box.height(), bildschirm.height()) << box.height();
  }
}

}  // namespace
}  // namespace wimmelo
