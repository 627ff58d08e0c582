// The visual controls, forms and the application object, driven through real windows and
// messages: form data, mouse routing to graphic children, painting, keys, timers, exceptions.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/ExtCtrls.h"
#include "platform/FormData.h"
#include "platform/FormText.h"
#include "platform/Forms.h"
#include "platform/Streams.h"

namespace {

using ::testing::ElementsAre;

// Copies the stream's whole buffer, from byte zero to its size, whatever the current position is,
// so the caller need not rewind first.
AnsiString BytesOfStream(TCustomMemoryStream& stream)
{
  return AnsiString(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

// Reads a named resource of type 10 (RT_RCDATA) from the test executable as raw bytes. Neither the
// find nor the load result is checked, so a missing resource fails inside these calls rather than
// with a clear message.
AnsiString FormResource(const char* name)
{
  const HRSRC resource = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));
  const HGLOBAL data = LoadResource(nullptr, resource);
  return AnsiString(static_cast<const char*>(LockResource(data)),
                    SizeofResource(nullptr, resource));
}

// A graphic control that paints itself in one colour and records what reaches it.
class TProbe : public TGraphicControl {
  QV_CLASS(TProbe, TGraphicControl)
public:
  // Converts the right/bottom corner of the rectangle into a width and height: Rect(50, 0, 150,
  // 100) becomes a control at 50,0 that is 100 by 100. The parent is passed both to the base
  // constructor and to SetParent, so the probe is listed among the parent's controls and receives
  // mouse and paint from it.
  TProbe(TWinControl* parent, TRect bounds, TColor fill) : TGraphicControl(parent), Fill(fill)
  {
    SetBounds(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
    SetParent(parent);
  }

  TColor Fill;
  std::vector<std::string> Log;

protected:
  // Fills the whole client area with Fill, so a single pixel read back shows which probe painted
  // that spot.
  void Paint() override
  {
    GetCanvas()->GetBrush()->SetColor(Fill);
    GetCanvas()->FillRect(GetClientRect());
  }
  // Click is logged separately from MouseUp, so the tests can check where a click falls relative
  // to the button events.
  void Click() override { Log.push_back("click"); }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
  {
    // The shift value is the raw bit set. The tests expect 8 for the left button held, 9 with
    // Shift added, and 16 for the right button.
    Log.push_back(Format("down %d %d,%d shift %d", int(button), x, y, int(shift.Bits())));
  }
  void MouseMove(TShiftState shift, int x, int y) override
  {
    Log.push_back(Format("move %d,%d shift %d", x, y, int(shift.Bits())));
  }
  void MouseUp(TMouseButton button, TShiftState, int x, int y) override
  {
    Log.push_back(Format("up %d %d,%d", int(button), x, y));
  }
};

// The form of fixtures/visual_form.dfm.
class TVisualForm : public TForm {
  QV_CLASS(TVisualForm, TForm)
public:
  using TForm::TForm;

  TImage* Back = nullptr;
  TImage* Front = nullptr;
  TTimer* Timer = nullptr;

  std::vector<std::string> Log;
  int ChildrenAtCreate = -1;

