// Windowless rendering: the frame composed over a solid or see-through background, whole and
// partial repaints, the message path to the control with its popup and cursor options, and frame
// capture with the drawing's true alpha.
#include "tests/control_host/host/HostFixture.h"

#include "platform/ExtCtrls.h"

namespace control_host_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ORed into read pixels so comparisons check colour alone, whatever alpha the composition left
// behind.
constexpr TqvColor Opaque = 0xFF000000;

// A graphic control of one colour, under the host.
class TPanel : public TGraphicControl {
  QV_CLASS(TPanel, TGraphicControl)
public:
  // SetBounds takes a width and height, so the rectangle is converted: Rect(0, 0, 30, 100) gives
  // width 30 and height 100.
  TPanel(TWinControl* parent, TRect bounds, TColor fill) : TGraphicControl(parent), FFill(fill)
  {
    SetBounds(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
    SetParent(parent);
  }

protected:
  void Paint() override
  {
    GetCanvas()->GetBrush()->SetColor(FFill);
    GetCanvas()->FillRect(GetClientRect());
  }

private:
  TColor FFill;
};

class DrawingTest : public HostTest {
protected:
  void SetUp() override
  {
    HostTest::SetUp();
    Form->SetColor(clBlack);
    Host = NewActiveHost();
    // A 40 by 30 host at (10, 10), so frame pixel (x, y) lies at (x + 10, y + 10) on the form.
    Host->SetBounds(10, 10, 40, 30);
    // The control fills its whole picture with Fill, and a 4 by 4 square at its origin with blue.
    Control().Script.Draw = [this](DWORD, LONG, HDC dc, const RECTL* bounds) {
      // Fill is read on every draw, so a test can change the control's picture between
      // invalidations.
      const HBRUSH fill = CreateSolidBrush(Fill);
      const RECT all{0, 0, 40, 30};
      ::FillRect(dc, &all, fill);
      DeleteObject(fill);
      const RECT square{0, 0, 4, 4};
      ::FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      // Keeps the bounds of the latest draw, so tests can tell a whole draw from a partial one.
      LastBounds = *bounds;
      return S_OK;
    };
  }

  TqvColor FramePixel(int x, int y) const { return Host->FrameBuffer()->GetPixel(x, y) | Opaque; }
  size_t Draws() const { return Control().Record.Draws.size(); }
  // Invalidates through the control's windowless site, as the control itself would, with erase
  // FALSE.
  HRESULT Invalidate(const RECT* rect)
  {
    return Control().WindowlessSite()->InvalidateRect(rect, FALSE);
  }

