#include "platform/Schriftart.h"

#include <cairo-ft.h>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#else
#include <fontconfig/fontconfig.h>
#endif

namespace wimmelo::platform {

#ifdef _WIN32
namespace {

std::wstring Breit(const char* s) {
  const std::string u8(s);
  return std::filesystem::path(std::u8string(u8.begin(), u8.end())).wstring();
}

std::filesystem::path FontOrdner() {
  wchar_t windows[MAX_PATH];
  const UINT n = ::GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::filesystem::path(L"C:\\Windows\\Fonts");
  return std::filesystem::path(std::wstring(windows, n)) / L"Fonts";
}

// The file the system registered as "<family> (TrueType)": fonts installed for the
// user first (full paths), then those of the machine (names in the fonts folder).
std::filesystem::path FontDatei(const char* familie) {
  const std::wstring wert = Breit(familie) + L" (TrueType)";
  const wchar_t* const schluessel = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
  for (HKEY wurzel : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    wchar_t puffer[MAX_PATH];
    DWORD groesse = sizeof(puffer);
    if (::RegGetValueW(wurzel, schluessel, wert.c_str(), RRF_RT_REG_SZ, nullptr, puffer, &groesse) != ERROR_SUCCESS)
      continue;
    const std::filesystem::path p(puffer);
    return p.is_absolute() ? p : FontOrdner() / p;
  }
  return {};
}

struct TFtSchrift {
  FT_Library bibliothek = nullptr;
  FT_Face face = nullptr;
  std::vector<char> daten;  // FreeType reads the face from here as long as it lives
};

void Freigeben(void* p) {
  auto* s = static_cast<TFtSchrift*>(p);
  if (s->face) FT_Done_Face(s->face);
  if (s->bibliothek) FT_Done_FreeType(s->bibliothek);
  delete s;
}

const cairo_user_data_key_t kFtSchluessel{};

}  // namespace

cairo_font_face_t* CairoSchriftart(const char* familie) {
  const std::filesystem::path datei = FontDatei(familie);
  auto* s = new TFtSchrift;
  std::ifstream in(datei, std::ios::binary);
  if (!datei.empty() && in) s->daten.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (s->daten.empty() || FT_Init_FreeType(&s->bibliothek) != 0 ||
      FT_New_Memory_Face(s->bibliothek, reinterpret_cast<const FT_Byte*>(s->daten.data()),
                         static_cast<FT_Long>(s->daten.size()), 0, &s->face) != 0) {
    Freigeben(s);
    return cairo_toy_font_face_create(familie, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }
  cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(s->face, 0);
  if (cairo_font_face_set_user_data(f, &kFtSchluessel, s, Freigeben) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(f);
    Freigeben(s);
    return cairo_toy_font_face_create(familie, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }
  return f;
}

#else

cairo_font_face_t* CairoSchriftart(const char* familie) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familie));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  cairo_font_face_t* f = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  return f;
}

#endif

}  // namespace wimmelo::platform