  // Records how many child controls already exist when OnCreate runs. The form-data test expects
  // 2, which shows that every child is read before the handler fires.
  void FormCreate(TObject*) { ChildrenAtCreate = ControlCount(); }
  void FormKeyDown(TObject*, WORD& key, TShiftState shift)
  {
    Log.push_back(Format("key %d shift %d", int(key), int(shift.Bits())));
  }
  void FrontMouseDown(TObject*, TMouseButton button, TShiftState, int x, int y)
  {
    Log.push_back(Format("front %d %d,%d", int(button), x, y));
  }
  void TimerTimer(TObject*)
  {
    Log.push_back("tick");
    // Turns the timer off on its first tick, so a later wait that sees only one "tick" proves the
    // handler ran once.
    Timer->SetEnabled(false);
  }

private:
  // The names given here must match the field and handler names in the form data. Reading the
  // resource sets Back, Front and Timer, and wires the events, only through these entries.
  static void Publish(TPublisher<TVisualForm>& p)
  {
    p.Field("Back", &TVisualForm::Back);
    p.Field("Front", &TVisualForm::Front);
    p.Field("Timer", &TVisualForm::Timer);
    p.Method<&TVisualForm::FormCreate>("FormCreate");
    p.Method<&TVisualForm::FormKeyDown>("FormKeyDown");
    p.Method<&TVisualForm::FrontMouseDown>("FrontMouseDown");
    p.Method<&TVisualForm::TimerTimer>("TimerTimer");
  }
};

// A 32-bit top-down section with a device context, for reading what was painted.
class TPixels {
public:
  // A negative height in the header makes the section top-down, so At indexes row y directly with
  // y * width. At 32 bits per pixel, rows need no padding.
  TPixels(int width, int height) : FWidth(width)
  {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    FBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &FBits, nullptr, 0);
    FDC = CreateCompatibleDC(nullptr);
    FOld = SelectObject(FDC, FBitmap);
  }
  // Puts the original object back into the context before deleting the context and the bitmap, so
  // the section is no longer selected when it is freed.
  ~TPixels()
  {
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
    DeleteObject(FBitmap);
  }
  HDC DC() const { return FDC; }
  // 0x00RRGGBB.
  uint32_t At(int x, int y) const
  {
    // GDI may batch drawing calls; the flush makes sure pending drawing has reached the bits
    // before they are read. The mask drops the top byte, which drawing does not set reliably.
    GdiFlush();
    return static_cast<const uint32_t*>(FBits)[y * FWidth + x] & 0xFFFFFF;
  }

private:
  int FWidth;
  void* FBits = nullptr;
  HBITMAP FBitmap;
  HDC FDC;
  HGDIOBJ FOld;
};

class VisualControls : public ::testing::Test {
protected:
  void SetUp() override
  {
    Form = new TForm(Application());
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 200, 100);
    Form->SetColor(clBlack);
  }
  void TearDown() override { Application()->Finalize(); }

  // Sends synchronously with x and y packed into lParam, so the handlers have finished, and
  // logged, by the time Send returns.
  LRESULT Send(UINT msg, WPARAM wParam, int x, int y)
  {
    return SendMessageA(Form->GetHandle(), msg, wParam, MAKELPARAM(x, y));
  }

  TForm* Form = nullptr;
};

TEST_F(VisualControls, TheTopmostGraphicChildTakesTheMouseAndKeepsItWhileAButtonIsHeld)
{
  auto* below = new TProbe(Form, Rect(0, 0, 100, 100), clRed);
  auto* above = new TProbe(Form, Rect(50, 0, 150, 100), clBlue);
  Form->Show();

  // Form point 60,10 lies inside both probes. The probe added later is on top and takes the press,
  // at its local 60 - 50 = 10.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, 60, 10);
  // The pointer leaves for the lower child's area with the button held: still the upper child's.
  Send(WM_MOUSEMOVE, MK_LBUTTON, 20, 10);
  Send(WM_LBUTTONUP, 0, 20, 10);
  // The move to form x 20 arrives at the captured upper probe as 20 - 50 = -30. The lower probe
  // gets nothing, even though the pointer is over it.
  EXPECT_THAT(above->Log,
              ElementsAre("down 0 10,10 shift 8", "move -30,10 shift 8", "up 0 -30,10"));
  EXPECT_TRUE(below->Log.empty());

  // Released where it was pressed: a click, in that child only.
  above->Log.clear();
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 60, 10);
  Send(WM_LBUTTONUP, MK_SHIFT, 60, 10);
  // Shift adds 1 to the button bit (8 + 1 = 9). The click is logged before MouseUp.
  EXPECT_THAT(above->Log, ElementsAre("down 0 10,10 shift 9", "click", "up 0 10,10"));

  // A hidden or disabled child lets the mouse through to the one below.
  above->SetVisible(false);
  Send(WM_RBUTTONDOWN, MK_RBUTTON, 60, 10);
  Send(WM_RBUTTONUP, 0, 60, 10);
  above->SetVisible(true);
  above->SetEnabled(false);
  Send(WM_MOUSEMOVE, 0, 70, 20);
  // With the upper probe hidden, the right-button press reaches the lower probe as button 1 with
  // shift 16. With the upper probe disabled, the move at 70,20 also falls through.
  EXPECT_THAT(below->Log, ElementsAre("down 1 60,10 shift 16", "up 1 60,10", "move 70,20 shift 0"));

}

