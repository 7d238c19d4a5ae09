// Windows built on their first use: not before, once, wired before anyone sees them,
// and gone exactly once whoever goes first, the holder or the window's parent.
#include "app/BeiBedarf.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <memory>

#include "support/WidgetApp.h"

namespace wimmelo {
namespace {

TEST(BeiBedarf, buildsTheWindowOnFirstUseOnceAndWiredWithItsParent) {
  test::WidgetApp();
  QWidget haupt;
  int gebaut = 0;
  TBeiBedarf<QDialog> fenster([&] {
    ++gebaut;
    auto f = std::make_unique<QDialog>(&haupt);
    f->setObjectName("formUeber");
    f->setWindowTitle("Über...");  // what the factory wires is there at the first use
    return f;
  });
  EXPECT_FALSE(fenster.Gebaut());
  EXPECT_EQ(gebaut, 0);
  EXPECT_EQ(haupt.findChild<QDialog*>(), nullptr);

  EXPECT_EQ(fenster->windowTitle(), "Über...");
  QDialog* erstes = &*fenster;
  EXPECT_EQ(&fenster.Holen(), erstes);
  EXPECT_EQ(gebaut, 1);
  EXPECT_TRUE(fenster.Gebaut());
  EXPECT_EQ(haupt.findChild<QDialog*>("formUeber"), erstes);
}

TEST(BeiBedarf, theWindowGoesOnceWhetherTheHolderOrTheParentGoesFirst) {
  test::WidgetApp();
  {
    // The holder first (the program's order): the window goes, the parent stays whole.
    QWidget haupt;
    QPointer<QDialog> f;
    {
      TBeiBedarf<QDialog> fenster([&] { return std::make_unique<QDialog>(&haupt); });
      f = &fenster.Holen();
    }
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(haupt.findChildren<QDialog*>().isEmpty());
  }
  {
    // The parent first: the holder does not delete the window a second time, and a
    // use after that builds a new one.
    auto haupt = std::make_unique<QWidget>();
    QWidget* neuerVater = nullptr;
    QWidget anderer;
    TBeiBedarf<QDialog> fenster([&] { return std::make_unique<QDialog>(neuerVater ? neuerVater : haupt.get()); });
    fenster.Holen();
    haupt.reset();
    EXPECT_FALSE(fenster.Gebaut());
    neuerVater = &anderer;
    EXPECT_EQ(fenster->parentWidget(), &anderer);
  }
  {
    // Never used: nothing to delete.
    TBeiBedarf<QDialog> fenster([] { return std::make_unique<QDialog>(); });
  }
}

}  // namespace
}  // namespace wimmelo
