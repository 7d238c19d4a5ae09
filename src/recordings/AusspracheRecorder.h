#pragma once
// The microphone of the rating board: the same recorder, trimming and levelling as
// the adult's own recordings, for at most six seconds, stored as MP3 where the game
// asks (the player's folder beside the database).
#include <QObject>
#include <functional>
#include <string>

#include "game/AusspracheAufnahme.h"
#include "recordings/Aufnahmegeraet.h"

namespace wimmelo {

class TAusspracheRecorder : public QObject, public IAusspracheAufnahme {
  Q_OBJECT
 public:
  explicit TAusspracheRecorder(QObject* parent = nullptr);

  bool Starten() override;
  bool Beenden(const std::string& pfad) override;
  std::string Fehler() const override { return geraet_.Fehler(); }

  // A recording that could not be stored (German); none when unset. That it
  // could not start or broke off is Fehler()'s.
  std::function<void(const std::string&)> OnFehler;
  TAufnahmegeraet& Geraet() { return geraet_; }

 signals:
  // The input level in dBFS while recording; -120 once it has ended.
  void Pegel(double dbfs);

 private:
  TAufnahmegeraet geraet_;
};

// Trims, levels and encodes `pcm` and writes it to `pfad` (its folder created,
// the file complete or not there). "" on success, else why not (German); an
// attempt without any sound gives "-" and writes nothing.
std::string SpeichereAussprache(const TPcm& pcm, const std::string& pfad);

}  // namespace wimmelo
