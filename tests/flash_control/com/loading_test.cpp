// Loading: after the call returns, driven by the message loop; ready states and progress; the
// accepted forms of a movie's location and its query variables; layers; damaged movies.
#include <algorithm>

#include "tests/flash_control/com/ControlFixture.h"
#include "tests/flash_control/com/TestDib.h"
#include "tests/flash_control/com/TestMovies.h"
#include "tools/moviegen/Movies.h"

namespace flash_control_test {

namespace {

// Each test starts from a freshly created control that is not activated, so its recorded events
// and property notices start empty.
class LoadingTest : public ControlTest {
protected:
  void SetUp() override
  {
    ControlTest::SetUp();
    CreateControl();
  }

  // Starts at -1, so a getter that fails without writing shows up as -1 as well as a failed
  // expectation.
  LONG TotalFrames()
  {
    LONG frames = -1;
    EXPECT_EQ(S_OK, Flash->get_TotalFrames(&frames));
    return frames;
  }
};

std::wstring FileUrl(std::wstring path)
{
  std::replace(path.begin(), path.end(), L'\\', L'/');
  return L"file:///" + path;
}

// Builds the recorded event with id -609 whose only argument is the state as decimal text, so
// ReadyStateEvent(4) compares equal to {-609, {L"4"}}.
TEvent ReadyStateEvent(LONG state)
{
  return {-609, {std::to_wstring(state)}};
}

}  // namespace

// The states move from 0 to 3 to 4, with progress 100 between them, only while the message loop is
// pumped.
TEST_F(LoadingTest, LoadsAfterTheCallReturnsAndReportsItsProgress)
{
  const TTempFile movie(L"loading_timeline.swf", TimelineMovie());
  BSTR url = SysAllocString(movie.Path().c_str());
  ASSERT_EQ(S_OK, Flash->put_Movie(url));
  SysFreeString(url);

  // Nothing is read inside the call: the control only says it is loading.
  EXPECT_EQ(std::vector<TEvent>{ReadyStateEvent(0)}, Events.Events);
  EXPECT_EQ(0, ReadyState());
  EXPECT_EQ(0, TotalFrames());
  LONG percent = -1;
  EXPECT_EQ(S_OK, Flash->PercentLoaded(&percent));
  EXPECT_EQ(0, percent);

  // PumpUntil drives the message loop, and only there does the file get read.
  ASSERT_TRUE(PumpUntil([this] { return ReadyState() == 4; }));
  const std::vector<TEvent> expected = {
    ReadyStateEvent(0), ReadyStateEvent(3), {1958, {L"100"}}, ReadyStateEvent(4)};
  EXPECT_EQ(expected, Events.Events);
  EXPECT_EQ(5, TotalFrames());
  EXPECT_EQ(S_OK, Flash->PercentLoaded(&percent));
  EXPECT_EQ(100, percent);
  BSTR stored = nullptr;
  EXPECT_EQ(S_OK, Flash->get_Movie(&stored));
  EXPECT_EQ(movie.Path(), TakeText(stored));
  // The property sink must also have been told that the ready state changed, besides the event
  // sink.
  EXPECT_NE(Properties.Changed.end(),
            std::find(Properties.Changed.begin(), Properties.Changed.end(), DISPID_READYSTATE));
}

// The second request restarts at state 0, so the first movie never reports 4.
TEST_F(LoadingTest, AMovieAskedForWhileLoadingCompletesLast)
{
  const TTempFile first(L"loading_first.swf", TimelineMovie());
  const TTempFile second(L"loading_second.swf", ShapesMovie());
  // A handler that asks for the next movie as soon as the first one is interactive: the control
  // says it is complete only once, when the second one has loaded.
  std::vector<LONG> framesWhenComplete;
  Events.OnEvent = [&](const TEvent& event) {
    // Requiring 5 frames and no completion yet makes only the first movie's state 3 trigger the
    // request, because the second movie has 1 frame.
    if (event == ReadyStateEvent(3) && framesWhenComplete.empty() && TotalFrames() == 5) {
      BSTR url = SysAllocString(second.Path().c_str());
      EXPECT_EQ(S_OK, Flash->put_Movie(url));
      SysFreeString(url);
    }
    if (event == ReadyStateEvent(4)) framesWhenComplete.push_back(TotalFrames());
  };
  BSTR url = SysAllocString(first.Path().c_str());
  ASSERT_EQ(S_OK, Flash->put_Movie(url));
  SysFreeString(url);
  // Waiting for 1 frame as well keeps the loop from stopping on the first movie.
  ASSERT_TRUE(PumpUntil([this] { return ReadyState() == 4 && TotalFrames() == 1; }));
  // The extra pump gives a late or duplicate completion the chance to show up before the lists are
  // compared.
  Pump(50);

  EXPECT_EQ(std::vector<LONG>{1}, framesWhenComplete);
  const std::vector<TEvent> expected = {ReadyStateEvent(0), ReadyStateEvent(3),
                                        ReadyStateEvent(0), ReadyStateEvent(3),
                                        {1958, {L"100"}},   ReadyStateEvent(4)};
  EXPECT_EQ(expected, Events.Events);
}

// While events are frozen the load still runs to the end, but the recorder receives nothing. After
// thawing, the same load reports again.
TEST_F(LoadingTest, FrozenEventsAreDropped)
{
  ComPtr<IOleControl> control;
  ASSERT_EQ(S_OK, Flash.As(&control));
  const TTempFile movie(L"loading_frozen.swf", TimelineMovie());
  ASSERT_EQ(S_OK, control->FreezeEvents(TRUE));
  LoadMovie(movie.Path());
  EXPECT_TRUE(Events.Events.empty());
  ASSERT_EQ(S_OK, control->FreezeEvents(FALSE));
  LoadMovie(movie.Path());
  EXPECT_EQ(ReadyStateEvent(4), Events.Events.back());
}

// The demo movies are found by name in the working directory. Each must end with progress 100
// followed by state 4.
TEST_F(LoadingTest, TheDemoMoviesLoadAndPlay)
{
  for (const wchar_t* name : {L"menu.swf", L"zarinelle.swf"}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    // Taking the events first makes the end-relative indexes below refer to this movie's load.
    Events.Take();
    wchar_t path[MAX_PATH];
    GetFullPathNameW(name, MAX_PATH, path, nullptr);
    LoadMovie(path);
    ASSERT_GE(Events.Events.size(), 3u);
    EXPECT_EQ((TEvent{1958, {L"100"}}), Events.Events[Events.Events.size() - 2]);
    EXPECT_EQ(ReadyStateEvent(4), Events.Events.back());
    EXPECT_GE(TotalFrames(), 1);
  }
  // The game scene is animated: its frames advance on the control's timer.
  LONG first = 0, later = 0;
  EXPECT_EQ(S_OK, Flash->CurrentFrame(&first));
  ASSERT_TRUE(PumpUntil([&] { return Flash->CurrentFrame(&later) == S_OK && later != first; }));
}

TEST_F(LoadingTest, ThePlaceholderHeaderOfAnAudioOnlyMovieLoads)
{
  // ffmpeg's audio-only movie states 104857600 bytes and 6000 frames; it has 9233 bytes and 79.
  wchar_t path[MAX_PATH];
  GetFullPathNameW(L"ffmpeg_audio_only.swf", MAX_PATH, path, nullptr);
  LoadMovie(path);
  // The count comes out as 79, not the header's 6000.
  EXPECT_EQ(79, TotalFrames());
}

// Four forms of the same file: native path, forward slashes, file URL and bare name. Each carries
// a query with a drive path as its value, a percent-encoded UTF-8 value and a name with no value.
TEST_F(LoadingTest, AcceptsPathsAndFileUrlsWithTheirQuery)
{
  const TTempFile movie(L"loading_forms.swf", TimelineMovie());
  std::wstring forward = movie.Path();
  std::replace(forward.begin(), forward.end(), L'\\', L'/');
  const std::wstring forms[] = {movie.Path(), forward, FileUrl(movie.Path()), L"loading_forms.swf"};
  for (const std::wstring& form : forms) {
    LoadMovie(form + L"?fileName=D:/media/clip.flv&title=%C3%A9t%C3%A9&flag");
    EXPECT_EQ(5, TotalFrames()) << form;
    EXPECT_EQ(L"D:/media/clip.flv", Variable(L"fileName")) << form;
    EXPECT_EQ(L"\u00E9t\u00E9", Variable(L"title")) << form;
  }

  // FlashVars join the root's variables too.
  BSTR vars = SysAllocString(L"level=3&name=Zed");
  ASSERT_EQ(S_OK, Flash->put_FlashVars(vars));
  SysFreeString(vars);
  LoadMovie(movie.Path());
  EXPECT_EQ(L"Zed", Variable(L"name"));
  EXPECT_EQ(L"", Variable(L"fileName")) << "a new movie starts without the old query";
}

TEST_F(LoadingTest, OnlyPlainLocalPathsAreOpened)
{
  // The same file named through the device and NT namespaces, which could as well name a share, a
  // pipe or a device: refused, where the plain path loads.
  const TTempFile movie(L"loading_device.swf", TimelineMovie());
  std::wstring forward = movie.Path();
  std::replace(forward.begin(), forward.end(), L'\\', L'/');
  // Loading the plain path first means that 0 frames afterwards shows the refused form also
  // replaced the movie that was loaded.
  for (const std::wstring& form : {L"\\\\.\\" + movie.Path(), L"\\??\\" + movie.Path(), L"//./" + forward}) {
    LoadMovie(movie.Path());
    ASSERT_EQ(5, TotalFrames());
    LoadMovie(form);
    EXPECT_EQ(0, TotalFrames()) << form;
  }

  // A video a movie plays: the loader shows its grey placeholder only for the plain path.
  const TTempFile video(L"loading_device.flv", {'F', 'L', 'V', 1, 5});
  const TTempFile loader(L"loading_loader.swf", moviegen::LoaderMovie().Save());
  ComPtr<IViewObject> view;
  ASSERT_EQ(S_OK, Flash.As(&view));
  const RECTL bounds{0, 0, 550, 400};
  // The loader movie takes the video's location from its fileName variable. The pixel at the
  // centre of the 550 by 400 stage is grey when the placeholder is drawn and white when it is not.
  for (const auto& [name, shown] : {std::pair{video.Path(), true}, {L"\\\\.\\" + video.Path(), false}}) {
    LoadMovie(loader.Path() + L"?fileName=" + name);
    TDib dib(550, 400);
    ASSERT_EQ(S_OK, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dib.Dc(), &bounds, nullptr, nullptr, 0));
    EXPECT_EQ(shown ? 0xFF808080u : 0xFFFFFFFFu, dib.Pixel(275, 200)) << name;
  }
}

