// The message window's send routine against the real wimmelo-postfach over
// verified TLS, and against servers that answer otherwise or not at all.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "PostfachTest.h"
#include "common/Settings.h"
#include "controls/FormMitteilung.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

namespace wimmelo {
namespace {

using test::AntwortServer;
using test::PostfachProzess;

// Fixed values in place of the real machine's, so that the system lines in the message can be
// compared byte for byte. The first test expects each of them in the stored text.
TSystemBeschreibung System() {
  TSystemBeschreibung s;
  s.Breite = 1600;
  s.Hoehe = 1200;
  s.Farbtiefe = 24;
  s.Pixeldichte = 96;
  s.Version = "Debian GNU/Linux 12 (bookworm)";
  return s;
}

// The window shown with the settings pointing at `server` and trusting the test CA.
class MitteilungSenden : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WidgetApp();
    WriteSetting("mitteilungsca", test::TestZertifikate().ca.toStdString());
  }
  // Settings first, then the window, so that it cannot start with an older address. Tests call
  // this again after changing a setting, and the earlier window is replaced.
  void Oeffnen(const QString& server) {
    WriteSetting("mitteilungsserver", server.toStdString());
    w = std::make_unique<TformMitteilung>();
    w->Vorbereiten(System());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }
  // A click on "Abschicken", then the event loop until the post is done.
  void Abschicken() {
    QTest::mouseClick(w->Button1(), Qt::LeftButton);
    ASSERT_TRUE(test::Warte([&] { return !w->Post().Laeuft(); }));
  }
  // Expects exactly one prompt since the last Clear(), with `teil` somewhere in its text. The rest
  // is what lets the user try again: the window still open, the typed text unchanged, and editor
  // and button usable. The count is asserted first because the following lines read Calls()[0].
  void ErwarteFehlerUndTextErhalten(const QString& text, const std::string& teil) {
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].caption, "Mitteilung senden");
    EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Error);
    EXPECT_NE(prompt.Calls()[0].text.find(teil), std::string::npos) << prompt.Calls()[0].text;
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Memo1()->toPlainText(), text);
    EXPECT_TRUE(w->Memo1()->isEnabled());
    EXPECT_TRUE(w->Button1()->isEnabled());
  }

  test::TempHome home;
  test::ScriptedPrompt prompt;
  std::unique_ptr<TformMitteilung> w;
};

TEST_F(MitteilungSenden, typedMessageArrivesAndIsListedByteForByte) {
  PostfachProzess p;
  Oeffnen(p.Url());
  // Start and then one line down puts the cursor on the line below the greeting, where the
  // expected text has the typed sentence.
  w->Memo1()->moveCursor(QTextCursor::Start);
  w->Memo1()->moveCursor(QTextCursor::Down);
  QTest::keyClicks(w->Memo1(), "Das Spiel macht Spass!");
  // Taken before the click, so it holds what the user saw at the moment of sending.
  const QString memo = w->Memo1()->toPlainText();
  Abschicken();
  ASSERT_EQ(prompt.Calls().size(), 1u) << prompt.Calls()[0].text;
  EXPECT_EQ(prompt.Calls()[0].text, "Danke für Ihre Mitteilung! Sie wurde gespeichert.");
  EXPECT_EQ(prompt.Calls()[0].caption, "Mitteilung senden");
  EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Information);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), QDialog::Accepted);

  const QByteArray liste = p.Liste();
  // The stored message as the list prints it: CR LF between the lines, the values from System(),
  // then the suffix and the single LF that the list adds.
  const QByteArray erwartet = "Hallo Ravelt-Software,\r\nDas Spiel macht Spass!\r\n\r\n\r\n\r\n\r\n-----\r\n"
                              "Gesendet von Wimmelo Version 1.1 (vom 31.01.2019)\r\n"
                              "Meine Bildschirmauflösung: 1600 x 1200, Farbtiefe: 24 Bit, Pixeldichte: 96 Pixel/Zoll\r\n"
                              "Windows-Version: Debian GNU/Linux 12 (bookworm)\r\n- aus Wimmelo heraus\n";
  // The last 21 bytes are "- aus Wimmelo heraus" (20) and the LF of the list. Without them, and
  // with LF for CR LF, the stored text must equal the memo, so nothing was added or lost on the
  // way.
  EXPECT_EQ(memo.toStdString(), QString::fromUtf8(erwartet).chopped(21).replace("\r\n", "\n").toStdString());
  // Skips the record's head line, whose time differs with each run.
  EXPECT_EQ(liste.mid(liste.indexOf('\n') + 1), erwartet);
  EXPECT_EQ(p.Beenden(), 0);
}

