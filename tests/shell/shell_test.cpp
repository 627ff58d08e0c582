// The shell driven as a user drives it: its window from the form data, the title bar's commands
// (through the handler and by clicking the movie's buttons), dragging, Alt+F4, the movies on the
// screen, an exception at start-up, and the program's exit code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flash_control/com/ClassFactory.h"
#include "flash_control/com/Module.h"
#include "platform/ComObj.h"
#include "shell/Program.h"
#include "shell/Unit1.h"
#include "tests/common/Messages.h"
#include "tests/common/ObjectCounts.h"
#include "tests/control_host/support/ScriptedControl.h"

namespace {

using ::testing::ElementsAre;

class TMinimizeCount : public TObject {
public:
  int Count = 0;
  void Minimized(TObject*) { ++Count; }
};

// The main window made as the program makes it, with our Flash control registered in-process.
class ShellTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    TComPtr<IUnknown> factory;
    ASSERT_EQ(S_OK, flash_control::CreateClassFactory(
                      IID_IUnknown, reinterpret_cast<void**>(factory.GetAddressOf())));
    ASSERT_EQ(S_OK, CoRegisterClassObject(Qv_flashplayer::CLASS_ShockwaveFlash, factory.Get(),
                                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &FCookie));
    Application()->SetTitle("Zarinelle");
    Application()->CreateForm(MainForm);
    Application()->OnMinimize = Bind<&TMinimizeCount::Minimized>(&Minimized);
    MainForm->Show();
    Window = MainForm->GetHandle();
    ASSERT_TRUE(PumpUntil([] {
      return MainForm->Flash->GetIntegerProp(-525) == 4 &&
             MainForm->FlashSystemMenu->GetIntegerProp(-525) == 4;
    })) << "the movies did not load";
  }

  void TearDown() override
  {
    Application()->OnMinimize = {};
    Application()->Finalize();
    CoRevokeClassObject(FCookie);
    Application()->ProcessMessages();
    EXPECT_FALSE(flash_control::ModuleInUse());
    OleUninitialize();
  }

  void Command(const wchar_t* command, const wchar_t* args = L"")
  {
    MainForm->FlashSystemMenu->GetOnFSCommand()(MainForm->FlashSystemMenu, WideString(command),
                                                WideString(args));
  }
  // Whether the message loop was told to end: it sees the quit message when it next looks.
  bool LoopEnded()
  {
    Application()->ProcessMessages();
    return Application()->GetTerminated();
  }
  void Mouse(UINT message, WPARAM keys, int x, int y)
  {
    SendMessageA(Window, message, keys, MAKELPARAM(x, y));
  }
  // The window's pixel, 0x00RRGGBB.
  uint32_t ScreenPixel(int x, int y)
  {
    const HDC dc = GetDC(Window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(Window, dc);
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  }

  HWND Window = nullptr;
  TMinimizeCount Minimized;

private:
  DWORD FCookie = 0;
};

