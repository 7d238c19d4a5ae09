#pragma once
// The pack viewer: the registered packs, the information and terms of one, and
// the picture of a term. Thin over TBildeckAnsicht.
#include <QDialog>
#include <memory>

#include "controls/BildeckAnsicht.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace wimmelo {

class TDatenbank;

class TformBildeckViewer : public QDialog {
  Q_OBJECT
 public:
  explicit TformBildeckViewer(QWidget* parent = nullptr);
  ~TformBildeckViewer() override;

  // Prepares the window for `db` (which must outlive the showing), centres it and
  // shows it modally.
  int Execute(TDatenbank& db);
  // Everything Execute does before showing: a fresh start with the packs read.
  void Vorbereiten(TDatenbank& db);

  void ComboBox1Change();
  void ComboBox2Change();
  void Button1Click();
  void Button2Click();

  // The controls by their design names, for the program's tests.
  QComboBox* ComboBox1() const { return comboBox1_; }
  QComboBox* ComboBox2() const { return comboBox2_; }
  QLabel* Label3() const { return label3_; }
  QLabel* Label4() const { return label4_; }
  QLabel* Image1() const { return image1_; }
  const TBildeckAnsicht* Ansicht() const { return ansicht_.get(); }

 protected:
  void done(int result) override;

 private:
  void ZeigeBild();

  std::unique_ptr<TBildeckAnsicht> ansicht_;
  QLabel* label1_;
  QComboBox* comboBox1_;
  QLabel* label2_;
  QGroupBox* groupBox1_;
  QLabel* label3_;
  QComboBox* comboBox2_;
  QLabel* label4_;
  QLabel* image1_;
  QPushButton* button1_;
  QPushButton* button2_;
};

}  // namespace wimmelo
