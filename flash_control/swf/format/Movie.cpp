#include "flash_control/swf/format/Movie.h"

#include <algorithm>

#include "flash_control/swf/format/Inflate.h"
#include "flash_control/swf/format/Names.h"
#include "flash_control/swf/format/Reader.h"

namespace swf {

namespace {

ActionBytes ReadRest(Reader& in)
{
  const auto bytes = in.Bytes(in.Remaining());
  return ActionBytes(bytes.begin(), bytes.end());
}

PlaceTag ReadPlaceObject(Reader& in)
{
  PlaceTag tag;
  tag.CharacterId = in.U16();
  tag.Depth = in.U16();
  tag.Transform = ReadMatrix(in);
  if (!in.AtEnd())
    tag.Colors = ReadColorTransform(in, false);
  return tag;
}

// PlaceObject2 and, with its second flags byte, PlaceObject3.
PlaceTag ReadPlaceObject2(Reader& in, bool third)
{
  PlaceTag tag;
  const uint8_t flags = in.U8();
  const uint8_t flags3 = third ? in.U8() : 0;
  tag.Depth = in.U16();
  if ((flags3 & kPlaceHasClassName) || ((flags3 & kPlaceHasImage) && (flags & kPlaceHasCharacter)))
    in.String();  // a class name: the scripts it would bind are not run
  tag.Move = flags & kPlaceMove;
  if (flags & kPlaceHasCharacter)
    tag.CharacterId = in.U16();
  if (flags & kPlaceHasMatrix)
    tag.Transform = ReadMatrix(in);
  if (flags & kPlaceHasColorTransform)
    tag.Colors = ReadColorTransform(in, true);
  if (flags & kPlaceHasRatio)
    tag.Ratio = in.U16();
  if (flags & kPlaceHasName)
    tag.Name = in.String();
  if (flags & kPlaceHasClipDepth)
    tag.ClipDepth = in.U16();
  // Filters, blend modes and bitmap caching do not change what is drawn here; clip event handlers
  // (flag 0x80) are not supported. They are the rest of the tag.
  return tag;
}

// Filters do not change what the subset draws, but their bytes must be passed over.
void SkipFilterList(Reader& in)
{
  const unsigned count = in.U8();
  for (unsigned i = 0; i < count; ++i) {
    switch (in.U8()) {
    case 0: in.Skip(23); break;                       // drop shadow
    case 1: in.Skip(9); break;                        // blur
    case 2: in.Skip(15); break;                       // glow
    case 3: in.Skip(27); break;                       // bevel
    case 4:                                           // gradient glow
    case 7: in.Skip(in.U8() * 5u + 19); break;        // gradient bevel
    case 5: {                                         // convolution
      const unsigned columns = in.U8(), rows = in.U8();
      in.Skip(8 + columns * rows * 4u + 5);
      break;
    }
    case 6: in.Skip(80); break;                       // colour matrix
    default: throw FormatError("unknown filter");
    }
  }
}

std::vector<ButtonRecord> ReadButtonRecords(Reader& in, bool withColors)
{
  std::vector<ButtonRecord> records;
  for (;;) {
    const uint8_t flags = in.U8();
    if (flags == 0)
      return records;
    ButtonRecord& record = records.emplace_back();
    record.States = flags & kButtonStates;
    record.CharacterId = in.U16();
    record.Depth = in.U16();
    record.Transform = ReadMatrix(in);
    if (withColors) {
      record.Colors = ReadColorTransform(in, true);
      if (flags & 0x10)
        SkipFilterList(in);
      if (flags & 0x20)
        in.U8();  // blend mode
    }
  }
}

Button ReadButton(Reader& in)
{
  Button button;
  button.Records = ReadButtonRecords(in, false);
  button.Actions.push_back({kOverDownToOverUp, ReadRest(in)});
  return button;
}

Button ReadButton2(Reader& in)
{
  Button button;
  button.TrackAsMenu = in.U8() & kButtonTrackAsMenu;
  const uint16_t actionOffset = in.U16();
  button.Records = ReadButtonRecords(in, true);
  if (actionOffset == 0)
    return button;
  for (;;) {
    const uint16_t size = in.U16();
    const uint16_t conditions = static_cast<uint16_t>(in.U8() | in.U8() << 8);
    ButtonAction& action = button.Actions.emplace_back();
    // The stored bits run from "idle to over down" (high bit of the first byte) down to "idle to
    // over up"; the key code and "over down to idle" share the second byte.
    action.Conditions = static_cast<uint16_t>((conditions & 0xFF) | (conditions & 0x0100));
    if (size == 0) {
      action.Actions = ReadRest(in);
      return button;
    }
    if (size < 4)
      throw FormatError("button action record too short");
    Reader actions = in.Sub(size - 4u);
    action.Actions = ReadRest(actions);
  }
}

class MovieParser {
public:
  MovieParser(Movie& movie, const Limits& limits) : movie_(movie), limits_(limits), edgeBudget_(limits.MaxEdges) {}

