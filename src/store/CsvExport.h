#pragma once
// The moves of a player as a table that a German spreadsheet opens as it is:
// UTF-8 with a byte-order mark, ";" between fields, CR LF between lines, the
// decimal comma, ISO dates. The file is written under a temporary name and renamed
// at the end, so a failed export never leaves half a file under the chosen name.
#include <string>
#include <vector>

#include "store/Fortschritt.h"

namespace wimmelo {

// A text field: quoted with inner quotes doubled when it holds ";", a quote, a line
// break or blanks at either end. A text that a spreadsheet would take for a formula
// (starting with "=", "+", "-", "@", a tab or CR) gets a leading apostrophe first.
std::string CsvText(const std::string& utf8);
// The fields joined by ";" and ended with CR LF. Fields are written as given.
std::string CsvZeile(const std::vector<std::string>& felder);
// A number with `stellen` decimals and a decimal comma: 1,530.
std::string DezimalKomma(double value, int stellen);
// "2026-03-12 14:05:33" of a day number (rounded to the second).
std::string IsoDatumZeit(double day);

// The whole file's bytes: a header line and one line per move of `f`, in its order.
// `spielerName` is Windows-1252, as stored.
std::string ZuegeCsv(const TFortschritt& f, const std::string& spielerName);

// Writes ZuegeCsv to `pfad` (UTF-8). Returns "" on success, else a German sentence
// saying what failed; then no file of that name was created or changed.
std::string ExportiereZuegeCsv(const TFortschritt& f, const std::string& spielerName, const std::string& pfad);

}  // namespace wimmelo