TEST_F(LoadingTest, AHigherLayerPlaysAboveTheMovie)
{
  const TTempFile base(L"loading_base.swf", TimelineMovie());
  const TTempFile overlay(L"loading_overlay.swf", OverlayMovie());
  LoadMovie(base.Path());
  BSTR url = SysAllocString(overlay.Path().c_str());
  ASSERT_EQ(S_OK, Flash->LoadMovie(1, url));
  SysFreeString(url);
  ASSERT_TRUE(PumpUntil([this] { return ReadyState() == 4; }));

  EXPECT_EQ(5, TotalFrames()) << "layer 0 stays the movie";
  BSTR target = SysAllocString(L"_level1");
  LONG frame = -1;
  EXPECT_EQ(S_OK, Flash->TCurrentFrame(target, &frame));
  EXPECT_EQ(0, frame);
  SysFreeString(target);
  EXPECT_EQ(L"hello", Variable(L"greeting"));
}

TEST_F(LoadingTest, UnreadableAndDamagedMoviesLeaveAnEmptyStage)
{
  const std::vector<uint8_t> good = TimelineMovie();
  std::vector<uint8_t> noise(600);
  uint32_t seed = 1;
  // The fixed seed gives the same noise every run, taking the top byte of each step.
  for (uint8_t& b : noise) b = uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
  // The first four bytes become an uncompressed signature and a version, so the damage lies past
  // the header.
  noise[0] = 'F', noise[1] = 'W', noise[2] = 'S', noise[3] = 8;

  const struct {
    const wchar_t* what;
    std::vector<uint8_t> bytes;
  } damaged[] = {
    {L"empty", {}},
    {L"another signature",
     [&] {
       auto b = good;
       b[0] = 'X';
       return b;
     }()},
    {L"header only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
    {L"cut in the frame rectangle", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
    {L"compressed body that is not zlib",
     [&] {
       auto b = std::vector<uint8_t>(good.begin(), good.begin() + 8);
       b[0] = 'C';
       b.insert(b.end(), 64, 0xAB);
       return b;
     }()},
    {L"noise after the signature", noise},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    const TTempFile file(L"loading_damaged.swf", d.bytes);
    Events.Take();
    LoadMovie(file.Path());
    EXPECT_EQ(0, TotalFrames());
    // Even a damaged file still reports progress 100 just before its final event.
    EXPECT_EQ(TEvent({1958, {L"100"}}), Events.Events.at(Events.Events.size() - 2));
  }

  // Missing files, folders and other schemes load nothing, and replace what was there.
  const TTempFile movie(L"loading_good.swf", good);
  // Each bad location is loaded over a good movie, so 0 frames shows it replaced the movie rather
  // than being ignored.
  for (const wchar_t* url : {L"no_such_movie.swf", L".", L"http://example.com/a.swf", L""}) {
    LoadMovie(movie.Path());
    ASSERT_EQ(5, TotalFrames());
    LoadMovie(url);
    EXPECT_EQ(0, TotalFrames()) << url;
  }
}

}  // namespace flash_control_test
