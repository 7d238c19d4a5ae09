#pragma once
// Recording one word from the microphone: the samples themselves (for the level
// meter, the stop after silence, trimming and levelling), at most four seconds.
#include <QObject>
#include <memory>

#include "recordings/AufnahmegeraetEingang.h"
#include "recordings/Pcm.h"

class QTimer;

namespace wimmelo {

class TAufnahmegeraet : public QObject {
  Q_OBJECT
 public:
  // Records from `eingang` (Qt's default input when null).
  explicit TAufnahmegeraet(QObject* parent = nullptr, std::unique_ptr<IAudioIn> eingang = nullptr);
  ~TAufnahmegeraet() override;

  // The longest recording, and how long the silence after the word must last.
  int MaxMs = 4000;
  int StilleMs = 900;

  // Whether the system offers an input at all.
  static bool HatEingang();
  // Starts on the input. False, with Fehler(), when no input can be opened.
  bool Start();
  // Ends the recording now; Fertig follows.
  void Stop();
  bool Laeuft() const { return laeuft_; }
  const std::string& Fehler() const { return fehler_; }
  const TPcm& Ergebnis() const { return pcm_; }

 signals:
  // Level of the last 50 ms in dBFS, about 20 times a second.
  void Pegel(double dbfs);
  // The recording ended (time up, silence after the word, Stop, or the input failed).
  void Fertig();

 private:
  void Lesen();
  void Beenden();

  std::unique_ptr<IAudioIn> eingang_;
  QTimer* uhr_ = nullptr;
  TPcm pcm_;
  bool laeuft_ = false;
  bool gesprochen_ = false;
  std::size_t stilleSeit_ = 0;
  std::string fehler_;
};

}  // namespace wimmelo
