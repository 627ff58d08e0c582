// The visual controls: TControl, the windowless TGraphicControl painted by its parent, and
// TWinControl with a window of its own; the messages they exchange; mouse and keyboard types.
//
// Messages reach a control through Perform (or, for a windowed control, its window procedure) and
// go WndProc -> Dispatch -> the handler for that message, or DefaultHandler when there is none. A
// class handles a message by overriding Dispatch with a switch and passing what it does not handle
// to inherited::Dispatch; a handler that wants the ancestors' handling too calls it itself.
//
// A windowed control routes the mouse messages it receives to the topmost visible, enabled graphic
// child under the pointer, in that child's coordinates; a child that took the mouse capture on a
// button press keeps receiving them until the buttons are released. It paints its graphic children
// bottom to top after itself, each on the parent's device context moved to the child's origin and
// clipped to it.
#pragma once

#include <windows.h>
#undef RegisterClass  // the platform's own, see Classes.h

#include <vector>

#include "platform/Components.h"
#include "platform/Events.h"
#include "platform/Graphics.h"
#include "platform/Screen.h"

class TWinControl;
class TCustomForm;

// Messages ----------------------------------------------------------------------------------------

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// The component messages the platform sends its controls to tell them of changes.
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 1;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 2;
inline constexpr UINT CM_COLORCHANGED = CM_BASE + 3;
inline constexpr UINT CM_FONTCHANGED = CM_BASE + 4;
inline constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 5;
inline constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 6;
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 7;
inline constexpr UINT CM_CURSORCHANGED = CM_BASE + 8;
// Asks a control whether a point (LParam, client coordinates) lies on it: a non-zero result.
inline constexpr UINT CM_HITTEST = CM_BASE + 9;
// A dialog key (WParam: the virtual key) offered to the controls of a form; non-zero: taken.
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 10;
// The form that holds a control becomes the active document window (WParam non-zero) or not.
inline constexpr UINT CM_DOCWINDOWACTIVATE = CM_BASE + 11;
// A hosted object should become, or stop being, the active user interface of its form.
inline constexpr UINT CM_UIACTIVATE = CM_BASE + 12;
inline constexpr UINT CM_UIDEACTIVATE = CM_BASE + 13;
inline constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 14;

// Mouse and keyboard ------------------------------------------------------------------------------

enum TMouseButton { mbLeft, mbRight, mbMiddle };
QV_ENUM_TYPE(TMouseButton, mbLeft, mbRight, mbMiddle)

