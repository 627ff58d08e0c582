// The barrier at the control's ways in: when memory runs out inside a COM method or a window
// procedure, the caller gets a status, nothing unwinds into it, nothing leaks (the fixture checks
// every reference), and the control works as before afterwards.
#include "flash_control/com/ClassFactory.h"
#include "tests/flash_control/com/ControlDataBytes.h"
#include "tests/flash_control/com/ControlFixture.h"
#include "tests/flash_control/com/FailingAllocations.h"
#include "tests/flash_control/com/TestDib.h"
#include "tests/flash_control/com/TestMovies.h"

namespace flash_control_test {

namespace {

constexpr uint32_t Red = 0xFFFF0000;

class BarrierTest : public ControlTest {
protected:
  void SetUp() override
  {
    ControlTest::SetUp();
    CreateControl();
    FMovie = std::make_unique<TTempFile>(L"barrier_shapes.swf", ShapesMovie());
    LoadMovie(FMovie->Path());
  }

  // Runs `call` with the allocation after `n` successful ones failing, for n = 0, 1, ... until a
  // call needs no allocation that fails; `check` runs after each call, with memory back.
  void EveryAllocationFails(const std::function<HRESULT()>& call, const std::function<void()>& check)
  {
    for (long n = 0;; ++n) {
      HRESULT hr;
      bool struck;
      {
        const auto failing = TFailingAllocations::After(n);
        hr = call();
        struck = failing.Struck();
      }
      SCOPED_TRACE(testing::Message() << "allocation " << n);
      EXPECT_TRUE(hr == S_OK || (struck && hr == E_OUTOFMEMORY)) << std::hex << hr;
      check();
      if (!struck || HasFatalFailure()) return;
    }
  }

  std::wstring MoviePath() const { return FMovie->Path(); }

private:
  std::unique_ptr<TTempFile> FMovie;
};

std::vector<uint8_t> WithMovieText(size_t bytes)
{
  std::vector<uint8_t> state = TransparentControlData();
  // The first value is the Movie text: tag 8, a byte count, the characters.
  const uint32_t count = uint32_t(bytes);
  std::vector<uint8_t> text{8, 0, uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
  text.resize(text.size() + bytes, 'a');
  state.erase(state.begin() + 16, state.begin() + 24);
  state.insert(state.begin() + 16, text.begin(), text.end());
  return state;
}

HRESULT LoadState(IShockwaveFlash& flash, const std::vector<uint8_t>& bytes)
{
  ComPtr<IPersistStreamInit> persist;
  EXPECT_EQ(S_OK, flash.QueryInterface(IID_PPV_ARGS(&persist)));
  ComPtr<IStream> stream;
  EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
  EXPECT_EQ(S_OK, stream->Write(bytes.data(), ULONG(bytes.size()), nullptr));
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  return persist->Load(stream.Get());
}

}  // namespace

TEST_F(BarrierTest, ADrawOutOfMemoryFailsAndTheNextOneDraws)
{
  // Transparent, as the system's host draws the control.
  BSTR mode = SysAllocString(L"Transparent");
  ASSERT_EQ(S_OK, Flash->put_WMode(mode));
  SysFreeString(mode);
  ComPtr<IViewObject> view;
  ASSERT_EQ(S_OK, Flash.As(&view));
  const RECTL bounds{0, 0, 100, 100};
  auto draw = [&](const TDib& dib) {
    return view->Draw(DVASPECT_TRANSPARENT, -1, nullptr, nullptr, nullptr, dib.Dc(), &bounds, nullptr, nullptr, 0);
  };
  TDib dib(100, 100);
  EveryAllocationFails([&] { return draw(dib); },
                       [&] {
                         TDib check(100, 100);
                         ASSERT_EQ(S_OK, draw(check));
                         ASSERT_EQ(Red, check.Pixel(40, 40));
                       });
}

TEST_F(BarrierTest, StateWithATextTooLargeForMemoryIsRefusedWholly)
{
  const std::vector<uint8_t> state = WithMovieText(4 << 20);
  {
    const auto failing = TFailingAllocations::AtLeast(1 << 20);
    EXPECT_EQ(E_OUTOFMEMORY, LoadState(*Flash.Get(), state));
  }
  BSTR mode = nullptr;
  EXPECT_EQ(S_OK, Flash->get_WMode(&mode));
  EXPECT_EQ(L"Window", TakeText(mode)) << "nothing of the refused state was taken";
  EXPECT_EQ(S_OK, LoadState(*Flash.Get(), TransparentControlData()));
  EXPECT_EQ(S_OK, Flash->get_WMode(&mode));
  EXPECT_EQ(L"Transparent", TakeText(mode));
}

TEST_F(BarrierTest, EnumeratorsOutOfMemoryLeakNothing)
{
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(S_OK, Flash.As(&container));
  EveryAllocationFails(
    [&] {
      ComPtr<IEnumConnectionPoints> points, copy;
      HRESULT hr = container->EnumConnectionPoints(&points);
      if (SUCCEEDED(hr)) hr = points->Clone(&copy);
      ComPtr<IConnectionPoint> point;
      ComPtr<IEnumConnections> connections;
      if (SUCCEEDED(hr)) hr = container->FindConnectionPoint(DIID__IShockwaveFlashEvents, &point);
      if (SUCCEEDED(hr)) hr = point->EnumConnections(&connections);
      return hr;
    },
    [] {});
}

TEST_F(BarrierTest, CreatingAControlOutOfMemoryLeavesNothingBehind)
{
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(S_OK, flash_control::CreateClassFactory(IID_PPV_ARGS(&factory)));
  EveryAllocationFails(
    [&] {
      ComPtr<IShockwaveFlash> created;
      return factory->CreateInstance(nullptr, IID_IShockwaveFlash, reinterpret_cast<void**>(created.GetAddressOf()));
    },
    [] {});
}

TEST_F(BarrierTest, WindowProceduresOutOfMemoryCarryOn)
{
  // A load that runs from the control's message window with no memory to be had: it does not
  // complete, and the next one does.
  BSTR url = SysAllocString(MoviePath().c_str());
  ASSERT_EQ(S_OK, Flash->put_Movie(url));
  SysFreeString(url);
  {
    const auto failing = TFailingAllocations::AtLeast(0);
    Pump(100);
  }
  EXPECT_EQ(0, ReadyState());
  LoadMovie(MoviePath());

  // The paint of a windowed control's own window ends its paint however drawing ends.
  TParentWindow parent;
  Site.Windowless = false;
  Site.Window = parent.Handle();
  ActivateWindowless();
  ComPtr<IOleInPlaceObject> inPlace;
  ASSERT_EQ(S_OK, Flash.As(&inPlace));
  HWND window = nullptr;
  ASSERT_EQ(S_OK, inPlace->GetWindow(&window));
  InvalidateRect(window, nullptr, FALSE);
  {
    const auto failing = TFailingAllocations::AtLeast(0);
    UpdateWindow(window);
    EXPECT_TRUE(failing.Struck());
  }
  EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "the window is left to paint again and again";
}

}  // namespace flash_control_test