// Red covers x 0 to 99, and blue, added later, covers 50 to 149 on top of it. The hidden lime
// probe over the bottom half must not appear. Pixels from x 150 on keep the form's black from
// SetUp.
TEST_F(VisualControls, ADoubleBufferedFormPaintsItsGraphicChildrenBottomToTop)
{
  new TProbe(Form, Rect(0, 0, 100, 100), clRed);
  auto* above = new TProbe(Form, Rect(50, 0, 150, 100), clBlue);
  auto* hidden = new TProbe(Form, Rect(0, 50, 200, 100), clLime);
  hidden->SetVisible(false);
  Form->SetDoubleBuffered(true);
  Form->Show();

  TPixels copy(200, 100);
  Form->PaintTo(copy.DC(), 0, 0);
  EXPECT_EQ(0xFF0000u, copy.At(10, 10));
  EXPECT_EQ(0x0000FFu, copy.At(60, 10));
  // Right and bottom edges are exclusive, so 149,99 is the last blue pixel and x 150 is already
  // the form.
  EXPECT_EQ(0x0000FFu, copy.At(149, 99));
  EXPECT_EQ(0x000000u, copy.At(150, 10));

  // The window itself shows the same, painted through its off-screen bitmap.
  RedrawWindow(Form->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  TPixels screen(200, 100);
  const HDC window = GetDC(Form->GetHandle());
  BitBlt(screen.DC(), 0, 0, 200, 100, window, 0, 0, SRCCOPY);
  ReleaseDC(Form->GetHandle(), window);
  // Points 160,60 and 10,60 lie in the hidden lime probe's area, so a match here also shows the
  // hidden probe was skipped on screen.
  for (auto [x, y] : {std::pair{10, 10}, {60, 10}, {160, 60}, {10, 60}})
    EXPECT_EQ(copy.At(x, y), screen.At(x, y)) << x << "," << y;

  // PaintTo at an offset moves everything, clipped to the form.
  TPixels shifted(200, 100);
  // With offset -50, form x 50 (the start of blue) lands at copy x 0, and form x 150 (black) lands
  // at copy x 100.
  Form->PaintTo(shifted.DC(), -50, 0);
  EXPECT_EQ(0x0000FFu, shifted.At(0, 10));
  EXPECT_EQ(0x000000u, shifted.At(100, 10));
  (void)above;
}

TEST_F(VisualControls, ColoursAndFontsFollowTheParentUntilSetOwnAndPaintAtOnce)
{
  auto* probe = new TProbe(Form, Rect(0, 0, 10, 10), clRed);
  probe->SetColor(clRed);
  // Turning on ParentColor replaces the probe's own red with the form's black. From then on the
  // probe follows each change to the form's colour.
  probe->SetParentColor(true);
  EXPECT_EQ(clBlack, probe->GetColor());
  Form->SetColor(clYellow);
  EXPECT_EQ(clYellow, probe->GetColor());
  // Setting a colour of its own switches ParentColor off, so the form's later change to white does
  // not reach the probe.
  probe->SetColor(clLime);
  EXPECT_FALSE(probe->GetParentColor());
  Form->SetColor(clWhite);
  EXPECT_EQ(clLime, probe->GetColor());

  Form->GetFont()->SetName("Arial");
  EXPECT_EQ("Arial", probe->GetFont()->GetName());
  // Setting any font property of its own, here the height, switches ParentFont off, in the same
  // way the colour does.
  probe->GetFont()->SetHeight(-20);
  EXPECT_FALSE(probe->GetParentFont());
  Form->GetFont()->SetHeight(-9);
  EXPECT_EQ(-20, probe->GetFont()->GetHeight());
}

TEST_F(VisualControls, KeyMessagesReachTheFormWithTheirModifiers)
{
  std::vector<std::string> keys;
  struct TRecorder : TObject {
    std::vector<std::string>* Keys;
    void KeyDown(TObject*, WORD& key, TShiftState shift)
    {
      Keys->push_back(Format("%d %d", int(key), int(shift.Bits())));
    }
  } recorder;
  recorder.Keys = &keys;
  // The recorder is a local object on the stack; it lives until the test ends, after every message
  // is sent.
  Form->OnKeyDown = Bind<&TRecorder::KeyDown>(&recorder);
  Form->Show();
  // Bit 29 of a key message's lParam is the Alt context flag. Setting it on WM_SYSKEYDOWN must
  // come out as shift bit 2, while the plain WM_KEYDOWN gives 0. The low bit 1 is the repeat
  // count.
  constexpr LPARAM AltContext = 0x20000000;
  SendMessageA(Form->GetHandle(), WM_KEYDOWN, VK_F4, 1);
  SendMessageA(Form->GetHandle(), WM_SYSKEYDOWN, VK_F4, AltContext | 1);
  EXPECT_THAT(keys, ElementsAre("115 0", "115 2"));
}

TEST_F(VisualControls, FormsTakeTheirClientSizeAndCentreOnTheScreenWhenFirstShown)
{
  // Centring uses the window's outer size. With bsNone that equals the client size, so the left
  // edge is (screen width - 746) / 2.
  Form->SetPosition(poScreenCenter);
  Form->SetClientWidth(746);
  Form->SetClientHeight(454);
  Form->Show();
  EXPECT_EQ(Rect(0, 0, 746, 454), Form->GetClientRect());
  EXPECT_EQ(746, Form->GetWidth());
  EXPECT_EQ((Screen()->GetWidth() - 746) / 2, Form->GetLeft());
  EXPECT_EQ((Screen()->GetHeight() - 454) / 2, Form->GetTop());
  // A borderless form is a popup with no caption. It is owned by the application's window, not by
  // the desktop.
  EXPECT_EQ(WS_POPUP, GetWindowLongA(Form->GetHandle(), GWL_STYLE) & (WS_POPUP | WS_CAPTION));
  EXPECT_EQ(Application()->GetHandle(), GetWindow(Form->GetHandle(), GW_OWNER));

  // A framed form keeps its client size; the window grows around it.
  Form->SetBorderStyle(bsSingle);
  EXPECT_EQ(Rect(0, 0, 746, 454), Form->GetClientRect());
  EXPECT_GT(Form->GetWidth(), 746);
}

TEST(VisualFormData, AFormIsCreatedFromItsResourceAndWrittenBackUnchanged)
{
  // Registers the form class before CreateForm reads the form data.
  RegisterClass(TVisualForm::StaticClass());
  TVisualForm* form = nullptr;
  Application()->CreateForm(form);
  ASSERT_NE(nullptr, form);
  // The first form created through CreateForm becomes the main form.
  EXPECT_EQ(form, Application()->GetMainForm());
  // OnCreate runs once everything is read.
  EXPECT_EQ(2, form->ChildrenAtCreate);
  EXPECT_EQ("Visual", form->GetText());
  EXPECT_EQ(Rect(0, 0, 200, 100), form->GetClientRect());
  EXPECT_EQ(clBtnFace, form->GetColor());
  EXPECT_EQ(DEFAULT_CHARSET, form->GetFont()->GetCharset());
  EXPECT_EQ(8, form->GetFont()->GetSize());
  ASSERT_EQ(2, form->ControlCount());
  EXPECT_EQ(form->Back, form->Controls(0));
  EXPECT_EQ(form->Front, form->Controls(1));
  EXPECT_EQ(crHandPoint, form->Back->GetCursor());
  EXPECT_EQ(2, form->Back->GetPicture()->GetWidth());
  // The timer is not a control, but it still keeps the design info read for it from the form data.
  EXPECT_EQ(18 | (12 << 16), form->Timer->GetDesignInfo());

  TMemoryStream written;
  WriteComponent(written, form);
  // Writing the loaded form back must give exactly the bytes of the resource it was read from,
  // down to every default and property order.
  EXPECT_EQ(FormResource("TVISUALFORM"), BytesOfStream(written));

  // The stretched picture fills the form; the image without one shows the form through it.
  TPixels pixels(200, 100);
  form->PaintTo(pixels.DC(), 0, 0);
  // The back image's picture is 2 pixels wide and stretched over the whole form, so its left pixel
  // covers x 10 and its right pixel covers x 190.
  EXPECT_EQ(0xFF0000u, pixels.At(10, 50));
  EXPECT_EQ(0x0000FFu, pixels.At(190, 50));

  // Events bound by form data fire: a press on the front image, a key, a timer tick.
  form->Show();
  // Form point 160,5 arrives at the front image as 10,5, so that image begins at form x 150.
  SendMessageA(form->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 5));
  SendMessageA(form->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(160, 5));
  SendMessageA(form->GetHandle(), WM_KEYDOWN, 'A', 1);
  form->Timer->SetEnabled(true);
  // Waits for at most 100 rounds of 5 ms for the three log entries, pumping messages so the timer
  // can fire.
  for (int i = 0; i < 100 && form->Log.size() < 3; ++i) {
    Sleep(5);
    Application()->ProcessMessages();
  }
  // A further pause and pump after the three entries would show a second tick if the handler had
  // not disabled the timer.
  Sleep(50);
  Application()->ProcessMessages();
  EXPECT_THAT(form->Log, ElementsAre("front 0 10,5", "key 65 shift 0", "tick"));
  Application()->Finalize();
  EXPECT_EQ(nullptr, Application()->GetMainForm());
}