  // What the movie holds that cannot be played, once it has all been read.
  void Finish()
  {
    if (laterScripts_)
      movie_.Notice = "the movie's scripts are of the version 9 kind, which this player cannot run: it plays without them";
  }

  // Reads tags up to End (or the end of the data) into `timeline`; definitions only at the top.
  void ReadTimeline(Reader& in, Timeline& timeline, bool topLevel)
  {
    Frame pending;
    while (!in.AtEnd()) {
      const uint16_t header = in.U16();
      const uint16_t code = header >> kTagCodeShift;
      uint32_t length = header & kTagLongLength;
      if (length == kTagLongLength)
        length = in.U32();
      if (length > in.Remaining())
        throw FormatError("tag runs past the end of the movie");
      Reader body = in.Sub(length);
      if (code == kTagEnd)
        break;
      switch (code) {
      case kTagShowFrame:
        if (timeline.Frames.size() >= limits_.MaxFrames)
          throw FormatError("too many frames");
        timeline.Frames.push_back(std::move(pending));
        pending = {};
        break;
      case kTagPlaceObject:
      case kTagPlaceObject2:
      case kTagPlaceObject3: {
        PlaceTag tag = code == kTagPlaceObject ? ReadPlaceObject(body) : ReadPlaceObject2(body, code == kTagPlaceObject3);
        tag.Epoch = epoch_;
        pending.Tags.emplace_back(std::move(tag));
        break;
      }
      case kTagRemoveObject:
        body.U16();
        pending.Tags.emplace_back(RemoveTag{body.U16()});
        break;
      case kTagRemoveObject2: pending.Tags.emplace_back(RemoveTag{body.U16()}); break;
      case kTagDoAction:
        // A movie with scripts of the later kind ignores those of this kind.
        if (!laterScripts_)
          pending.Tags.emplace_back(ActionTag{ReadRest(body)});
        break;
      case kTagFrameLabel:
        if (pending.Label.empty())
          pending.Label = body.String();
        break;
      default:
        if (topLevel)
          ReadDefinition(code, body);
        break;
      }
    }
    // Control tags after the last ShowFrame still make a frame; a timeline always has one.
    if (!pending.Tags.empty() || !pending.Label.empty() || timeline.Frames.empty()) {
      if (timeline.Frames.size() >= limits_.MaxFrames)
        throw FormatError("too many frames");
      timeline.Frames.push_back(std::move(pending));
    }
  }

private:
  void ReadDefinition(uint16_t code, Reader& body)
  {
    switch (code) {
    case kTagSetBackgroundColor:
      movie_.Background = ReadRgb(body);
      break;
    case kTagFileAttributes:
      if (!body.AtEnd() && (body.U8() & kFileAttributeActionScript3))
        laterScripts_ = true;
      break;
    case kTagDoAbc:
    case kTagDoAbcEarly:
      laterScripts_ = true;
      break;
    case kTagFreeCharacter:
      Free(body.U16());
      break;
    case kTagDefineShape:
    case kTagDefineShape2:
    case kTagDefineShape3:
    case kTagDefineShape4: {
      const uint16_t id = body.U16();
      const int version = code == kTagDefineShape ? 1 : code == kTagDefineShape2 ? 2 : code == kTagDefineShape3 ? 3 : 4;
      Define(id, ReadShape(body, version, edgeBudget_));
      break;
    }
    case kTagDefineMorphShape:
    case kTagDefineMorphShape2: {
      const uint16_t id = body.U16();
      Define(id, ReadMorphShape(body, code == kTagDefineMorphShape ? 1 : 2, edgeBudget_));
      break;
    }
    case kTagDefineFont:
    case kTagDefineFont2:
    case kTagDefineFont3: {
      const uint16_t id = body.U16();
      Define(id, ReadFont(body, code == kTagDefineFont ? 1 : code == kTagDefineFont2 ? 2 : 3, edgeBudget_));
      break;
    }
    case kTagDefineText:
    case kTagDefineText2: {
      const uint16_t id = body.U16();
      const auto findFont = [this](uint16_t font) {
        const Character* character = movie_.Find(font, epoch_);
        return character ? std::get_if<Font>(character) : nullptr;
      };
      Define(id, ReadText(body, code == kTagDefineText ? 1 : 2, findFont, edgeBudget_));
      break;
    }
    case kTagJpegTables:
      if (jpegTables_.empty()) {
        const auto tables = body.Bytes(body.Remaining());
        jpegTables_.assign(tables.begin(), tables.end());
      }
      break;
    case kTagDefineBits: {
      const uint16_t id = body.U16();
      DefineBitmap(id, ReadJpegBitmap(jpegTables_, body.Bytes(body.Remaining())));
      break;
    }
    case kTagDefineBitsJpeg2:
    case kTagDefineBitsJpeg3: {
      const uint16_t id = body.U16();
      const uint32_t jpegLength = code == kTagDefineBitsJpeg3 ? body.U32() : uint32_t(body.Remaining());
      std::optional<Bitmap> bitmap = ReadJpegBitmap({}, body.Bytes(std::min<size_t>(jpegLength, body.Remaining())));
      if (bitmap)
        bitmap->AlphaData = ReadRest(body);
      DefineBitmap(id, std::move(bitmap));
      break;
    }
    case kTagDefineBitsLossless:
    case kTagDefineBitsLossless2: {
      const uint16_t id = body.U16();
      DefineBitmap(id, ReadLosslessBitmap(body, code == kTagDefineBitsLossless2));
      break;
    }
    case kTagDefineButton: {
      const uint16_t id = body.U16();
      Define(id, ReadButton(body));
      break;
    }
    case kTagDefineButton2: {
      const uint16_t id = body.U16();
      Define(id, ReadButton2(body));
      break;
    }
    case kTagDefineSprite: {
      const uint16_t id = body.U16();
      body.U16();  // frame count as stated; the frames themselves are counted
      Sprite sprite;
      ReadTimeline(body, sprite.Content, false);
      Define(id, std::move(sprite));
      break;
    }
    case kTagDefineVideoStream: {
      const uint16_t id = body.U16();
      body.U16();  // frames
      VideoStream video;
      video.Width = body.U16();
      video.Height = body.U16();
      Define(id, video);
      break;
    }
    default:
      break;
    }
  }

