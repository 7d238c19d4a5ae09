/*
 * Sends each help request to the opener kept in one function-local static, or to OpenHelpPage
 * while that opener is empty.
 */
#include "setup/Hilfeseite.h"

#include "common/Helpers.h"

namespace wimmelo {

namespace {
THilfeOeffner& Oeffner() {
  static THilfeOeffner oeffner;
  return oeffner;
}
}  // namespace

void HilfeseiteOeffnen(const std::string& seite) {
  if (Oeffner()) {
    Oeffner()(seite);
    return;
  }
  OpenHelpPage(seite);
}

void SetHilfeOeffner(THilfeOeffner oeffner) { Oeffner() = std::move(oeffner); }

}  // namespace wimmelo