TEST(VisualApplication, ClosingTheMainFormEndsTheMessageLoop)
{
  TVisualForm* form = nullptr;
  Application()->CreateForm(form);
  // The close is posted, not sent, so it waits in the queue until Run's loop picks it up.
  PostMessageA(form->GetHandle(), WM_CLOSE, 0, 0);
  Application()->Run();
  EXPECT_TRUE(Application()->GetTerminated());
  // Closing the main form ends Run, and the test expects the window to still be visible
  // afterwards.
  EXPECT_TRUE(IsWindowVisible(form->GetHandle()));
  Application()->Finalize();
}

TEST(VisualApplication, MinimisingHidesTheFormsOnceAndReportsIt)
{
  TVisualForm* form = nullptr;
  Application()->CreateForm(form);
  form->Show();
  int minimised = 0;
  struct TCounter : TObject {
    int* Count;
    void Minimized(TObject*) { ++*Count; }
  } counter;
  counter.Count = &minimised;
  Application()->OnMinimize = Bind<&TCounter::Minimized>(&counter);
  // A second Minimize while the application is already minimised must not raise OnMinimize again,
  // so the count stays at 1.
  Application()->Minimize();
  Application()->Minimize();
  EXPECT_EQ(1, minimised);
  EXPECT_TRUE(IsIconic(Application()->GetHandle()));
  Application()->Restore();
  EXPECT_FALSE(IsIconic(Application()->GetHandle()));
  // The handler points at a local counter, so it is cleared before the test leaves, so that later
  // tests do not reach the dead object.
  Application()->OnMinimize = {};
  Application()->Finalize();
}