  // The first definition of an id stands until the id is freed; later ones are ignored.
  void Define(uint16_t id, Character character)
  {
    if (auto* button = std::get_if<Button>(&character)) {
      button->Epoch = epoch_;
      if (laterScripts_)
        button->Actions.clear();
    }
    std::vector<Definition>& definitions = movie_.Dictionary[id];
    if (definitions.empty() || !definitions.back().Body)
      definitions.push_back({epoch_, std::move(character)});
  }

  void Free(uint16_t id)
  {
    const auto it = movie_.Dictionary.find(id);
    if (it == movie_.Dictionary.end() || !it->second.back().Body)
      return;
    ++epoch_;
    it->second.push_back({epoch_, std::nullopt});
  }

  // Bitmaps that cannot be read or are larger than the limit are not defined: what fills with
  // them draws nothing there.
  void DefineBitmap(uint16_t id, std::optional<Bitmap> bitmap)
  {
    if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0 ||
        uint64_t(bitmap->Width) * uint64_t(bitmap->Height) > limits_.MaxBitmapPixels)
      return;
    Define(id, std::move(*bitmap));
  }

  Movie& movie_;
  const Limits& limits_;
  uint32_t edgeBudget_;
  uint32_t epoch_ = 0;
  std::vector<uint8_t> jpegTables_;
  bool laterScripts_ = false;
};

}  // namespace

