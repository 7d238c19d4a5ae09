#pragma once
// The print window "Symbole ausdrucken": one page with one fixed picture of the
// pool (an animal or the empty collection picture, chosen by its print code),
// a printer choice and the print button.
#include <QDialog>
#include <cstdint>
#include <functional>

class QLabel;
class QPrinter;
class QPushButton;
class QWidget;

namespace wimmelo {

class IBilderpool;
class TInlay;

class TformDrucken : public QDialog {
  Q_OBJECT
 public:
  // `pool` must outlive the window.
  explicit TformDrucken(IBilderpool& pool, QWidget* parent = nullptr);
  ~TformDrucken() override;

  // Prepares the window for the print code, centres it and shows it modally.
  void Execute(int32_t code);
  // Everything Execute does before showing: the picture is looked up (its
  // message when missing) and the page takes the current printer's size.
  void Vorbereiten(int32_t code);

  void Button1Click();  // printer dialog, then the page anew from the printer
  void Button2Click();  // prints the page

  // The printer dialog; by default the platform's, run modally on the printer.
  std::function<void(QPrinter&)> DruckerDialog;

  int32_t BildIndex() const { return bildIndex_; }
  TInlay* Inlay1() const { return inlay1_; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* Button2() const { return button2_; }

 private:
  void Inlay1PrinterDraw(int32_t Width, int32_t Height, QPainter& Canvas);
  void Zentrieren();

  IBilderpool& pool_;
  int32_t bildIndex_ = -1;
  QWidget* panel1_;
  QPushButton* button1_;
  QPushButton* button2_;
  QLabel* label1_;
  QLabel* label2_;
  TInlay* inlay1_;
};

}  // namespace wimmelo
