#pragma once
// Opens a page of the help beside the program with the system's handler.
#include <string>

namespace wimmelo {

void OpenHilfeSeite(const std::string& seite);

}  // namespace wimmelo
