// Pack paths in BILDECKS: every path comes back as it went in, paths that
// Windows-1252 can hold are stored as they always were, and rows of earlier
// versions are found and read unchanged.
#include <gtest/gtest.h>

#include "StoreTest.h"
#include "common/Cp1252.h"
#include "store/BildeckPfad.h"

namespace wimmelo::test {
namespace {

struct Fall {
  const char* pfad;  // UTF-8
  bool ansi;         // stored as its Windows-1252 bytes
};

const Fall kFaelle[] = {
    {"/p/tiere.set", true},
    {"C:\\Programme\\Wimmelo\\bildecks\\tiere.set", true},
    {"/home/\xC3\x84rger/\xC3\xBC" "ber/stra\xC3\x9F" "e.set", true},  // Ärger/über/straße
    {"/p/\xE2\x82\xAC \xE2\x80\x9Ezitat\xE2\x80\x9C.set", true},       // € „zitat“
    {"/p/wer?.set", true},
    {"/p/O'Neil.set", true},
    {"/\xC5\x81\xC3\xB3" "d\xC5\xBA/bildecks/a.set", false},  // Łódź
    {"/p/Kayse\xC5\x9F" "eri.set", false},                    // ş
    {"/\xD0\xB4\xD0\xBE\xD0\xBC/a.set", false},              // дом
    {"/p/\xF0\x9F\x90\xB8.set", false},                      // a frog beyond the BMP
    {"\xC3\xAF\xC2\xBB\xC2\xBF" "a.set", false},             // begins with "ï»¿", the marker's bytes
    {"\xEF\xBB\xBF" "a.set", false},                         // begins with the byte-order mark itself
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.pfad; }

class BildeckPfadTest : public StoreFixture, public ::testing::WithParamInterface<Fall> {};

TEST_P(BildeckPfadTest, comesBackAsItWentIn) {
  const Fall& f = GetParam();
  const std::string dateiname = BildeckDateiname(f.pfad);
  EXPECT_EQ(BildeckPfad(dateiname), f.pfad);
  if (f.ansi) EXPECT_EQ(dateiname, Utf8ToCp1252(f.pfad));
  else EXPECT_NE(Cp1252ToUtf8(dateiname), f.pfad);
  const int32_t nr = db_.InsertBildeck(dateiname, false);
  EXPECT_EQ(db_.GetBildeckNr(BildeckDateiname(f.pfad)), nr);
  EXPECT_EQ(db_.GetBildeck(nr).Pfad(), f.pfad);
  TDBBildeckArray alle;
  db_.GetBildecks(alle);
  ASSERT_EQ(alle.size(), 1u);
  EXPECT_EQ(alle[0].Pfad(), f.pfad);
  EXPECT_TRUE(prompt_.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, BildeckPfadTest, ::testing::ValuesIn(kFaelle));

TEST_F(StoreFixture, packPathsThatDifferOnlyInLettersWithoutAByteAreTwoRows) {
  const std::string l = "/p/\xC5\x81.set", s = "/p/\xC5\x9A.set";  // Ł, Ś: both "?" in Windows-1252
  const int32_t a = db_.InsertBildeck(BildeckDateiname(l), false);
  EXPECT_EQ(db_.GetBildeckNr(BildeckDateiname(s)), 0);
  const int32_t b = db_.InsertBildeck(BildeckDateiname(s), false);
  EXPECT_NE(a, b);
  EXPECT_EQ(db_.GetBildeckNr(BildeckDateiname(l)), a);
  EXPECT_EQ(db_.GetBildeckNr(BildeckDateiname(s)), b);
  EXPECT_EQ(db_.GetBildeck(a).Pfad(), l);
  EXPECT_EQ(db_.GetBildeck(b).Pfad(), s);
}

TEST_F(StoreFixture, rowsOfEarlierVersionsAreFoundAndRead) {
  // Windows-1252 bytes as every earlier version wrote them.
  RawDb raw(Path());
  raw.Exec("insert into BILDECKS(DATEINAME,IS_SYSTEM) values('/home/\xC4rger/Stra\xDF" "e.set',0);");
  const std::string pfad = "/home/\xC3\x84rger/Stra\xC3\x9F" "e.set";
  const int32_t nr = db_.GetBildeckNr(BildeckDateiname(pfad));
  EXPECT_EQ(nr, 1);
  EXPECT_EQ(db_.GetBildeck(nr).Pfad(), pfad);
  EXPECT_EQ(raw.Count("BILDECKS"), 1);
}

}  // namespace
}  // namespace wimmelo::test
