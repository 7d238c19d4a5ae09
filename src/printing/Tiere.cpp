/*
 * Holds the fixed table of print codes and finds an entry by a linear search.
 */
#include "printing/Tiere.h"

#include <array>

namespace wimmelo {

namespace {

// Picture names carry one byte per umlaut and messages two, as their encodings differ; neither may
// be used for the other.
const std::array<TDruckcode, 10> kCodes{{
    {99986, "vbspatz", "spatz", "Spatz nicht gefunden!"},
    {99987, "vbkalb", "kalb", "Kalb nicht gefunden!"},
    {99988, "vbdachs", "dachs", "Dachs nicht gefunden!"},
    {99989, "vbcham\xE4leon", "cham\xE4leon", "Cham\xC3\xA4leon nicht gefunden!"},
    {99990, "vbkakadu", "kakadu", "Kakadu nicht gefunden!"},
    {99991, "vbkatze", "katze", "Katze nicht gefunden!"},
    {99992, "vbzebra", "zebra", "Zebra nicht gefunden!"},
    {99993, "vbfasan", "fasan", "Fasan nicht gefunden!"},
    {99994, "vbk\xE4nguru", "k\xE4nguru", "K\xC3\xA4nguru nicht gefunden!"},
    {99995, "", "belohnung", "Belohnung nicht gefunden!"},
}};

}  // namespace

// The pointer leads into the constant table, so callers need not free it.
const TDruckcode* Druckcode(int32_t code) {
  for (const TDruckcode& c : kCodes)
    if (c.Code == code) return &c;
  return nullptr;
}

}  // namespace wimmelo