TEST_F(ShellTest, TheWindowComesUpFromItsFormData)
{
  EXPECT_EQ(Rect(0, 0, 746, 454), MainForm->GetClientRect());
  RECT window;
  GetWindowRect(Window, &window);
  EXPECT_EQ(746, window.right - window.left);
  EXPECT_EQ((Screen()->GetWidth() - 746) / 2, window.left);
  EXPECT_EQ((Screen()->GetHeight() - 454) / 2, window.top);
  EXPECT_EQ(0, GetWindowLongA(Window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
  char text[64];
  GetWindowTextA(Window, text, sizeof text);
  EXPECT_STREQ("Zarinelle", text);
  GetWindowTextA(Application()->GetHandle(), text, sizeof text);
  EXPECT_STREQ("Zarinelle", text);
  EXPECT_TRUE(MainForm->GetDoubleBuffered());
  EXPECT_TRUE(MainForm->GetKeyPreview());

  std::vector<std::string> children;
  for (int i = 0; i < MainForm->ControlCount(); ++i) {
    const TControl* child = MainForm->Controls(i);
    const TRect b = child->GetBoundsRect();
    children.push_back(Format("%s %d,%d,%d,%d", child->GetName(), b.Left, b.Top,
                              b.Right - b.Left, b.Bottom - b.Top));
  }
  EXPECT_THAT(children, ElementsAre("Image2 0,450,746,4", "Flash 3,51,740,400",
                                    "FlashSystemMenu 0,0,746,50", "Image1 743,50,4,405",
                                    "Image3 0,50,4,404", "WinMove 0,0,640,50"));
  EXPECT_EQ(100u, MainForm->Timer->GetInterval());
  EXPECT_FALSE(MainForm->Timer->GetEnabled());
  EXPECT_TRUE(MainForm->Flash->GetIsFlashAvailable());
  EXPECT_FALSE(MainForm->Flash->GetTransparent());
  EXPECT_TRUE(MainForm->FlashSystemMenu->GetDisableFlashPopup());
  EXPECT_EQ(10, MainForm->Image2->GetPicture()->GetWidth());
}

TEST_F(ShellTest, OnlyTheExactCommandCloseEndsTheProgram)
{
  Command(L"close");
  Command(L"Close ");
  Command(L"Closer");
  EXPECT_FALSE(LoopEnded());
  Command(L"Close", L"anything");
  EXPECT_TRUE(LoopEnded());
}

TEST_F(ShellTest, MinTwiceWithinATickMinimisesOnceAndStopsTheTimer)
{
  Command(L"Min");
  Command(L"Min");
  EXPECT_EQ(0, Minimized.Count);
  EXPECT_TRUE(PumpUntil([&] { return Minimized.Count > 0; }, 2000));
  Pump(300);
  EXPECT_EQ(1, Minimized.Count);
  EXPECT_FALSE(MainForm->Timer->GetEnabled());
  EXPECT_TRUE(IsIconic(Application()->GetHandle()));
  Application()->Restore();
}

TEST_F(ShellTest, TheTitleBarsButtonsCloseAndMinimiseWhenClicked)
{
  // Min lies at x 648 to 694, Close at 698 to 744, both y 10 to 40.
  Mouse(WM_MOUSEMOVE, 0, 671, 25);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 671, 25);
  Mouse(WM_LBUTTONUP, 0, 671, 25);
  EXPECT_TRUE(PumpUntil([&] { return Minimized.Count > 0; }, 2000));
  Pump(200);
  EXPECT_EQ(1, Minimized.Count);
  Application()->Restore();
  EXPECT_FALSE(LoopEnded());

  Mouse(WM_MOUSEMOVE, 0, 721, 25);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 721, 25);
  Mouse(WM_LBUTTONUP, 0, 721, 25);
  EXPECT_TRUE(PumpUntil([&] { return LoopEnded(); }, 2000));
}

TEST_F(ShellTest, DraggingTheTitleBarMovesTheWindowByThePointersOffset)
{
  int movieDowns = 0;
  struct TCount : TObject {
    int* Downs;
    void Down(TObject*, TMouseButton, TShiftState, int, int) { ++*Downs; }
  } count;
  count.Downs = &movieDowns;
  MainForm->FlashSystemMenu->OnMouseDown = Bind<&TCount::Down>(&count);

  const int left = MainForm->GetLeft(), top = MainForm->GetTop();
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 100, 20);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, 130, 35);
  EXPECT_EQ(left + 30, MainForm->GetLeft());
  EXPECT_EQ(top + 15, MainForm->GetTop());
  Mouse(WM_LBUTTONUP, 0, 100, 20);
  // Moving without the left button moves nothing; a right press keeps the left press's point.
  Mouse(WM_MOUSEMOVE, 0, 200, 40);
  Mouse(WM_RBUTTONDOWN, MK_RBUTTON, 10, 10);
  Mouse(WM_RBUTTONUP, 0, 10, 10);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, 110, 25);
  EXPECT_EQ(left + 40, MainForm->GetLeft());
  EXPECT_EQ(top + 20, MainForm->GetTop());
  // Left of x 640 the title bar's movie never sees the mouse.
  EXPECT_EQ(0, movieDowns);
}

