// Fonts and static text. A font is its glyph outlines; a static text is turned into a shape when
// the movie is read: each glyph's outline, scaled to the text's height, moved to its place and
// transformed by the text's matrix, filled with the text's colour.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "flash_control/swf/format/Shape.h"

namespace swf {

class Reader;

struct Font {
  std::vector<Shape> Glyphs;  // one fill each, drawn on the em square
  int32_t EmSquare = 1024;
};

// The body of DefineFont (`version` 1), DefineFont2 (2) or DefineFont3 (3) after its character id.
// Glyph edges count against `edgeBudget` as shapes' do.
Font ReadFont(Reader& in, int version, uint32_t& edgeBudget);

// The body of DefineText (`version` 1) or DefineText2 (2) after its character id, as a shape.
// `findFont` answers the font of an id, or null. Glyphs of unknown fonts or past a font's glyphs
// are left out.
Shape ReadText(Reader& in, int version, const std::function<const Font*(uint16_t)>& findFont, uint32_t& edgeBudget);

}  // namespace swf
