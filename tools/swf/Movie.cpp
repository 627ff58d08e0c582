/*
 * Builds an SWF file in memory. Each Timeline call encodes one tag body in a scratch ByteWriter
 * and hands it to Tag, which adds the record header and appends the tag to the timeline's buffer;
 * ShowFrame also counts frames. Movie adds definition tags through Define, which writes a
 * character id first. Save wraps the root tags with the frame rectangle, rate and count behind the
 * 8-byte file header, compressing with zlib when asked. A Sprite's tags are taken whole with
 * EncodeTags and embedded in a DefineSprite body.
 */
#include "tools/swf/Movie.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace swfwriter {

// Timeline

void Timeline::Tag(uint16_t code, std::span<const uint8_t> body)
{
  // The code shares a 16-bit header word with the short length, so it is bounded. The long form's
  // length is checked against 0x7FFFFFFF.
  if (code > swf::kMaxTagCode)
    throw std::out_of_range("tag code above 1023");
  if (body.size() > 0x7FFFFFFF)
    throw std::length_error("tag body too long");
  // Example: a 10-byte body gets one U16 holding the shifted code with 10 in the low bits. A
  // 100-byte body gets kTagLongLength in the low bits, then a U32 of 100. Empty bodies such as
  // ShowFrame stay short even when long headers are on.
  const bool longHeader = body.size() >= swf::kTagLongLength || (FLongHeaders && !body.empty());
  FTags.U16(static_cast<uint16_t>(code << swf::kTagCodeShift |
                                  (longHeader ? swf::kTagLongLength : body.size())));
  if (longHeader)
    FTags.U32(static_cast<uint32_t>(body.size()));
  FTags.Append(body);
}

void Timeline::PlaceObject(uint16_t character, uint16_t depth, const Matrix& matrix,
                           const std::optional<ColorTransform>& transform)
{
  ByteWriter body;
  body.U16(character);
  body.U16(depth);
  WriteMatrix(body, matrix);
  // PlaceObject takes the colour transform form without alpha (false), unlike PlaceObject2 and
  // PlaceObject3.
  if (transform)
    WriteColorTransform(body, *transform, false);
  Tag(swf::kTagPlaceObject, body.Data());
}

namespace {

// The fields of PlaceObject2 and PlaceObject3 after their flags and depth.
void WritePlacementFields(ByteWriter& body, const Placement& p)
{
  // Each field is written only when it is set, in the fixed order that matches the flag bits;
  // reordering these lines breaks parsing.
  if (p.character)
    body.U16(*p.character);
  if (p.matrix)
    WriteMatrix(body, *p.matrix);
  if (p.colorTransform)
    WriteColorTransform(body, *p.colorTransform, true);
  if (p.ratio)
    body.U16(*p.ratio);
  if (p.name)
    body.String(*p.name);
  if (p.clipDepth)
    body.U16(*p.clipDepth);
}

uint8_t PlacementFlags(const Placement& p)
{
  return static_cast<uint8_t>(
    (p.clipDepth ? swf::kPlaceHasClipDepth : 0) | (p.name ? swf::kPlaceHasName : 0) |
    (p.ratio ? swf::kPlaceHasRatio : 0) | (p.colorTransform ? swf::kPlaceHasColorTransform : 0) |
    (p.matrix ? swf::kPlaceHasMatrix : 0) | (p.character ? swf::kPlaceHasCharacter : 0) |
    (p.move ? swf::kPlaceMove : 0));
}

}  // namespace

void Timeline::PlaceObject2(const Placement& p)
{
  // PlaceObject2 has no field for these, so they are refused rather than silently dropped.
  if (p.className || p.blendMode)
    throw std::invalid_argument("class names and blend modes need PlaceObject3");
  ByteWriter body;
  body.U8(PlacementFlags(p));
  body.U16(p.depth);
  WritePlacementFields(body, p);
  Tag(swf::kTagPlaceObject2, body.Data());
}

void Timeline::PlaceObject3(const Placement& p)
{
  ByteWriter body;
  body.U8(PlacementFlags(p));
  // PlaceObject3 has a second flag byte before the depth. The class name follows the depth, and
  // the blend mode comes after the shared fields.
  body.U8(static_cast<uint8_t>((p.className ? swf::kPlaceHasClassName : 0) | (p.blendMode ? swf::kPlaceHasBlendMode : 0)));
  body.U16(p.depth);
  if (p.className)
    body.String(*p.className);
  WritePlacementFields(body, p);
  if (p.blendMode)
    body.U8(*p.blendMode);
  Tag(swf::kTagPlaceObject3, body.Data());
}

