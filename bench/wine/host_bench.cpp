// The control host's cost of one 740 by 400 frame, under Wine: composing it from the background
// and the control's drawing and painting it on the window, whole and for a 100 by 100 dirty
// rectangle; with a control that draws nothing (the host's own cost) and with our Flash control
// drawing the game scene. The yardstick is a plain BitBlt of a frame of that size onto the same
// window, measured in the same run. Prints medians and ratios; never fails on them.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "flash_control/com/ClassFactory.h"
#include "flash_player/Qv_flashplayer.h"
#include "graphics/Qv_library.h"
#include "platform/Forms.h"
#include "tests/control_host/support/ScriptedControl.h"

namespace {

constexpr int Width = 740;
constexpr int Height = 400;
constexpr int Runs = 300;

// Median time of one call, in microseconds.
double Median(const std::function<void()>& work)
{
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  for (int i = 0; i < 10; ++i) work();  // warm up
  for (int i = 0; i < Runs; ++i) {
    QueryPerformanceCounter(&start);
    work();
    GdiFlush();
    QueryPerformanceCounter(&end);
    times.push_back(double(end.QuadPart - start.QuadPart) * 1e6 / double(frequency.QuadPart));
  }
  std::nth_element(times.begin(), times.begin() + Runs / 2, times.end());
  return times[Runs / 2];
}

// A host of the scripted control, which draws nothing: what is left is the host's own work.
class TNullHost : public TqvOleControl {
  QV_CLASS(TNullHost, TqvOleControl)
public:
  explicit TNullHost(TComponent* owner) : TqvOleControl(owner) { InitializeHost(); }

protected:
  void InitControlData() override { FClassData = &Data; }
  void TransparentChanged() override {}

private:
  static inline TControlData Data = {control_host_test::CLSID_ScriptedControl,
                                     control_host_test::DIID_ScriptedControlEvents,
                                     0, nullptr, 0, 401, 0, nullptr, 0, nullptr, 0, 0, nullptr};
};

struct TFigures {
  double Whole;
  double Dirty;
};

// Repaints through the windowless site as the control asks: whole, then a 100 by 100 rectangle.
TFigures MeasureHost(TqvOleControl* host)
{
  IOleInPlaceSiteWindowless* site = host;
  site->InvalidateRect(nullptr, FALSE);
  const RECT dirty{320, 150, 420, 250};
  TFigures figures{};
  figures.Whole = Median([&] { site->InvalidateRect(nullptr, FALSE); });
  figures.Dirty = Median([&] { site->InvalidateRect(&dirty, FALSE); });
  Application()->ProcessMessages();
  return figures;
}

}  // namespace

int main()
{
  QvLibraryInitialize();
  Application()->Initialize();
  {
    control_host_test::TScriptedControlFactory scripted;
    TComPtr<IUnknown> flashFactory;
    flash_control::CreateClassFactory(IID_IUnknown,
                                      reinterpret_cast<void**>(flashFactory.GetAddressOf()));
    DWORD flashCookie = 0;
    CoRegisterClassObject(Qv_flashplayer::CLASS_ShockwaveFlash, flashFactory.Get(),
                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &flashCookie);

    auto* form = new TForm(Application());
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 746, 454);
    form->Show();
    Application()->ProcessMessages();

    // The yardstick: the frame copied onto the window.
    TqvBitmap frame;
    frame.SetSize(Width, Height);
    frame.Clear(0xFF336699);
    const HDC window = GetDC(form->GetHandle());
    const double blit = Median([&] {
      BitBlt(window, 3, 51, Width, Height, frame.DC, 0, 0, SRCCOPY);
    });
    ReleaseDC(form->GetHandle(), window);

    auto* idle = new TNullHost(form);
    idle->SetParent(form);
    idle->CreateWnd();
    idle->SetTransparent(false);
    idle->SetBounds(3, 51, Width, Height);
    const TFigures host = MeasureHost(idle);
    delete idle;

    auto* player = new TqvFlashPlayer(form);
    player->SetParent(form);
    player->SetTransparent(false);
    player->SetBounds(3, 51, Width, Height);
    char module[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    player->LoadMovie(0, WideString(ExtractFilePath(std::string_view(module, length)) +
                                    "zarinelle.swf"));
    for (int i = 0; i < 500 && player->GetIntegerProp(-525) != 4; ++i) {
      Sleep(2);
      Application()->ProcessMessages();
    }
    player->Stop();
    const TFigures flash = MeasureHost(player);
    delete player;
    CoRevokeClassObject(flashCookie);

    std::printf("Control host, one %d by %d frame, median of %d (microseconds)\n", Width, Height,
                Runs);
    std::printf("  BitBlt of the frame (yardstick)       %9.1f\n", blit);
    std::printf("  host, control drawing nothing: whole  %9.1f  = %5.2f x BitBlt  (goal <= 3)\n",
                host.Whole, host.Whole / blit);
    std::printf("  host, control drawing nothing: 100x100%9.1f  = %5.3f x whole   (goal <= 0.1)\n",
                host.Dirty, host.Dirty / host.Whole);
    std::printf("  our Flash control, game scene: whole  %9.1f  = %5.2f x BitBlt\n", flash.Whole,
                flash.Whole / blit);
    std::printf("  our Flash control, game scene: 100x100%9.1f  = %5.3f x whole\n", flash.Dirty,
                flash.Dirty / flash.Whole);
  }
  Application()->Finalize();
  QvLibraryFinalize();
  return 0;
}
