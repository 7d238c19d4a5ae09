#pragma once
// The running program as the system knows it.
#include <optional>
#include <string>

namespace wimmelo::platform {

// The full path (UTF-8, links resolved) of the running program's file, or empty
// when the system does not say.
std::string ProgrammDatei();

// The user the program runs as (its effective id), where files have owners by
// number; empty on Windows, whose temporary and profile folders are the user's own.
std::optional<unsigned> EigeneBenutzerkennung();

// The processors this process may run on (its affinity, where the system has one),
// at least 1.
unsigned NutzbareProzessoren();

}  // namespace wimmelo::platform
