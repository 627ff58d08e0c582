// The numbers of the file format that the movie engine reads and the movie writer writes: tag and
// action codes, push value types, style and placement flags, button states and conditions. Both
// sides take them from here, so a movie the writer makes means to the engine what the writer meant.
#pragma once

#include <cstdint>

namespace swf {

// Tag header: the code in the high 10 bits, the body length in the low 6; the length 0x3F says a
// 32-bit length follows.
constexpr unsigned kTagCodeShift = 6;
constexpr uint16_t kMaxTagCode = 0x3FF;
constexpr uint16_t kTagLongLength = 0x3F;

enum TagCode : uint16_t {
  kTagEnd = 0,
  kTagShowFrame = 1,
  kTagDefineShape = 2,
  kTagFreeCharacter = 3,
  kTagPlaceObject = 4,
  kTagRemoveObject = 5,
  kTagDefineBits = 6,
  kTagDefineButton = 7,
  kTagJpegTables = 8,
  kTagSetBackgroundColor = 9,
  kTagDefineFont = 10,
  kTagDefineText = 11,
  kTagDoAction = 12,
  kTagDefineBitsLossless = 20,
  kTagDefineBitsJpeg2 = 21,
  kTagDefineShape2 = 22,
  kTagPlaceObject2 = 26,
  kTagRemoveObject2 = 28,
  kTagDefineShape3 = 32,
  kTagDefineText2 = 33,
  kTagDefineButton2 = 34,
  kTagDefineBitsJpeg3 = 35,
  kTagDefineBitsLossless2 = 36,
  kTagDefineSprite = 39,
  kTagFrameLabel = 43,
  kTagDefineMorphShape = 46,
  kTagDefineFont2 = 48,
  kTagDefineVideoStream = 60,
  kTagFileAttributes = 69,
  kTagPlaceObject3 = 70,
  kTagDoAbcEarly = 72,  // the form of the first version 9 players
  kTagDefineFont3 = 75,
  kTagDoAbc = 82,
  kTagDefineShape4 = 83,
  kTagDefineMorphShape2 = 84,
};

// In the flags of the file attributes tag: the movie's scripts are of the version 9 kind.
constexpr uint32_t kFileAttributeActionScript3 = 0x08;

// Which PlaceObject2 fields follow the depth.
enum PlaceFlag : uint8_t {
  kPlaceMove = 0x01,  // modify what is at the depth instead of placing anew
  kPlaceHasCharacter = 0x02,
  kPlaceHasMatrix = 0x04,
  kPlaceHasColorTransform = 0x08,
  kPlaceHasRatio = 0x10,
  kPlaceHasName = 0x20,
  kPlaceHasClipDepth = 0x40,
};

// Which further PlaceObject3 fields follow (the second flags byte).
enum PlaceFlag3 : uint8_t {
  kPlaceHasFilters = 0x01,
  kPlaceHasBlendMode = 0x02,
  kPlaceHasCacheAsBitmap = 0x04,
  kPlaceHasClassName = 0x08,
  kPlaceHasImage = 0x10,
};

enum FillType : uint8_t {
  kFillSolid = 0x00,
  kFillLinearGradient = 0x10,
  kFillRadialGradient = 0x12,
  kFillFocalGradient = 0x13,
  kFillRepeatingBitmap = 0x40,
  kFillClippedBitmap = 0x41,
  kFillRepeatingBitmapUnsmoothed = 0x42,
  kFillClippedBitmapUnsmoothed = 0x43,
};

// The two bit fields above the stop count of a gradient record.
enum GradientSpread : uint8_t { kSpreadPad = 0, kSpreadReflect = 1, kSpreadRepeat = 2 };
enum GradientInterpolation : uint8_t { kInterpolateRgb = 0, kInterpolateLinearRgb = 1 };
constexpr unsigned kGradientSpreadShift = 6;
constexpr unsigned kGradientInterpolationShift = 4;
constexpr uint8_t kGradientStopMask = 0x0F;

// The flags byte of DefineShape4 and DefineMorphShape2 after the edge bounds.
enum ShapeFlag : uint8_t {
  kShapeScalingStrokes = 0x01,
  kShapeNonScalingStrokes = 0x02,
  kShapeNonZeroWinding = 0x04,  // DefineShape4 only
};

// The 16 flag bits of a LineStyle2 after its width, read most significant first: start cap (2 bits),
// join (2), has fill, no horizontal scale, no vertical scale, pixel hinting, 5 reserved, no close,
// end cap (2).
enum CapStyle : uint8_t { kCapRound = 0, kCapNone = 1, kCapSquare = 2 };
enum JoinStyle : uint8_t { kJoinRound = 0, kJoinBevel = 1, kJoinMiter = 2 };
constexpr unsigned kLineStartCapShift = 14;
constexpr unsigned kLineJoinShift = 12;
constexpr uint16_t kLineHasFill = 0x0800;
constexpr uint16_t kLineNoHScale = 0x0400;
constexpr uint16_t kLineNoVScale = 0x0200;
constexpr uint16_t kLinePixelHinting = 0x0100;
constexpr uint16_t kLineNoClose = 0x0004;
constexpr unsigned kLineEndCapShift = 0;

// Pixel formats of the lossless bitmap tags.
enum BitmapFormat : uint8_t { kBitmapColormapped = 3, kBitmapRgb15 = 4, kBitmapRgb32 = 5 };

// The flags byte of DefineFont2 and DefineFont3.
enum FontFlag : uint8_t {
  kFontBold = 0x01,
  kFontItalic = 0x02,
  kFontWideCodes = 0x04,
  kFontWideOffsets = 0x08,
  kFontAnsi = 0x10,
  kFontSmallText = 0x20,
  kFontShiftJis = 0x40,
  kFontHasLayout = 0x80,
};
// Glyph outlines are drawn on a square of this many units, twenty times finer in DefineFont3.
constexpr int32_t kFontEmSquare = 1024;
constexpr int32_t kFont3EmSquare = 20 * kFontEmSquare;

// The first byte of a text record: its type bit and what the record carries; a zero byte ends them.
enum TextRecordFlag : uint8_t {
  kTextHasXOffset = 0x01,
  kTextHasYOffset = 0x02,
  kTextHasColor = 0x04,
  kTextHasFont = 0x08,
  kTextRecordType = 0x80,
};

// The five flag bits of a style-change shape record, which say what the record carries.
enum StyleChangeFlag : uint8_t {
  kStyleChangeMoveTo = 0x01,
  kStyleChangeFill0 = 0x02,
  kStyleChangeFill1 = 0x04,
  kStyleChangeLine = 0x08,
  kStyleChangeNewStyles = 0x10,
};

// In the flags byte of DefineButton2: the button tracks the mouse as a menu item does.
constexpr uint8_t kButtonTrackAsMenu = 0x01;

// The states a button record shows in; combined with `|`.
enum ButtonState : uint8_t {
  kButtonUp = 0x01,
  kButtonOver = 0x02,
  kButtonDown = 0x04,
  kButtonHit = 0x08,
};
constexpr uint8_t kButtonStates = kButtonUp | kButtonOver | kButtonDown | kButtonHit;

// Mouse transitions that run a button's actions, as the 16-bit condition field numbers them;
// combined with `|`.
enum ButtonCondition : uint16_t {
  kIdleToOverUp = 0x0001,      // roll over
  kOverUpToIdle = 0x0002,      // roll out
  kOverUpToOverDown = 0x0004,  // press
  kOverDownToOverUp = 0x0008,  // release inside: a click
  kOverDownToOutDown = 0x0010,
  kOutDownToOverDown = 0x0020,
  kOutDownToIdle = 0x0040,  // release outside
  kIdleToOverDown = 0x0080,
  kOverDownToIdle = 0x0100,
};

enum ActionCode : uint8_t {
  kActionEnd = 0x00,
  kActionNextFrame = 0x04,
  kActionPreviousFrame = 0x05,
  kActionPlay = 0x06,
  kActionStop = 0x07,
  kActionAdd = 0x0A,
  kActionSubtract = 0x0B,
  kActionMultiply = 0x0C,
  kActionDivide = 0x0D,
  kActionEquals = 0x0E,
  kActionLess = 0x0F,
  kActionAnd = 0x10,
  kActionOr = 0x11,
  kActionNot = 0x12,
  kActionStringEquals = 0x13,
  kActionStringLength = 0x14,
  kActionStringExtract = 0x15,
  kActionPop = 0x17,
  kActionToInteger = 0x18,
  kActionGetVariable = 0x1C,
  kActionSetVariable = 0x1D,
  kActionSetTarget2 = 0x20,
  kActionStringAdd = 0x21,
  kActionGetProperty = 0x22,
  kActionSetProperty = 0x23,
  kActionTrace = 0x26,
  kActionStringLess = 0x29,
  kActionRandomNumber = 0x30,
  kActionDelete = 0x3A,
  kActionDelete2 = 0x3B,
  kActionDefineLocal = 0x3C,
  kActionCallFunction = 0x3D,
  kActionReturn = 0x3E,
  kActionModulo = 0x3F,
  kActionNewObject = 0x40,
  kActionDefineLocal2 = 0x41,
  kActionInitArray = 0x42,
  kActionInitObject = 0x43,
  kActionTypeOf = 0x44,
  kActionAdd2 = 0x47,
  kActionLess2 = 0x48,
  kActionEquals2 = 0x49,
  kActionToNumber = 0x4A,
  kActionToString = 0x4B,
  kActionPushDuplicate = 0x4C,
  kActionStackSwap = 0x4D,
  kActionGetMember = 0x4E,
  kActionSetMember = 0x4F,
  kActionIncrement = 0x50,
  kActionDecrement = 0x51,
  kActionCallMethod = 0x52,
  kActionBitAnd = 0x60,
  kActionBitOr = 0x61,
  kActionBitXor = 0x62,
  kActionBitLShift = 0x63,
  kActionBitRShift = 0x64,
  kActionBitURShift = 0x65,
  kActionStrictEquals = 0x66,
  kActionGreater = 0x67,
  kActionStringGreater = 0x68,
  kActionGotoFrame = 0x81,
  kActionGetUrl = 0x83,
  kActionStoreRegister = 0x87,
  kActionConstantPool = 0x88,
  kActionWaitForFrame = 0x8A,
  kActionSetTarget = 0x8B,
  kActionGotoLabel = 0x8C,
  kActionWaitForFrame2 = 0x8D,
  kActionDefineFunction2 = 0x8E,
  kActionPush = 0x96,
  kActionJump = 0x99,
  kActionGetUrl2 = 0x9A,
  kActionDefineFunction = 0x9B,
  kActionIf = 0x9D,
  kActionCall = 0x9E,
  kActionGotoFrame2 = 0x9F,
};

// Codes from 0x80 on carry a payload after a 16-bit length; lower codes are one byte.
constexpr bool ActionHasPayload(uint8_t code)
{
  return code >= 0x80;
}

// The type byte before each value of a push action.
enum PushType : uint8_t {
  kPushString = 0,
  kPushFloat = 1,
  kPushNull = 2,
  kPushUndefined = 3,
  kPushRegister = 4,
  kPushBoolean = 5,
  kPushDouble = 6,
  kPushInteger = 7,
  kPushConstant8 = 8,
  kPushConstant16 = 9,
};

}  // namespace swf
