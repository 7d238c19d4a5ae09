/*
 * Opens the path first and asks the opened file object for its kind and size before any memory is
 * reserved. The content gathers in a local buffer that moves to the caller only on success.
 */
#include "common/DateiLesen.h"

#include "platform/Datei.h"

namespace wimmelo {

TLeseErgebnis LeseDateiBegrenzt(const std::string& pfad, std::size_t hoechstens, std::string& out,
                                std::string* fehler) {
  out.clear();
  std::error_code ec;
  platform::TDatei datei = platform::TDatei::ZumLesen(pfad, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return TLeseErgebnis::Fehlt;
    // A socket; a folder where the system refuses to open one.
    if (ec == std::errc::no_such_device_or_address || ec == std::errc::is_a_directory)
      return TLeseErgebnis::KeineDatei;
    if (fehler) *fehler = ec.message();
    return TLeseErgebnis::Fehler;
  }
  platform::TDateiStatus st;
  if ((ec = datei.Status(st))) {
    if (fehler) *fehler = ec.message();
    return TLeseErgebnis::Fehler;
  }
  if (!st.Regulaer) return TLeseErgebnis::KeineDatei;
  // The sign is tested before the cast, which would turn a negative size into a huge one. A file
  // of exactly `hoechstens` bytes still passes.
  if (st.Groesse < 0 || static_cast<unsigned long long>(st.Groesse) > hoechstens) return TLeseErgebnis::ZuGross;
  const std::size_t groesse = static_cast<std::size_t>(st.Groesse);
  std::string daten(groesse, '\0');
  std::size_t gelesen = 0;
  // One call may deliver fewer bytes than asked for, so reading goes on behind what has arrived.
  // An empty file skips the loop and ends as Ok.
  while (gelesen < groesse) {
    const std::int64_t n = datei.Lesen(daten.data() + gelesen, groesse - gelesen, ec);
    if (n < 0) {
      if (fehler) *fehler = ec.message();
      return TLeseErgebnis::Fehler;
    }
    if (n == 0) break;  // the file shrank meanwhile: what arrived is all there is
    gelesen += static_cast<std::size_t>(n);
  }
  daten.resize(gelesen);
  out = std::move(daten);
  return TLeseErgebnis::Ok;
}

}  // namespace wimmelo