// As bits: shift 1, alt 2, ctrl 4, left 8, right 16, middle 32, double click 64.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
QV_ENUM_TYPE(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = TSet<TShiftStateItem>;

// The modifier keys and mouse buttons of a mouse message's WParam (MK_ flags), with the alt key
// read from the keyboard.
TShiftState KeysToShiftState(WPARAM Keys);
// The modifier keys of a key message: alt from its LParam (the context bit), shift and ctrl read
// from the keyboard.
TShiftState KeyDataToShiftState(LPARAM KeyData);

using TMouseEvent =
  TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = TEvent<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

// Control styles and states -----------------------------------------------------------------------

enum TControlStyleItem {
  csAcceptsControls,  // other controls may be placed on it
  csCaptureMouse,     // takes the mouse capture while a button is held on it
  csClickEvents,      // a press and release of the left button on it is a click
  csDoubleClicks,     // a double click of the left button is a double click, not a second press
  csOpaque,           // paints its whole rectangle
  csCheckPropAvail,   // a designer asks the control which of its properties are available
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem {
  csLButtonDown,  // the left button went down on it and has not come up
  csClicked,      // ... and a click will follow when it comes up over the control
  csCreating,     // its window is being created
};
using TControlState = TSet<TControlStateItem>;

enum THelpType { htKeyword, htContext };
QV_ENUM_TYPE(THelpType, htKeyword, htContext)

// TControl ----------------------------------------------------------------------------------------

class TControl : public TComponent {
  QV_CLASS(TControl, TComponent)
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Position and size, in the parent's client coordinates (a form's: the screen's).
  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // The client area in the control's own coordinates.
  virtual TRect GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }
  int GetClientWidth() const { return GetClientRect().Right; }
  int GetClientHeight() const { return GetClientRect().Bottom; }
  void SetClientWidth(int Value) { SetClientSize(Value, GetClientHeight()); }
  void SetClientHeight(int Value) { SetClientSize(GetClientWidth(), Value); }
  // Between the control's client coordinates and the screen's; a control that is not on a window
  // has its origin at its bounds.
  TPoint ClientToScreen(TPoint Point) const;
  TPoint ScreenToClient(TPoint Point) const;
  virtual TPoint ClientOrigin() const;

  TWinControl* GetParent() const { return FParent; }
  // Moves the control onto another windowed control (or none).
  virtual void SetParent(TWinControl* AParent);

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  // Visible and on a window that is showing.
  virtual bool Showing() const;
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  bool GetParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* GetFont() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);

  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  const AnsiString& GetHint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  THelpType GetHelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value) { FHelpType = Value; }
  const AnsiString& GetHelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const AnsiString& Value);
  int32_t GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t Value);
  // The text of the control: a form's caption.
  const AnsiString& GetText() const { return FText; }
  void SetText(const AnsiString& Value);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }

  bool GetMouseCapture() const;
  void SetMouseCapture(bool Value);

  // Sends a message to the control at once and returns its result.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  // The control's message handling: see the top of this file.
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  // What happens to a message no handler took; for a windowless control, nothing.
  virtual void DefaultHandler(TMessage& Message);

  // Asks for the control's area to be painted again: a windowless control's rectangle on its
  // parent, a windowed control's whole window.
  virtual void Invalidate();
  // Paints what is invalid now.
  void Update();
  void Repaint();

  // The form the control lies on, or null.
  TCustomForm* GetParentForm() const;

  // A device context on the window the control paints on, with its origin at the control's top-left
  // corner and clipped to it; the caller releases it on WindowHandle. Raises EInvalidOperation when
  // the control has no window to paint on.
  virtual HDC GetDeviceContext(HWND& WindowHandle);

  // Form data.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

protected:
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Changing the client size changes the bounds by the same amounts.
  virtual void SetClientSize(int Width, int Height);
  // Invalidates the part of the parent that lies under the control.
  void InvalidateControl();

  // Whether the control is a container that keeps others; a windowed control is one.
  virtual bool IsWindowed() const { return false; }

  TControlStyle FControlStyle;
  TControlState FControlState;

private:
  static void Publish(TPublisher<TControl>& p);
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }
  void FontChanged(TObject* Sender);
  void HandleMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void HandleMouseUp(TMessage& Message, TMouseButton Button);

  // Component messages.
  void CMParentColorChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);

  friend class TWinControl;

  TWinControl* FParent = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TFont* FFont;
  bool FParentFont = true;
  TCursor FCursor = crDefault;
  AnsiString FHint;
  THelpType FHelpType = htContext;
  AnsiString FHelpKeyword;
  int32_t FHelpContext = 0;
  AnsiString FText;

protected:
  // For descendants' Publish functions: the colour and font properties with their stored rules
  // (not stored while they follow the parent).
  template <class T>
  static TPropertyDecl<TColor> PublishColor(TPublisher<T>& p)
  {
    return p.Property("Color", &TControl::GetColor, &TControl::SetColor)
      .OfType(ColorTypeInfo())
      .Stored(&TControl::IsColorStored);
  }
  template <class T>
  static void PublishFont(TPublisher<T>& p)
  {
    p.Property("Font", &TControl::GetFont, &TControl::SetFont).Stored(&TControl::IsFontStored);
  }
};

