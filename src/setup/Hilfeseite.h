#pragma once
// Opening a help page from a set-up window; tests replace the opener so that no
// browser starts.
#include <functional>
#include <string>

namespace wimmelo {

using THilfeOeffner = std::function<void(const std::string& seite)>;

// Opens "hilfe/" + seite beside the program through the current opener.
void HilfeseiteOeffnen(const std::string& seite);
// Replaces the opener; an empty one restores the program's own.
void SetHilfeOeffner(THilfeOeffner oeffner);

}  // namespace wimmelo