TEST(VisualApplication, AnExceptionInAHandlerGoesToTheApplicationOnce)
{
  // The vector is static because the hook is a lambda without captures, which can reach only
  // static or global data.
  static std::vector<std::string> shown;
  shown.clear();
  Application()->ShowExceptionHook = [](const Exception& e) { shown.push_back(e.Message); };
  auto* form = new TForm(Application());
  struct TThrower : TObject {
    void Timer(TObject*) { throw EConvertError("bad tick"); }
    void Down(TObject*, TMouseButton, TShiftState, int, int)
    {
      throw std::runtime_error("bad press");
    }
  } thrower;
  auto* timer = new TTimer(form);
  timer->SetInterval(5);
  timer->SetOnTimer(Bind<&TThrower::Timer>(&thrower));
  form->OnMouseDown = Bind<&TThrower::Down>(&thrower);
  form->Show();
  // The press is sent synchronously, so its exception is handled first. The 5 ms timer's exception
  // arrives later, during the message pump.
  SendMessageA(form->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  // Both a std::runtime_error and a platform exception must reach the hook, one at a time, each
  // with its own message.
  for (int i = 0; i < 100 && shown.size() < 2; ++i) {
    Sleep(5);
    Application()->ProcessMessages();
  }
  // Stops the timer before checking, so no more throwing ticks pile up.
  timer->SetEnabled(false);
  // Checks there are at least two messages before shown[0] and shown[1] are read.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ("bad press", shown[0]);
  EXPECT_EQ("bad tick", shown[1]);
  Application()->ShowExceptionHook = nullptr;
  Application()->Finalize();
}

}  // namespace