std::optional<uint32_t> Timeline::FindLabel(std::string_view label) const
{
  for (uint32_t i = 0; i < Frames.size(); ++i) {
    if (!Frames[i].Label.empty() && EqualsIgnoringCase(Frames[i].Label, label))
      return i;
  }
  return std::nullopt;
}

std::string_view Timeline::LabelAt(uint32_t frame) const
{
  for (uint32_t i = std::min<uint32_t>(frame + 1, static_cast<uint32_t>(Frames.size())); i > 0; --i) {
    if (!Frames[i - 1].Label.empty())
      return Frames[i - 1].Label;
  }
  return {};
}

const Character* Movie::Find(uint16_t id, uint32_t epoch) const
{
  const auto it = Dictionary.find(id);
  if (it == Dictionary.end())
    return nullptr;
  // The last definition made in this epoch or before.
  const std::vector<Definition>& definitions = it->second;
  const auto after = std::upper_bound(definitions.begin(), definitions.end(), epoch,
                                      [](uint32_t e, const Definition& d) { return e < d.Epoch; });
  if (after == definitions.begin() || !std::prev(after)->Body)
    return nullptr;
  return &*std::prev(after)->Body;
}

std::shared_ptr<const Movie> ParseMovie(std::span<const uint8_t> file, const Limits& limits)
{
  constexpr size_t kHeaderSize = 8;
  if (file.size() < kHeaderSize)
    throw FormatError("not a movie: too short");
  const bool compressed = file[0] == 'C';
  if ((file[0] != 'F' && file[0] != 'C') || file[1] != 'W' || file[2] != 'S')
    throw FormatError("not a movie: unknown signature");

  auto movie = std::make_shared<Movie>();
  Reader header(file);
  header.Skip(3);
  movie->Compressed = compressed;
  movie->Version = header.U8();
  movie->FileLength = header.U32();
  if (movie->FileLength < kHeaderSize)
    throw FormatError("file length in the header is too small");
  // A compressed body is not inflated past the stated length, so that is what the limit weighs. An
  // uncompressed file is no longer than its bytes, whatever its header says: some writers leave a
  // placeholder length there.
  const size_t realLength = compressed ? movie->FileLength : std::min<size_t>(movie->FileLength, file.size());
  if (realLength - kHeaderSize > limits.MaxMovieBytes)
    throw FormatError("movie is larger than the size limit");

  // The stated length bounds the body; a shorter file is read as far as it goes.
  const size_t bodyLength = movie->FileLength - kHeaderSize;
  std::vector<uint8_t> inflated;
  std::span<const uint8_t> body = file.subspan(kHeaderSize);
  if (compressed) {
    inflated = Inflate(body, bodyLength);
    body = inflated;
  } else if (body.size() > bodyLength) {
    body = body.first(bodyLength);
  }

  Reader in(body);
  movie->FrameSize = ReadRect(in);
  movie->FrameRate = in.U16();
  movie->FrameCount = in.U16();
  MovieParser parser(*movie, limits);
  parser.ReadTimeline(in, movie->Root, true);
  parser.Finish();
  return movie;
}

}  // namespace swf