TEST_F(MitteilungSenden, answersOtherThan220) {
  // All three come with status 200, so the body alone decides. Blanks and a line break around 220
  // do no harm, while an empty answer counts as a failure.
  const struct {
    QByteArray antwort;
    bool gespeichert;
  } faelle[] = {{" 220\r\n", true}, {"550 Postfach voll\r\n", false}, {"", false}};
  for (const auto& f : faelle) {
    prompt.Clear();
    QByteArray empfangen;
    AntwortServer s([&](const AntwortServer::Anfrage& anfrage) {
      empfangen = anfrage.body;
      return AntwortServer::Antwort{200, f.antwort, {}};
    });
    Oeffnen(s.Url());
    const QString text = w->Memo1()->toPlainText();
    Abschicken();
    // Builds the expected body from the memo with the program's own functions. This checks that
    // the window sends that form unchanged; the encoding itself is checked where the server
    // decodes it.
    EXPECT_EQ(empfangen, QByteArray::fromStdString(MitteilungsBody(MitCrLf(text))));
    ASSERT_EQ(prompt.Calls().size(), 1u);
    if (f.gespeichert) {
      EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Information);
      EXPECT_FALSE(w->isVisible());
    } else {
      ErwarteFehlerUndTextErhalten(w->Memo1()->toPlainText(),
                                   "Beim senden der Mitteilung ist ein Fehler aufgetreten. Rückgabe: " +
                                       f.antwort.toStdString());
      // The helper has found sentence and answer in the text. Equal length then means there is
      // nothing else in it, so a short answer is shown whole, with its CR LF.
      EXPECT_TRUE(prompt.Calls()[0].text.size() ==
                  std::string("Beim senden der Mitteilung ist ein Fehler aufgetreten. Rückgabe: ").size() +
                      static_cast<size_t>(f.antwort.size()));
    }
  }
}

TEST_F(MitteilungSenden, untrustedCertificatesAreRefusedAndNothingIsSent) {
  const auto& z = test::TestZertifikate();
  // The first certificate comes from the trusted CA but names another host, the second from a CA
  // the client does not know. The two are refused by different checks, so both are needed.
  const struct {
    const char* fall;
    QString cert, key;
  } faelle[] = {{"another name", z.anders, z.andersKey}, {"unknown CA", z.fremd, z.fremdKey}};
  for (const auto& f : faelle) {
    prompt.Clear();
    PostfachProzess p(f.cert, f.key);
    Oeffnen(p.Url());
    const QString text = w->Memo1()->toPlainText();
    Abschicken();
    ErwarteFehlerUndTextErhalten(text, "Zertifikat");
    // The server is ended first and the database counted afterwards, so a message stored late
    // would still be seen.
    EXPECT_EQ(p.Beenden(), 0) << f.fall;
    EXPECT_EQ(p.Anzahl(), 0) << f.fall;
  }
  // Without the extra CA even the right certificate is not trusted.
  prompt.Clear();
  WriteSetting("mitteilungsca", "");
  PostfachProzess p;
  // A new window is opened after the setting has changed, so it cannot go on with the CA of the
  // earlier ones.
  Oeffnen(p.Url());
  Abschicken();
  ErwarteFehlerUndTextErhalten(w->Memo1()->toPlainText(), "Zertifikat");
  EXPECT_EQ(p.Anzahl(), 0);
}

TEST_F(MitteilungSenden, serverThatNeverAnswersEndsAfterTheBoundedWait) {
  test::StummerServer s;
  Oeffnen(s.Url());
  // Set between opening and clicking, so it applies to this post and the test need not sit out the
  // normal wait.
  w->Post().SetWartezeit(500);
  const QString text = w->Memo1()->toPlainText();
  QTest::mouseClick(w->Button1(), Qt::LeftButton);
  // While it waits: the controls rest, "Abbruch" stays usable.
  EXPECT_TRUE(w->Post().Laeuft());
  EXPECT_FALSE(w->Button1()->isEnabled());
  EXPECT_FALSE(w->Memo1()->isEnabled());
  EXPECT_TRUE(w->Button2()->isEnabled());
  ASSERT_TRUE(test::Warte([&] { return !w->Post().Laeuft(); }));
  // Shows that the client did reach the server, so the failure is a missing answer and not a
  // missing connection. It may open more than one.
  EXPECT_GE(s.Verbindungen(), 1);
  // The 500 ms are told as 1 second: a part of a second is rounded up, so the message does not
  // speak of 0 seconds.
  ErwarteFehlerUndTextErhalten(text, "nicht innerhalb von 1 Sekunden geantwortet");
}

