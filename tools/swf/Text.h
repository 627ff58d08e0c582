// Fonts and static text. A font's glyphs are shapes drawn with fill style 1 on the em square: 1024
// units a side (DefineFont3: twenty times as many), y down, the baseline at 0. A static text places
// glyphs of fonts in runs of records, each glyph with the advance to the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/swf/ByteWriter.h"
#include "tools/swf/Records.h"
#include "tools/swf/Shape.h"

namespace swfwriter {

class Font {
public:
  explicit Font(std::string name = "") : FName(std::move(name)) {}

  // The glyph for the character `code`; answers its index.
  uint32_t AddGlyph(uint16_t code, const Shape& outline);

  // The body of DefineFont (`version` 1: outlines only), DefineFont2 (2) or DefineFont3 (3) after
  // the character id.
  void Write(ByteWriter& out, int version) const;

private:
  std::string FName;
  std::vector<Shape> FGlyphs;
  std::vector<uint16_t> FCodes;
};

struct GlyphEntry {
  uint32_t index = 0;
  int32_t advance = 0;  // twips to the next glyph
};

// What is set stays for the records after it: a font with its height, a colour, the pen.
struct TextRecord {
  std::optional<uint16_t> font = std::nullopt;
  uint16_t height = 0;  // twips per em, with the font
  std::optional<Color> color = std::nullopt;
  std::optional<int16_t> x = std::nullopt;
  std::optional<int16_t> y = std::nullopt;  // the baseline
  std::vector<GlyphEntry> glyphs = {};
};

class Text {
public:
  explicit Text(const Rect& bounds, const Matrix& matrix = {}) : FBounds(bounds), FMatrix(matrix) {}

  Text& Add(const TextRecord& record);

  // The body of DefineText (`version` 1: colours without alpha) or DefineText2 (2) after the
  // character id.
  void Write(ByteWriter& out, int version) const;

private:
  Rect FBounds;
  Matrix FMatrix;
  std::vector<TextRecord> FRecords;
};

}  // namespace swfwriter