// The canvas of a control: on a context it is given while painting, or on one it obtains from the
// control's window when drawing at any other time. An obtained context is released at the end of
// the message during which it was obtained (FreeDeviceContexts), or when the canvas is given a
// context or destroyed.
class TControlCanvas : public TCanvas {
  QV_CLASS(TControlCanvas, TCanvas)
public:
  explicit TControlCanvas(TControl* Control) : FControl(Control) {}
  ~TControlCanvas() override;

  void SetHandle(HDC Handle) override;
  // Releases an obtained context, or forgets a given one.
  void FreeHandle();

protected:
  void CreateHandle() override;

private:
  TControl* FControl;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

// Releases every context that control canvases obtained outside painting, unless a message is
// being handled (an outer call may still draw with one): the message loop and the end of each
// message call it.
void FreeDeviceContexts();

// TGraphicControl ---------------------------------------------------------------------------------

// A control without a window: its parent paints it, with a canvas on the parent's context, and
// routes the mouse to it.
class TGraphicControl : public TControl {
  QV_CLASS(TGraphicControl, TControl)
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;

  TCanvas* GetCanvas() const { return FCanvas; }
  void Dispatch(TMessage& Message) override;

protected:
  // Draws the control on its canvas, whose origin is the control's top-left corner.
  virtual void Paint() {}

private:
  TControlCanvas* FCanvas;
};

// TWinControl -------------------------------------------------------------------------------------

struct TCreateParams {
  AnsiString Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = nullptr;
  UINT ClassStyle = CS_DBLCLKS;
  AnsiString WinClassName;
};

class TWinControl : public TControl {
  QV_CLASS(TWinControl, TControl)
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The window, created on first use (and, for a control with a parent, its parent's first). A
  // control that is being destroyed creates none and answers null.
  HWND GetHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { GetHandle(); }

  // The children, graphic ones first (bottom to top), then windowed ones.
  int ControlCount() const { return int(FControls.size() + FWinControls.size()); }
  TControl* Controls(int Index) const;
  // The topmost visible graphic child under a point of the client area, or null; disabled children
  // count when AllowDisabled is set.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled) const;

  // Whether the window paints through an off-screen bitmap.
  bool GetDoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }

  // Paints the control and all its children onto DC, with the control's top-left corner at (X, Y).
  void PaintTo(HDC DC, int X, int Y);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TRect GetClientRect() const override;
  TPoint ClientOrigin() const override;
  bool Showing() const override;
  void Invalidate() override;

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  HDC GetDeviceContext(HWND& WindowHandle) override;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;

protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  void DestroyHandle();
  void RecreateWnd();
  // Paints the control itself (its children follow); the default asks the window's own procedure.
  virtual void PaintWindow(HDC DC);
  void PaintControls(HDC DC);
  // Fills the client area with Color.
  void PaintBackground(HDC DC);
  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyUp(WORD& Key, TShiftState Shift);
  // Key messages go to the form first when it previews keys. True when the key was consumed.
  bool DoKeyDown(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  // The window changed its position or size: the bounds follow.
  virtual void UpdateBounds();
  bool IsWindowed() const override { return true; }
  // Shows or hides the window to match Visible and the parent's state.
  virtual void UpdateShowing();

private:
  static LRESULT CALLBACK InitWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  static LRESULT CALLBACK StandardWndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  // Runs a message through WndProc; an exception goes to the application's handler.
  LRESULT MainWndProc(UINT Msg, WPARAM WParam, LPARAM LParam);
  bool IsControlMouseMsg(TMessage& Message);
  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  void NotifyControls(UINT Msg);
  void WMPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSetCursor(TMessage& Message);

  friend class TControl;

  HWND FHandle = nullptr;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FWinControls;
  bool FDoubleBuffered = false;
};

// The control that holds the mouse capture, or null; setting one takes the system's capture for its
// window.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control whose window is Window, or null.
TWinControl* FindControl(HWND Window);