  TTestHost* Host = nullptr;
  COLORREF Fill = RGB(255, 0, 0);
  RECTL LastBounds{};
};

TEST_F(DrawingTest, AnOpaqueHostShowsTheDrawingOverItsColour)
{
  Host->SetColor(clLime);
  Host->SetTransparent(false);
  // Switching to false counts as a change, so a new host starts out transparent.
  EXPECT_EQ(1, Host->TransparentChanges);
  // The control draws only where it wants: here nowhere but its square.
  Control().Script.Draw = [](DWORD aspect, LONG index, HDC dc, const RECTL*) {
    const RECT square{0, 0, 4, 4};
    ::FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // An opaque host asks for DVASPECT_TRANSPARENT with index -1.
    EXPECT_EQ(DWORD(DVASPECT_TRANSPARENT), aspect);
    EXPECT_EQ(-1, index);
    return S_OK;
  };
  Invalidate(nullptr);
  // (1, 1) lies in the square, which the control painted white.
  EXPECT_EQ(0xFFFFFFFFu, FramePixel(1, 1));
  // Read without Opaque: the host's lime fills where the control drew nothing, with a full alpha
  // byte.
  EXPECT_EQ(0xFF00FF00u, Host->FrameBuffer()->GetPixel(20, 20));
  // Setting it to what it is already changes and paints nothing.
  const size_t draws = Draws();
  Host->SetTransparent(false);
  EXPECT_EQ(draws, Draws());
  EXPECT_EQ(1, Host->TransparentChanges);
}

TEST_F(DrawingTest, ASeeThroughHostShowsTheParentAndItsOtherControlsUnderTheDrawing)
{
  // The panel covers form columns 0 to 30 at full height and lies under the host's left part; the
  // form owns it.
  new TPanel(Form, Rect(0, 0, 30, 100), clBlue);
  Control().Script.Draw = [](DWORD, LONG, HDC dc, const RECTL*) {
    const RECT square{0, 0, 4, 4};
    ::FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return S_OK;
  };
  // The background is taken when the host is sized or its transparency switched.
  Host->SetBounds(10, 10, 40, 30);
  // Composed over the background retaken by the SetBounds call just above.
  Invalidate(nullptr);
  EXPECT_EQ(0xFFFFFFFFu, FramePixel(1, 1));
  EXPECT_EQ(0xFF0000FFu, FramePixel(10, 10));  // the panel, x 20 on the form
  EXPECT_EQ(0xFF000000u, FramePixel(25, 10));  // the form, x 35
}

TEST_F(DrawingTest, TheFirstInvalidationAfterAResizeIsWholeAndLaterOnesComposeTheirRectangle)
{
  // Covers x 2 to 7 and y 3 to 8; the right and bottom edges are exclusive.
  const RECT small{2, 3, 8, 9};
  Invalidate(&small);
  // Although only a small part is invalid, the first draw after a resize covers everything: it
  // goes straight into the frame buffer's DC with the full width of 40.
  EXPECT_EQ(1u, Draws());
  EXPECT_EQ(Host->FrameBuffer()->DC, Control().Record.Draws[0].Dc);
  EXPECT_EQ(40, LastBounds.right);
  // (30, 20) lies outside the small rectangle yet is red, because the whole picture was drawn.
  EXPECT_EQ(0xFFFF0000u, FramePixel(30, 20));

  // The control's picture changes everywhere; only the invalid part is composed again.
  Fill = RGB(0, 255, 0);
  Invalidate(&small);
  ASSERT_EQ(2u, Draws());
  // Later draws go to another DC, and only the invalid part is copied into the frame.
  EXPECT_NE(Host->FrameBuffer()->DC, Control().Record.Draws[1].Dc);
  // The control's bounds end at 8 and 9, the far edges of the invalid rectangle.
  EXPECT_EQ(8, LastBounds.right);
  EXPECT_EQ(9, LastBounds.bottom);
  EXPECT_EQ(0xFF00FF00u, FramePixel(5, 5));
  EXPECT_EQ(0xFF00FF00u, FramePixel(7, 8));
  // (8, 8) lies just past the exclusive right edge, so it keeps the red of the first frame.
  EXPECT_EQ(0xFFFF0000u, FramePixel(8, 8));
  EXPECT_EQ(0xFFFF0000u, FramePixel(30, 20));

  // No rectangle means everything.
  Invalidate(nullptr);
  EXPECT_EQ(0xFF00FF00u, FramePixel(30, 20));
}

TEST_F(DrawingTest, AZeroSizeHostPaintsNothing)
{
  // Zero width and height.
  Host->SetBounds(10, 10, 0, 0);
  const size_t draws = Draws();
  const RECT rect{0, 0, 5, 5};
  // The site still answers S_OK, but nothing is drawn.
  EXPECT_EQ(S_OK, Invalidate(&rect));
  EXPECT_EQ(S_OK, Invalidate(&rect));
  EXPECT_EQ(draws, Draws());
}

TEST_F(DrawingTest, PaintMessagesAndComponentMessagesNeverReachTheControl)
{
  // Double buffering, a forced redraw and a WM_PAINT through Perform, then a colour change that
  // sends component messages. The only message the control may have seen is WM_SETFOCUS.
  Form->SetDoubleBuffered(true);
  Form->Show();
  RedrawWindow(Form->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Host->Perform(WM_PAINT, 0, 0);
  Form->SetColor(clGray);
  for (const TWindowMessage& message : Control().Record.Messages)
    EXPECT_TRUE(message.Message == WM_SETFOCUS) << std::hex << message.Message;
}

TEST_F(DrawingTest, MouseMessagesGoToTheControlAndThenToTheHostsOwnEvents)
{
  std::vector<std::string> events;
  struct TLog : TObject {
    std::vector<std::string>* Events;
    void Down(TObject*, TMouseButton button, TShiftState, int x, int y)
    {
      Events->push_back(Format("down %d %d,%d", int(button), x, y));
    }
  } log;
  log.Events = &events;
  Host->OnMouseDown = Bind<&TLog::Down>(&log);
  // The control claims every message as handled, yet the host still fires its own event.
  Control().Script.WindowMessage = [](UINT, WPARAM, LPARAM, LRESULT*) { return S_OK; };
  // Cleared so only the messages sent below are recorded.
  Control().Record.Messages.clear();
  // Form point (15, 12) minus the host origin (10, 10) gives (5, 2) in host coordinates.
  SendMessageA(Form->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 12));
  SendMessageA(Form->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(15, 12));
  std::vector<UINT> messages;
  for (const TWindowMessage& message : Control().Record.Messages)
    messages.push_back(message.Message);
  // After a mouse message it took, the control chooses its cursor.
  EXPECT_THAT(messages, ElementsAre(WM_LBUTTONDOWN, WM_SETCURSOR, WM_LBUTTONUP, WM_SETCURSOR));
  EXPECT_EQ(MAKELPARAM(5, 2), Control().Record.Messages[0].LParam);
  // The cursor question carries a hit-test code in its low word and a mouse message in its high
  // word, as WM_SETCURSOR does.
  EXPECT_EQ(0x02000001, Control().Record.Messages[1].LParam);
  // Only the press is logged, as button 0, with host-relative coordinates.
  EXPECT_THAT(events, ElementsAre("down 0 5,2"));
}

TEST_F(DrawingTest, WithPopupsDisabledARightPressReachesOnlyTheHost)
{
  std::vector<std::string> events;
  struct TLog : TObject {
    std::vector<std::string>* Events;
    void Down(TObject*, TMouseButton button, TShiftState, int, int)
    {
      Events->push_back(Format("down %d", int(button)));
    }
  } log;
  log.Events = &events;
  Host->OnMouseDown = Bind<&TLog::Down>(&log);
  Host->SetDisableFlashPopup(true);
  Control().Record.Messages.clear();
  SendMessageA(Form->GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(15, 12));
  // The right press arrives as button 1 in the host's own event.
  EXPECT_THAT(events, ElementsAre("down 1"));
  // No popup is left queued for the control.
  EXPECT_FALSE(Host->PopupPending());
  for (const TWindowMessage& message : Control().Record.Messages)
    EXPECT_NE(UINT(WM_RBUTTONDOWN), message.Message);
}

TEST_F(DrawingTest, WithTheControlsCursorDisabledTheHostsCursorWins)
{
  Form->Show();
  // The host's own cursor is the hand.
  Host->SetCursor(crHandPoint);
  Host->SetDisableFlashCursor(true);
  Control().Script.WindowMessage = [](UINT message, WPARAM, LPARAM, LRESULT*) {
    // The control sets the cross on every WM_SETCURSOR it gets.
    if (message == WM_SETCURSOR) ::SetCursor(LoadCursorA(nullptr, IDC_CROSS));
    return S_OK;
  };
  Control().Record.Messages.clear();
  SendMessageA(Form->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(15, 12));
  // With the flag set, the host's hand cursor is current after the move, and exactly one message
  // reached the control.
  EXPECT_EQ(Screen()->GetCursors(crHandPoint), GetCursor());
  ASSERT_EQ(1u, Control().Record.Messages.size());

  // With the flag cleared, the control's cross stays.
  Host->SetDisableFlashCursor(false);
  SendMessageA(Form->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(16, 12));
  EXPECT_EQ(LoadCursorA(nullptr, IDC_CROSS), GetCursor());
}

TEST_F(DrawingTest, AControlThatAsksForDefaultHandlingGetsThePlatformsNotItself)
{
  int downs = 0;
  struct TCount : TObject {
    int* Downs;
    void Down(TObject*, TMouseButton, TShiftState, int, int) { ++*Downs; }
  } count;
  count.Downs = &downs;
  Host->OnMouseDown = Bind<&TCount::Down>(&count);
  Control().Script.WindowMessage = [this](UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT* result) {
    // S_FALSE for everything but the press leaves those messages to the host.
    if (message != WM_LBUTTONDOWN) return S_FALSE;
    // The press goes back through the site's default handling, which runs the host's handling and
    // fires OnMouseDown a first time.
    return Control().WindowlessSite()->OnDefWindowMessage(message, wParam, lParam, result);
  };
  Control().Record.Messages.clear();
  SendMessageA(Form->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 12));
  EXPECT_EQ(1u, Control().Record.Messages.size() - 1);  // the press, then the cursor question
  // Once through the default handling, once through the host's own path.
  EXPECT_EQ(2, downs);
}

