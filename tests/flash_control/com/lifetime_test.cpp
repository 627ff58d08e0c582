// The control's lifetime and re-entrancy: callers that let go of it during its call-outs, call-outs
// that touch it while it is destroyed, server locks, handlers that run a modal loop or close the
// control, the context menu's modal loop, and what Close stops.
#include <algorithm>

#include "flash_control/com/ClassFactory.h"
#include "flash_control/com/ContextMenu.h"
#include "tests/flash_control/com/ControlFixture.h"
#include "tests/flash_control/com/TestMovies.h"

namespace flash_control_test {

namespace {

class LifetimeTest : public ControlTest {
protected:
  void SetUp() override
  {
    ControlTest::SetUp();
    CreateControl();
  }

  void TearDown() override
  {
    Windowless.Reset();
    flash_control::SetMenuRunner(nullptr);
    ControlTest::TearDown();
  }

  // Drops every reference the test holds on the control.
  void LetGo()
  {
    Windowless.Reset();
    Site.View.Reset();
    Object.Reset();
    Flash.Reset();
  }

  // The control holds the property sink for as long as it lives.
  bool ControlLives() const { return Properties.Refs() > 0; }

  LONG Frame()
  {
    LONG frame = -1;
    EXPECT_EQ(S_OK, Flash->CurrentFrame(&frame));
    return frame;
  }

  void PutMovie(const std::wstring& path)
  {
    BSTR url = SysAllocString(path.c_str());
    EXPECT_EQ(S_OK, Flash->put_Movie(url));
    SysFreeString(url);
  }

  ComPtr<IOleInPlaceObjectWindowless> Windowless;
};

// An event sink that, when its last reference goes, touches the control it was connected to.
class TTouchingSink final : public IDispatch {
public:
  IUnknown* Control = nullptr;
  int Touches = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
  {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID__IShockwaveFlashEvents) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override
  {
    if (--FRefs == 0 && Control) {
      ++Touches;
      Control->AddRef();
      Control->Release();
    }
    return FRefs;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
  {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
  {
    return S_OK;
  }

private:
  LONG FRefs = 0;
};

std::vector<std::wstring> Ticks(const std::vector<TEvent>& events)
{
  std::vector<std::wstring> ticks;
  for (const TEvent& event : events)
    if (event.Id == 150) ticks.push_back(event.Arguments.at(1));
  return ticks;
}

}  // namespace

TEST_F(LifetimeTest, ACallerThatLetsGoDuringACallOutKeepsTheControlUntilTheCallReturns)
{
  const TTempFile movie(L"lifetime_buttons.swf", ButtonsMovie());
  Site.Position = {0, 0, 200, 50};
  ActivateWindowless();
  LoadMovie(movie.Path());
  ASSERT_EQ(S_OK, Flash.As(&Windowless));

  const struct {
    const char* name;
    std::function<void()> call;
  } calls[] = {
    {"a property that repaints", [this] { Flash->put_BackgroundColor(0x123456); }},
    {"a zoom", [this] { Flash->Zoom(50); }},
    {"a click that fires an event",
     [this] {
       LRESULT result = 0;
       const ComPtr<IOleInPlaceObjectWindowless> windowless = Windowless;
       windowless->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(170, 25), &result);
       windowless->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(170, 25), &result);
       windowless->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(170, 25), &result);
     }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    bool alive = false;
    bool letGo = false;
    auto letGoOnce = [&] {
      if (letGo) return;
      letGo = true;
      LetGo();
      alive = ControlLives();
    };
    Site.OnInvalidate = [&](const RECT*) { letGoOnce(); };
    Events.OnEvent = [&](const TEvent& event) {
      if (event.Id == 150) letGoOnce();
    };
    c.call();
    ASSERT_TRUE(letGo);
    EXPECT_TRUE(alive) << "deleted during its own call";
    EXPECT_FALSE(ControlLives()) << "kept after the call";
    Site.OnInvalidate = nullptr;
    Events.OnEvent = nullptr;
    if (&c != &calls[std::size(calls) - 1]) {
      // A fresh control for the next call.
      CreateControl();
      ActivateWindowless();
      LoadMovie(movie.Path());
      ASSERT_EQ(S_OK, Flash.As(&Windowless));
    }
  }
}

TEST_F(LifetimeTest, ASinkThatTouchesTheControlWhileItIsDestroyedDeletesNothingTwice)
{
  TTouchingSink sink;
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(S_OK, Flash.As(&container));
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(S_OK, container->FindConnectionPoint(DIID__IShockwaveFlashEvents, &point));
  DWORD cookie = 0;
  ASSERT_EQ(S_OK, point->Advise(&sink, &cookie));
  sink.Control = Flash.Get();
  point.Reset();
  container.Reset();
  // The last reference goes without Unadvise: the dying control releases the sink, which adds a
  // reference to it and releases it again. The fixture sees the control gone exactly once.
  LetGo();
  EXPECT_EQ(1, sink.Touches);
}

TEST_F(LifetimeTest, AServerUnlockWithoutALockChangesNothing)
{
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(S_OK, flash_control::CreateClassFactory(IID_PPV_ARGS(&factory)));
  EXPECT_EQ(E_UNEXPECTED, factory->LockServer(FALSE));
  EXPECT_EQ(S_OK, factory->LockServer(TRUE));
  EXPECT_EQ(S_OK, factory->LockServer(FALSE));
  EXPECT_EQ(E_UNEXPECTED, factory->LockServer(FALSE));
  // The fixture checks that the module's count ends at zero.
}

TEST_F(LifetimeTest, AHandlerThatRunsAModalLoopHoldsTheTimerAndLoads)
{
  const TTempFile ticking(L"lifetime_ticking.swf", TickingMovie());
  const TTempFile shapes(L"lifetime_shapes.swf", ShapesMovie());
  LoadMovie(ticking.Path());
  // The first tick's handler asks for another movie and then runs a modal loop, as a message box
  // does: no tick and no load may come inside it.
  int depth = 0, deepest = 0;
  bool first = true;
  LONG frameBefore = -1, frameAfter = -1;
  std::vector<TEvent> inside;
  Events.Take();
  Events.OnEvent = [&](const TEvent& event) {
    if (event.Id != 150) return;
    ++depth;
    deepest = std::max(deepest, depth);
    if (first) {
      first = false;
      const size_t before = Events.Events.size();
      frameBefore = Frame();
      PutMovie(shapes.Path());
      Pump(300);
      frameAfter = Frame();
      inside.assign(Events.Events.begin() + before, Events.Events.end());
    }
    --depth;
  };
  ASSERT_TRUE(PumpUntil([&] { return !first; }));
  EXPECT_EQ(1, deepest) << "ticks nested inside a handler";
  EXPECT_EQ(frameBefore, frameAfter) << "frames went on inside a handler";
  EXPECT_EQ(std::vector<TEvent>{TEvent({-609, {L"0"}})}, inside) << "only the load's request itself";
  // After the handler the held load runs.
  ASSERT_TRUE(PumpUntil([&] { return ReadyState() == 4; }));
  LONG frames = 0;
  EXPECT_EQ(S_OK, Flash->get_TotalFrames(&frames));
  EXPECT_EQ(1, frames);
}

TEST_F(LifetimeTest, TheContextMenuHoldsTheControlAndActsOnWhatItIsAfter)
{
  const TTempFile ticking(L"lifetime_menu.swf", TickingMovie());
  Site.Position = {0, 0, 100, 100};
  ActivateWindowless();
  LoadMovie(ticking.Path());
  ASSERT_EQ(S_OK, Flash.As(&Windowless));
  HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Site.Window = owner;
  auto rightClick = [&] {
    LRESULT result = 0;
    EXPECT_EQ(S_OK, Windowless->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50), &result));
  };

  // While the menu's loop runs, the movie neither moves nor speaks.
  LONG frameBefore = -1, frameAfter = -1;
  flash_control::SetMenuRunner([&](HMENU, HWND, POINT) {
    Events.Take();
    frameBefore = Frame();
    Pump(300);
    frameAfter = Frame();
    EXPECT_EQ(std::vector<std::wstring>{}, Ticks(Events.Events));
    return UINT(flash_control::TMenuCommand::None);
  });
  rightClick();
  EXPECT_EQ(frameBefore, frameAfter);
  ASSERT_TRUE(PumpUntil([&] { return !Ticks(Events.Events).empty(); })) << "the movie plays on after the menu";

  // A host that closes the control while the menu is open: the chosen command is not run.
  flash_control::SetMenuRunner([&](HMENU, HWND, POINT) {
    EXPECT_EQ(S_OK, Object->Close(OLECLOSE_NOSAVE));
    return UINT(flash_control::TMenuCommand::Play);
  });
  ASSERT_EQ(S_OK, Flash->Stop());
  rightClick();
  VARIANT_BOOL playing = VARIANT_TRUE;
  EXPECT_EQ(S_OK, Flash->IsPlaying(&playing));
  EXPECT_EQ(VARIANT_FALSE, playing);
  DestroyWindow(owner);
}