TEST_F(ShellTest, AltF4ClosesAndF4AloneDoesNot)
{
  constexpr LPARAM AltContext = 0x20000000;
  SendMessageA(Window, WM_KEYDOWN, VK_F4, 1);
  SendMessageA(Window, WM_SYSKEYDOWN, 'X', AltContext | 1);
  EXPECT_FALSE(LoopEnded());
  SendMessageA(Window, WM_SYSKEYDOWN, VK_F4, AltContext | 1);
  EXPECT_TRUE(LoopEnded());
}

TEST_F(ShellTest, BothMoviesShowInTheWindowAndTheGameAnimates)
{
  RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump(100);
  // What the window shows is what each player composed, at the player's place.
  auto framePixel = [](TqvFlashPlayer* player, int x, int y) {
    return player->GrabCurrentFrame2()->GetPixel(x - player->GetLeft(), y - player->GetTop()) &
           0xFFFFFF;
  };
  for (auto [x, y] : {std::pair{20, 25}, {721, 25}, {300, 5}})
    EXPECT_EQ(framePixel(MainForm->FlashSystemMenu, x, y), ScreenPixel(x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair{100, 100}, {400, 300}, {700, 440}})
    EXPECT_EQ(framePixel(MainForm->Flash, x, y), ScreenPixel(x, y)) << x << "," << y;
  // The border strips: the bottom one below the game (which covers its first row), the right
  // one's light inner column.
  EXPECT_EQ(0xC76D6Du, ScreenPixel(300, 452));
  EXPECT_EQ(0xFBA19Eu, ScreenPixel(743, 200));

  auto gameArea = [&] {
    std::vector<uint32_t> pixels;
    for (int y = 60; y < 440; y += 19)
      for (int x = 10; x < 740; x += 23) pixels.push_back(ScreenPixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> before = gameArea();
  Pump(500);
  EXPECT_NE(before, gameArea());
}

TEST_F(ShellTest, RepaintingAThousandFramesLeavesTheObjectCountsLevel)
{
  IOleInPlaceSiteWindowless* site = MainForm->Flash;
  const RECT part{100, 100, 200, 200};
  // The system keeps a few device contexts of its own for windows; let it settle first.
  for (int frame = 0; frame < 50; ++frame) site->InvalidateRect(frame % 2 ? &part : nullptr, FALSE);
  Application()->ProcessMessages();
  const int gdi = LiveGdiObjects();
  const int windows = LiveWindows();
  for (int frame = 0; frame < 1000; ++frame) {
    site->InvalidateRect(frame % 2 ? &part : nullptr, FALSE);
    if (frame % 50 == 0) Application()->ProcessMessages();
  }
  Application()->ProcessMessages();
  // The animation goes on meanwhile: the device contexts of its own repaints come and go, a few at
  // a time. A leak would grow with the frames.
  EXPECT_NEAR(gdi, LiveGdiObjects(), 4);
  EXPECT_EQ(windows, LiveWindows());
}

// Start-up that fails: a control that cannot report its status makes the form's reading fail.
TEST(ShellStartup, AnExceptionAtStartUpIsShownAndTheProgramEndsNormally)
{
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  {
    control_host_test::TScriptedControlFactory factory;
    factory.NextScript.MiscStatusResult = E_ACCESSDENIED;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, CoRegisterClassObject(Qv_flashplayer::CLASS_ShockwaveFlash,
                                          static_cast<IClassFactory*>(&factory),
                                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    static std::vector<std::string> shown;
    shown.clear();
    Application()->ShowExceptionHook = [](const Exception& error) {
      shown.push_back(error.Message);
    };
    RunProgram();
    Application()->ShowExceptionHook = nullptr;
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(std::string::npos, shown[0].find("Error reading Flash"));
    EXPECT_EQ(nullptr, MainForm);
    Application()->Finalize();
    CoRevokeClassObject(cookie);
  }
  OleUninitialize();
}

TEST(ShellProcess, TheProgramReturnsZeroWhenItsWindowCloses)
{
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  char command[] = "Zarinelle.exe";
  ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  HWND window = nullptr;
  for (int i = 0; i < 200 && !window; ++i) {
    Sleep(50);
    window = FindWindowA("TMainForm", "Zarinelle");
  }
  ASSERT_NE(nullptr, window) << "the program showed no window";
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 10000));
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(0u, code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