void Timeline::RemoveObject(uint16_t character, uint16_t depth)
{
  ByteWriter body;
  body.U16(character);
  body.U16(depth);
  Tag(swf::kTagRemoveObject, body.Data());
}

void Timeline::RemoveObject2(uint16_t depth)
{
  ByteWriter body;
  body.U16(depth);
  Tag(swf::kTagRemoveObject2, body.Data());
}

void Timeline::FrameLabel(std::string_view label)
{
  ByteWriter body;
  body.String(label);
  Tag(swf::kTagFrameLabel, body.Data());
}

void Timeline::DoAction(const Actions& actions)
{
  Tag(swf::kTagDoAction, actions.Encode());
}

void Timeline::ShowFrame()
{
  // This is checked before the tag is written, so the count never wraps past 65535 and stays in
  // step with the ShowFrame tags.
  if (FFrameCount == 0xFFFF)
    throw std::length_error("more than 65535 frames");
  Tag(swf::kTagShowFrame, {});
  ++FFrameCount;
}

Bytes Timeline::EncodeTags() const
{
  // Works on a copy, so the end tag never lands in the timeline itself. More tags can still
  // follow, and EncodeTags or Save can run again.
  ByteWriter tags = FTags;
  tags.U16(swf::kTagEnd);
  return tags.Take();
}

// Movie

Movie::Movie(const MovieHeader& header) : FHeader(header)
{
  // The rate is stored as 8.8 fixed point in 16 bits; for example, 12.0 is stored as 3072.
  if (header.frameRate < 0 || header.frameRate >= 256)
    throw std::out_of_range("frame rate outside 0 to 255.99");
}

uint16_t Movie::NextCharacter()
{
  // Ids start at 1 because FLastCharacter starts at 0. Ids passed explicitly to Define do not move
  // this counter.
  if (FLastCharacter == 0xFFFF)
    throw std::length_error("more than 65535 characters");
  return ++FLastCharacter;
}

void Movie::SetBackgroundColor(Color color)
{
  ByteWriter body;
  WriteRgb(body, color);
  Tag(swf::kTagSetBackgroundColor, body.Data());
}

template <class Write>
uint16_t Movie::Define(uint16_t code, std::optional<uint16_t> id, Write&& write)
{
  ByteWriter body;
  // Every definition body starts with the id, before anything that `write` adds.
  const uint16_t character = id ? *id : NextCharacter();
  body.U16(character);
  write(body);
  Tag(code, body.Data());
  return character;
}

void Movie::FileAttributes(uint32_t flags)
{
  ByteWriter body;
  body.U32(flags);
  Tag(swf::kTagFileAttributes, body.Data());
}

uint16_t Movie::DefineShape(const Shape& shape)
{
  return DefineShape(shape, shape.MinimumVersion());
}

uint16_t Movie::DefineShape(const Shape& shape, int version)
{
  static constexpr uint16_t codes[] = {swf::kTagDefineShape, swf::kTagDefineShape2,
                                       swf::kTagDefineShape3, swf::kTagDefineShape4};
  if (version < 1 || version > 4)
    throw std::invalid_argument("shape version must be 1 to 4");
  // Too many styles for the first version is the style count's to refuse.
  const int needed = shape.MinimumVersion();
  // Versions 3 and 4 come from translucency or DefineShape4 features. A need for version 2 comes
  // only from style counts, which WriteStyleCount rejects while writing.
  if (needed > 2 && version < needed)
    throw std::invalid_argument("the shape's styles need shape version " + std::to_string(needed));
  // codes[version - 1] maps versions 1 to 4 onto the four DefineShape tags. The bounds come before
  // the shape's own fields.
  return Define(codes[version - 1], std::nullopt, [&](ByteWriter& body) {
    WriteRect(body, shape.Bounds());
    shape.Write(body, version);
  });
}

uint16_t Movie::DefineMorphShape(const MorphShape& morph, int version)
{
  // Any version other than 1 selects DefineMorphShape2; MorphShape::Write throws for versions
  // other than 1 and 2.
  return Define(version == 1 ? swf::kTagDefineMorphShape : swf::kTagDefineMorphShape2, std::nullopt,
                [&](ByteWriter& body) { morph.Write(body, version); });
}

uint16_t Movie::DefineFont(const Font& font, int version)
{
  static constexpr uint16_t codes[] = {swf::kTagDefineFont, swf::kTagDefineFont2, swf::kTagDefineFont3};
  if (version < 1 || version > 3)
    throw std::invalid_argument("font version must be 1, 2 or 3");
  return Define(codes[version - 1], std::nullopt, [&](ByteWriter& body) { font.Write(body, version); });
}