TEST_F(MitteilungSenden, abbruchStopsTheRunningPostAndKeepsTheWindow) {
  test::StummerServer s;
  Oeffnen(s.Url());
  const QString text = w->Memo1()->toPlainText();
  QTest::mouseClick(w->Button1(), Qt::LeftButton);
  // Must hold before the next click, because the same button closes the window when no post is
  // running.
  ASSERT_TRUE(w->Post().Laeuft());
  QTest::mouseClick(w->Button2(), Qt::LeftButton);
  // Checked without running the event loop in between, so the post has to end within the click
  // itself.
  EXPECT_FALSE(w->Post().Laeuft());
  // Stopping is the user's own choice, so no error box follows.
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Memo1()->toPlainText(), text);
  EXPECT_TRUE(w->Button1()->isEnabled());
  // A second "Abbruch" closes it.
  QTest::mouseClick(w->Button2(), Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(MitteilungSenden, redirects307WithTheBodyAndReports302) {
  // Declared before both redirecting servers, whose handlers ask it for its address.
  PostfachProzess p;
  AntwortServer weiter307([&](const AntwortServer::Anfrage&) {
    // The target is another port and so another origin. A 307 asks for the same method and body
    // again, and p stores a message only if both arrive there.
    return AntwortServer::Antwort{307, "", {{"Location", (p.Url() + "/placemail.php").toUtf8()}}};
  });
  Oeffnen(weiter307.Url());
  Abschicken();
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Information) << prompt.Calls()[0].text;
  EXPECT_EQ(p.Anzahl(), 1);

  prompt.Clear();
  AntwortServer weiter302([&](const AntwortServer::Anfrage&) {
    return AntwortServer::Antwort{302, "", {{"Location", (p.Url() + "/placemail.php").toUtf8()}}};
  });
  Oeffnen(weiter302.Url());
  Abschicken();
  // Clients commonly turn a POST into a GET on a 302, which would lose the message, so the status
  // is reported to the user instead.
  ErwarteFehlerUndTextErhalten(w->Memo1()->toPlainText(), "HTTP 302");
  EXPECT_EQ(weiter302.Anfragen(), 1);
  // Still the one message from the 307, so nothing came through the 302.
  EXPECT_EQ(p.Anzahl(), 1);
  EXPECT_EQ(p.Beenden(), 0);
}

TEST_F(MitteilungSenden, postCarriesItsHeadersAndKeepsCookiesAcrossARedirect) {
  std::vector<AntwortServer::Anfrage> anfragen;
  AntwortServer s([&](const AntwortServer::Anfrage& a) {
    anfragen.push_back(a);
    // The request is added before the test, so size 1 means the first one: it gets the redirect
    // and the cookie, later ones get 220. Without this the client would be sent round in circles.
    if (anfragen.size() == 1)
      return AntwortServer::Antwort{
          307, "", {{"Location", "/placemail.php"}, {"Set-Cookie", "sitzung=abc123; Path=/"}}};
    return AntwortServer::Antwort{200, "220", {}};
  });
  Oeffnen(s.Url());
  Abschicken();
  ASSERT_EQ(anfragen.size(), 2u);
  for (const auto& a : anfragen) {
    // Holds for the first request too, although the setting contains just the server's address, so
    // the client adds the path itself.
    EXPECT_EQ(a.pfad, "/placemail.php");
    EXPECT_EQ(a.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(a.Header("Accept"), "text/html, */*");
    EXPECT_EQ(a.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    // The repeated post must carry the same bytes, not an empty or newly built body.
    EXPECT_EQ(a.body, anfragen[0].body);
  }
  EXPECT_FALSE(anfragen[0].body.isEmpty());
  // The client returns the name and value alone; Path is an instruction to the client and does not
  // go back.
  EXPECT_EQ(anfragen[1].Header("Cookie"), "sitzung=abc123");
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].icon, MessageIcon::Information);
}

TEST_F(MitteilungSenden, httpErrorStatusIsReported) {
  // The body says 220 on purpose: a failing status must win over a body that looks like success.
  AntwortServer s([](const AntwortServer::Anfrage&) { return AntwortServer::Antwort{503, "220", {}}; });
  Oeffnen(s.Url());
  Abschicken();
  ErwarteFehlerUndTextErhalten(w->Memo1()->toPlainText(), "HTTP 503");
}

}  // namespace
}  // namespace wimmelo
