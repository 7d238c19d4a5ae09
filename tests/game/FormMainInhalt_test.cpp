// The main window with a system pack changed after signing: one warning, the one
// that says so, and the game without its pictures.
#include <QProcess>
#include <gtest/gtest.h>

#include "FensterTest.h"
#include "controls/Float.h"
#include "support/PackTables.h"

namespace wimmelo {
namespace {

TEST(FormMain, changedSystemPackGivesOneWarning) {
  test::FensterUmgebung f;
  const std::string pfad = f.u.Bildecks() + "/system.set";
  QProcess p;
  p.start(WIMMELO_PACK_TOOL, {"sign", QString::fromStdString(pfad), "--key", WIMMELO_TEST_SIGNING_KEY});
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  test::PackTables t = test::PackTables::Read(pfad);
  test::ChangeOneByte(t, "herzlichwillkommen.svd", "");
  t.Write(pfad);

  f.Starten();
  TformMain& m = *f.form;
  ASSERT_EQ(m.Spiel().Warnungen().size(), 1u);
  EXPECT_NE(m.Spiel().Warnungen()[0].find("Das Systembildeck "), std::string::npos) << m.Spiel().Warnungen()[0];
  EXPECT_FALSE(m.Spiel().Pool().Willkommen());
  m.warnTimerTimer();
  EXPECT_TRUE(m.flWarnung->isVisible());
}

}  // namespace
}  // namespace wimmelo