TEST_F(DrawingTest, CaptureIsOnlyReportedAndTheContextIsTheHostsCanvas)
{
  IOleInPlaceSiteWindowless* site = Control().WindowlessSite();
  // S_FALSE means no capture is held.
  EXPECT_EQ(S_FALSE, site->GetCapture());
  EXPECT_EQ(S_OK, site->SetCapture(TRUE));
  EXPECT_EQ(S_OK, site->GetCapture());
  // Capture is only recorded; no window actually takes the mouse.
  EXPECT_EQ(nullptr, ::GetCapture());
  site->SetCapture(FALSE);
  EXPECT_EQ(S_FALSE, site->GetCapture());

  HDC dc = nullptr;
  EXPECT_EQ(S_OK, site->GetDC(nullptr, 0, &dc));
  // The DC handed out is the host canvas's handle, so the control draws where the host paints.
  EXPECT_EQ(Host->GetCanvas()->GetHandle(), dc);
  EXPECT_EQ(S_OK, site->ReleaseDC(dc));
  RECT rect{5, 5, 6, 6};
  // AdjustRect widens {5, 5, 6, 6} to the whole client area {0, 0, 40, 30}.
  site->AdjustRect(&rect);
  const RECT client{0, 0, 40, 30};
  EXPECT_TRUE(EqualRect(&client, &rect));
}

