/*
 * Resolves colour values to RGB and gives TColor its type information. ColorToRGB turns system
 * colour values into the current colours, and ColorTypeInfo registers the named constants once, so
 * names and values can be mapped both ways.
 */
#include "platform/Colors.h"

#include <windows.h>

#include "platform/TypInfo.h"

TColor ColorToRGB(TColor Color)
{
  // Negative values stand for system colours, and their low byte is the index passed to
  // GetSysColor. Other values are returned unchanged.
  if (Color < 0)
    return TColor(GetSysColor(Color & 0xFF));
  return Color;
}

const TTypeInfo& ColorTypeInfo()
{
  static const TIdentMapEntry names[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}};
  // Local statics are built once, safely even across threads, so the constants are registered only
  // on the first call.
  static const TTypeInfo& info = []() -> const TTypeInfo& {
    static const TTypeInfo type = TTypeInfo::Integer("TColor", INT32_MIN, INT32_MAX);
    RegisterIntegerConsts(type, names);
    return type;
  }();
  return info;
}
