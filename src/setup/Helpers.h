#pragma once
// The general helpers that many windows share, in one place: settings, help pages,
// the maker's homepage, the description of the running system, temporary folder,
// lists of numbers and position names. Texts are UTF-8. None of them keeps state.
#include <string>

#include "common/Helpers.h"
#include "common/Settings.h"
#include "setup/GradientFill.h"

namespace wimmelo {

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