TEST_F(HostTest, FrameCaptureNeedsAViewAndReturnsTheDrawingsTrueAlpha)
{
  // A host that is not active has no view, so no frame is captured.
  TTestHost* idle = NewHost();
  EXPECT_EQ(nullptr, idle->GrabCurrentFrame());

  TTestHost* host = NewActiveHost();
  host->SetBounds(0, 0, 8, 8);
  // Red at half opacity over whatever lies below, and nothing at all at the right half.
  Control().Script.Draw = [](DWORD aspect, LONG, HDC dc, const RECTL*) {
    // Capture asks for DVASPECT_CONTENT, not the transparent aspect.
    EXPECT_EQ(DWORD(DVASPECT_CONTENT), aspect);
    BITMAPINFO info{};
    // A height of -1 makes a top-down 1 by 1 DIB with 32 bits per pixel.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP pixel = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *static_cast<uint32_t*>(bits) = 0x80800000;  // premultiplied red at alpha 128
    const HDC source = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(source, pixel);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Stretches the one pixel over columns 0 to 3 of all 8 rows, using its own alpha
    // (AC_SRC_ALPHA). Columns 4 to 7 stay untouched.
    GdiAlphaBlend(dc, 0, 0, 4, 8, source, 0, 0, 1, 1, blend);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(pixel);
    return S_OK;
  };
  // The caller owns the returned bitmap and deletes it below.
  TBitmap* frame = host->GrabCurrentFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(8, frame->GetWidth());
  // Row 3, column 1 lies in the drawn half; column 6 lies in the empty half.
  const uint32_t drawn = static_cast<const uint32_t*>(frame->GetScanLine(3))[1];
  const uint32_t empty = static_cast<const uint32_t*>(frame->GetScanLine(3))[6];
  // Alpha stays at 128, and red comes back un-premultiplied: 0x80 at alpha 128 gives about 255.
  // The tolerances absorb rounding.
  EXPECT_NEAR(128, int(drawn >> 24), 1);
  EXPECT_NEAR(255, int((drawn >> 16) & 0xFF), 2);
  EXPECT_EQ(0u, drawn & 0xFFFF);
  // The empty half keeps alpha 0 instead of taking a background.
  EXPECT_EQ(0u, empty >> 24);
  delete frame;
  // The last composed frame is the host's own.
  EXPECT_EQ(8, host->GrabCurrentFrame2()->Width);
}

}  // namespace
}  // namespace control_host_test
