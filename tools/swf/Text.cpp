/*
 * Turns fonts and static text into tag bodies. Font::Write first renders each glyph's records into
 * its own buffer, because their sizes set the offset table and whether it needs 4-byte entries. It
 * then writes the table, the outlines and, from version 2 on, the code table. Text::Write scans
 * every record before writing, so that all glyph entries share one index width and one advance
 * width.
 */
#include "tools/swf/Text.h"

#include <algorithm>
#include <stdexcept>

namespace swfwriter {

uint32_t Font::AddGlyph(uint16_t code, const Shape& outline)
{
  // Glyphs and codes stay parallel, so the index returned also finds the glyph's code; a code
  // added twice gets two glyphs.
  FGlyphs.push_back(outline);
  FCodes.push_back(code);
  return static_cast<uint32_t>(FGlyphs.size() - 1);
}

void Font::Write(ByteWriter& out, int version) const
{
  if (version < 1 || version > 3)
    throw std::invalid_argument("font version must be 1, 2 or 3");
  std::vector<Bytes> outlines;
  size_t total = 0;
  for (const Shape& glyph : FGlyphs) {
    ByteWriter records;
    glyph.WriteRecords(records);
    total += records.Size();
    outlines.push_back(records.Take());
  }
  // Offsets count from the start of the offset table, which the outlines follow (and, but in the
  // first version, the code table offset before them).
  const size_t count = FGlyphs.size();
  const bool wide = version > 1 && (count + 1) * 2 + total > 0xFFFF;
  const size_t entry = wide ? 4 : 2;
  const size_t tableSize = (version == 1 ? count : count + 1) * entry;
  if (version == 1 && tableSize + total > 0xFFFF)
    throw std::length_error("DefineFont holds at most 64 KB of outlines");
  if (version > 1) {
    // Codes are 16 bits wide, as the third version demands.
    out.U8(static_cast<uint8_t>(swf::kFontWideCodes | (wide ? swf::kFontWideOffsets : 0)));
    out.U8(0);  // language
    if (FName.size() > 0xFF)
      throw std::length_error("font name longer than 255 bytes");
    out.U8(static_cast<uint8_t>(FName.size()));
    out.Append(std::span(reinterpret_cast<const uint8_t*>(FName.data()), FName.size()));
    out.U16(static_cast<uint16_t>(count));
  }
  auto offset = [&](size_t value) {
    if (wide)
      out.U32(static_cast<uint32_t>(value));
    else
      out.U16(static_cast<uint16_t>(value));
  };
  // The first outline starts right after the table. For example, 3 narrow glyphs in version 2 give
  // (3 + 1) × 2 = 8.
  size_t at = tableSize;
  for (const Bytes& outline : outlines) {
    offset(at);
    at += outline.size();
  }
  if (version > 1)
    offset(at);  // the code table, after the last outline
  for (const Bytes& outline : outlines)
    out.Append(outline);
  if (version > 1) {
    for (uint16_t code : FCodes)
      out.U16(code);
  }
}

Text& Text::Add(const TextRecord& record)
{
  if (record.glyphs.size() > 0xFF)
    throw std::length_error("a text record holds at most 255 glyphs");
  FRecords.push_back(record);
  return *this;
}

void Text::Write(ByteWriter& out, int version) const
{
  if (version != 1 && version != 2)
    throw std::invalid_argument("text version must be 1 or 2");
  WriteRect(out, FBounds);
  WriteMatrix(out, FMatrix);
  // Starting at 1 keeps each field at least one bit wide, even with no glyphs or all zeros.
  int glyphBits = 1, advanceBits = 1;
  for (const TextRecord& record : FRecords) {
    for (const GlyphEntry& glyph : record.glyphs) {
      glyphBits = std::max(glyphBits, UnsignedBits(glyph.index));
      advanceBits = std::max(advanceBits, SignedBits(glyph.advance));
    }
  }
  out.U8(static_cast<uint8_t>(glyphBits));
  out.U8(static_cast<uint8_t>(advanceBits));
  for (const TextRecord& record : FRecords) {
    out.U8(static_cast<uint8_t>(swf::kTextRecordType | (record.font ? swf::kTextHasFont : 0) |
                                (record.color ? swf::kTextHasColor : 0) | (record.y ? swf::kTextHasYOffset : 0) |
                                (record.x ? swf::kTextHasXOffset : 0)));
    if (record.font)
      out.U16(*record.font);
    if (record.color) {
      // Version 1 drops the colour's alpha.
      if (version >= 2)
        WriteRgba(out, *record.color);
      else
        WriteRgb(out, *record.color);
    }
    if (record.x)
      out.S16(*record.x);
    if (record.y)
      out.S16(*record.y);
    // The height follows the offsets and exists only alongside a font.
    if (record.font)
      out.U16(record.height);
    // Add caps records at 255 glyphs, so this cast cannot truncate.
    out.U8(static_cast<uint8_t>(record.glyphs.size()));
    for (const GlyphEntry& glyph : record.glyphs) {
      out.UB(glyph.index, glyphBits);
      out.SB(glyph.advance, advanceBits);
    }
  }
  out.U8(0);  // the end of the records
}

}  // namespace swfwriter