TEST_F(LifetimeTest, CloseStopsEventsTimerAndLoads)
{
  const TTempFile ticking(L"lifetime_close.swf", TickingMovie());
  // Asked for, then closed before the load ran: it never completes and nothing is said. Asked for
  // while closed, it waits.
  PutMovie(ticking.Path());
  ASSERT_EQ(S_OK, Object->Close(OLECLOSE_NOSAVE));
  Events.Take();
  Pump(100);
  PutMovie(ticking.Path());
  Pump(100);
  EXPECT_EQ(std::vector<TEvent>{}, Events.Events);
  LONG frames = -1;
  EXPECT_EQ(S_OK, Flash->get_TotalFrames(&frames));
  EXPECT_EQ(0, frames);

  // Running again, the control loads what was asked meanwhile; a handler that closes it ends the
  // ticks at once.
  ASSERT_EQ(S_OK, Object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &Site, 0, nullptr, &Site.Position));
  ASSERT_TRUE(PumpUntil([&] { return ReadyState() == 4; }));
  Events.OnEvent = [&](const TEvent& event) {
    if (event.Id == 150 && event.Arguments.at(1) == L"3") {
      EXPECT_EQ(S_OK, Object->Close(OLECLOSE_NOSAVE));
    }
  };
  ASSERT_TRUE(PumpUntil([&] { return !Ticks(Events.Events).empty() && Ticks(Events.Events).back() == L"3"; }));
  const LONG frame = Frame();
  Pump(200);
  EXPECT_EQ(L"3", Ticks(Events.Events).back());
  EXPECT_EQ(frame, Frame());
  Events.OnEvent = nullptr;
}

}  // namespace flash_control_test
