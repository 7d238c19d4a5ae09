#pragma once
// Small stateless helpers shared by many parts of the program: lists of numbers,
// position names, folders, help pages, the maker's homepage, the running system.
// Texts are UTF-8.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Settings.h"

namespace wimmelo {

// 12,7,40 — no blanks, no trailing separator; the empty list is "".
std::string IntListToStr(const std::vector<int32_t>& list);
// Splits at ","; a part that is not a decimal number throws EConvertError
// (the numbers before it are already in `out`). A trailing "," is ignored.
void StrToIntList(const std::string& text, std::vector<int32_t>& out);
std::vector<int32_t> StrToIntList(const std::string& text);
// Strict decimal conversion of a whole text (optional sign); throws EConvertError.
int32_t StrToInt(const std::string& text);

// `text` (UTF-8) when it has at most `zeichen` characters; otherwise its beginning and
// its end around "…", `zeichen` characters in all, so that a name or path in a
// message keeps what tells it apart (the start of a name, the file of a path).
std::string MitteKuerzen(const std::string& text, int zeichen);
// The lengths names and paths are cut to inside a message.
inline constexpr int kNameInMeldung = 60;
inline constexpr int kPfadInMeldung = 120;

// 1 "Anlaut", 2 "Inlaut", 3 "Auslaut", anything else "".
std::string PositionName(int32_t position);

// The folder for temporary files, ending with a path delimiter; "" when unknown.
std::string GetTempFolder();

// The folder of the running program (where "bildecks" and "hilfe" live).
std::string ProgramFolder();

// Hands the page "hilfe/" + `page` of `programFolder` (ProgramFolder() when empty) to
// the desktop's handler for HTML files. A missing page or a desktop that cannot show
// it is said through the prompt ("Die Hilfeseite … wurde nicht gefunden." with the
// folder where it was expected); returns whether the page was handed on.
bool OpenHelpPage(const std::string& page, const std::string& programFolder = {});

// The maker's web address: the setting "homepage" when it is an http or https
// address, otherwise "" (no button may lead to a site that is not ours).
std::string MakerHomepage();
// Opens MakerHomepage() in the browser, or, while none is set (or the browser does
// not start), the help's page about the maker, "hersteller.html".
void OpenMakerHomepage(const std::string& programFolder = {});

// The colour depth of the primary screen in bits per pixel; 0 without a screen.
int GetBitsPerPixel();

// What the running system is, for the message to the maker: the product name, the
// kernel and the processor architecture, e.g.
// "Debian GNU/Linux 12 (bookworm), Kernel linux 6.1.0-18-amd64, x86_64".
std::string GetWindowsVersionText();

}  // namespace wimmelo
