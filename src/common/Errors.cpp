/*
 * Builds the error text for a caught exception; one not derived from EWimmeloError, such as
 * std::bad_alloc, is named "Exception".
 */
#include "common/Errors.h"

namespace wimmelo {

std::string ExceptionClassName(const std::exception& e) {
  if (const auto* own = dynamic_cast<const EWimmeloError*>(&e)) return own->ClassName();
  return "Exception";
}

std::string RoutineErrorText(const std::string& routine, const std::exception& e) {
  return "Fehler in " + routine + ": " + ExceptionClassName(e) + "/" + e.what();
}

}  // namespace wimmelo
