#pragma once
// What the game tells whoever shows it (the main window), and the adult's own
// recordings it asks for. The game runs without either: every method of the
// observer does nothing by default, and without a source of own recordings the
// pack's recordings play.
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>

namespace wimmelo {

class ISpielBeobachter {
 public:
  virtual ~ISpielBeobachter() = default;
  // The status text changed (UTF-8).
  virtual void StatusGeaendert(const std::string& text) { (void)text; }
  // The back buffer was redrawn; the window copies it to the screen.
  virtual void Neugezeichnet(const QImage& bild) { (void)bild; }
  // The last round was played: the window shows the game-end windows modally.
  virtual void SpielBeendet() {}
  // Opens a help page of the folder "hilfe" (the greeting's "Hilfe lesen").
  virtual void HilfeSeite(const std::string& seite) { (void)seite; }
  // True when the game is held, false when it goes on.
  virtual void Angehalten(bool an) { (void)an; }
};

class IEigeneAufnahmen {
 public:
  virtual ~IEigeneAufnahmen() = default;
  // The adult's own recording of a term, played instead of the pack's: the term
  // (Windows-1252), the pack's file name without its folder (UTF-8), whether the
  // voice is female, and the variant; the MP3 bytes, or nullopt for the pack's.
  virtual std::optional<std::string> EigeneAufnahme(const std::string& begriff, const std::string& bildeck,
                                                    bool weiblich, int32_t variante) = 0;
};

}  // namespace wimmelo
