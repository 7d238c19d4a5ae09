#pragma once
// A typeface for cairo, found where the system keeps its fonts.
#include <cairo.h>

namespace wimmelo::platform {

// The regular upright cut of `familie` (one reference for the caller). Linux asks
// fontconfig, which substitutes a like face when the family is missing; Windows
// takes the font file the system registered for the family, and cairo's own choice
// when there is none. Never null; a face that failed has an error status.
cairo_font_face_t* CairoSchriftart(const char* familie);

}  // namespace wimmelo::platform