uint16_t Movie::DefineText(const Text& text, int version)
{
  return Define(version == 1 ? swf::kTagDefineText : swf::kTagDefineText2, std::nullopt,
                [&](ByteWriter& body) { text.Write(body, version); });
}

uint16_t Movie::DefineBitsLossless(const Picture& picture, swf::BitmapFormat format, bool alpha,
                                   std::optional<uint16_t> id)
{
  // The same flag picks the tag and tells WriteLossless whether to keep alpha.
  return Define(alpha ? swf::kTagDefineBitsLossless2 : swf::kTagDefineBitsLossless, id,
                [&](ByteWriter& body) { WriteLossless(body, picture, format, alpha); });
}

void Movie::JpegTables(std::span<const uint8_t> tables)
{
  Tag(swf::kTagJpegTables, tables);
}

uint16_t Movie::DefineBits(std::span<const uint8_t> picture, std::optional<uint16_t> id)
{
  // The picture bytes follow the id unchanged; they rely on the tables given to JpegTables.
  return Define(swf::kTagDefineBits, id, [&](ByteWriter& body) { body.Append(picture); });
}

uint16_t Movie::DefineBitsJpeg2(std::span<const uint8_t> jpeg, std::optional<uint16_t> id)
{
  return Define(swf::kTagDefineBitsJpeg2, id, [&](ByteWriter& body) { body.Append(jpeg); });
}

uint16_t Movie::DefineBitsJpeg3(std::span<const uint8_t> jpeg, std::span<const uint8_t> alpha,
                                std::optional<uint16_t> id)
{
  return Define(swf::kTagDefineBitsJpeg3, id, [&](ByteWriter& body) {
    // The JPEG's length comes first, so a reader can find where the zlib-compressed alpha bytes
    // begin.
    body.U32(static_cast<uint32_t>(jpeg.size()));
    body.Append(jpeg);
    body.Append(Compress(alpha));
  });
}

void Movie::FreeCharacter(uint16_t id)
{
  ByteWriter body;
  body.U16(id);
  Tag(swf::kTagFreeCharacter, body.Data());
}

uint16_t Movie::DefineButton2(const Button& button)
{
  return Define(swf::kTagDefineButton2, std::nullopt, [&](ByteWriter& body) { button.Write(body); });
}

uint16_t Movie::DefineSprite(const Sprite& sprite)
{
  return Define(swf::kTagDefineSprite, std::nullopt, [&](ByteWriter& body) {
    // The frame count comes from the sprite's ShowFrame calls, and EncodeTags closes the sprite's
    // tags with their own end tag.
    body.U16(sprite.FrameCount());
    body.Append(sprite.EncodeTags());
  });
}

uint16_t Movie::DefineVideoStream(const VideoStream& video)
{
  // Deblocking is packed into bits 1 to 3 of one byte, with smoothing in bit 0; for example,
  // deblocking 2 with smoothing gives 5.
  if (video.deblocking > 7)
    throw std::out_of_range("video deblocking field holds 3 bits");
  return Define(swf::kTagDefineVideoStream, std::nullopt, [&](ByteWriter& body) {
    body.U16(video.frames);
    body.U16(video.width);
    body.U16(video.height);
    body.U8(static_cast<uint8_t>(video.deblocking << 1 | (video.smoothing ? 1 : 0)));
    body.U8(video.codec);
  });
}

Bytes Movie::Save() const
{
  ByteWriter body;
  WriteRect(body, FHeader.frame);
  // lround rounds the rate to the nearest 1/256.
  body.U16(static_cast<uint16_t>(std::lround(FHeader.frameRate * 256)));
  body.U16(FrameCount());
  body.Append(EncodeTags());

  // The length counts the 8 header bytes plus the uncompressed body, even when the body is written
  // compressed.
  const size_t length = 8 + body.Size();
  if (length > 0xFFFFFFFFu)
    throw std::length_error("movie longer than 4 GB");
  ByteWriter file;
  // The signature, the version byte and the length make up the 8 header bytes, which are never
  // compressed.
  file.Append(std::span<const uint8_t>(
    reinterpret_cast<const uint8_t*>(FHeader.compressed ? "CWS" : "FWS"), 3));
  file.U8(FHeader.version);
  file.U32(static_cast<uint32_t>(length));
  if (!FHeader.compressed) {
    file.Append(body.Data());
    return file.Take();
  }
  // Only the body after the 8-byte header goes through zlib.
  file.Append(Compress(body.Data()));
  return file.Take();
}

void Movie::SaveToFile(const std::string& path) const
{
  const Bytes data = Save();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  file.close();
  // The stream state is checked after close, so a failure to open, write or flush all lead to this
  // exception.
  if (!file)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace swfwriter
