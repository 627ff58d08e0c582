// The Flash player bound to our Flash control: construction in the window mode "Transparent",
// events by position for several players at once, the method wrappers and their guard, loading
// by path, and the resources a player uses.
#include "tests/flash_player/PlayerFixture.h"

#include "tests/common/ObjectCounts.h"

namespace flash_player_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

TEST_F(PlayerTest, APlayerComesUpActiveWindowlessAndTransparent)
{
  TqvFlashPlayer* player = NewPlayer();
  EXPECT_TRUE(player->GetIsFlashAvailable());
  EXPECT_EQ(L"Transparent", player->GetTextProperty<Qv_flashplayer::dispWMode>());
  EXPECT_NE(nullptr, player->GetControlInterface().Get());
  EXPECT_EQ(player->GetControlInterface().Get(), player->GetControlInterface().Get());
  // Its properties are the control's, by DISPID.
  player->SetIntegerProperty<Qv_flashplayer::dispBackgroundColor>(0x123456);
  EXPECT_EQ(0x123456, player->GetIntegerProperty<Qv_flashplayer::dispBackgroundColor>());
  player->SetBooleanProperty<Qv_flashplayer::dispLoop>(VARIANT_FALSE);
  EXPECT_EQ(VARIANT_FALSE, player->GetBooleanProperty<Qv_flashplayer::dispLoop>());
}

TEST_F(PlayerTest, TwoPlayersShareOneRecordAndEachDeliversItsOwnEvents)
{
  TqvFlashPlayer* first = NewPlayer();
  TqvFlashPlayer* second = NewPlayer();
  TEventLog others;
  first->SetOnFSCommand(Bind<&TEventLog::FSCommand>(&Events));
  first->SetOnReadyStateChange(Bind<&TEventLog::ReadyStateChange>(&Events));
  second->SetOnFSCommand(Bind<&TEventLog::FSCommand>(&others));
  first->LoadMovie(0, WideString(WriteTestFile("first.swf", FSCommandMovie("hello", "one"))));
  second->LoadMovie(0, WideString(WriteTestFile("second.swf", FSCommandMovie("Close", ""))));
  ASSERT_TRUE(PumpUntil([&] {
    return !others.Log.empty() && std::find(Events.Log.begin(), Events.Log.end(),
                                            "fscommand hello one") != Events.Log.end();
  }));
  EXPECT_THAT(Events.Log, Contains("ready 4"));
  EXPECT_THAT(others.Log, ElementsAre("fscommand Close "));
  EXPECT_EQ(second, others.LastSender);
}

TEST_F(PlayerTest, AnUnassignedEventVanishes)
{
  TqvFlashPlayer* player = NewPlayer();
  LoadAndWait(player, WriteTestFile("silent.swf", FSCommandMovie("Close", "")));
  PumpUntil([] { return false; }, 100);
  EXPECT_TRUE(Events.Log.empty());
}

TEST_F(PlayerTest, LoadMoviePassesAnUpperCaseVideoNameOnAsAPlainMovie)
{
  TqvFlashPlayer* player = NewPlayer();
  player->SetOnFSCommand(Bind<&TEventLog::FSCommand>(&Events));
  // A movie under a video's name: only the plain path loads it as it is.
  LoadAndWait(player, WriteTestFile("CLIP.FLV", FSCommandMovie("plain", "")));
  EXPECT_TRUE(PumpUntil([&] { return !Events.Log.empty(); }));
  EXPECT_THAT(Events.Log, ElementsAre("fscommand plain "));
  // The bounds go to the control again.
  EXPECT_EQ(100, player->GrabCurrentFrame2()->Width);
}

TEST_F(PlayerTest, WrappersCallTheControlAndRaiseItsFailures)
{
  TqvFlashPlayer* player = NewPlayer();
  LoadAndWait(player, WriteTestFile("frames.swf", FSCommandMovie("x", "")));
  player->SetVariable(WideString(L"answer"), WideString(L"42"));
  EXPECT_EQ(L"42", player->GetVariable(WideString(L"answer")));
  EXPECT_EQ(100, player->PercentLoaded());
  EXPECT_EQ(VARIANT_TRUE, player->FrameLoaded(0));
  EXPECT_EQ(0, player->CurrentFrame());
  EXPECT_NO_THROW(player->Stop());
  EXPECT_EQ(VARIANT_FALSE, player->IsPlaying());
  EXPECT_THROW(player->TGotoFrame(WideString(L"/"), 99), EOleSysError);
  EXPECT_THROW(player->TGotoLabel(WideString(L"/"), WideString(L"nowhere")), EOleSysError);
}

TEST_F(PlayerTest, AnUnavailablePlayerIgnoresEveryGuardedWrapper)
{
  MakeControlUnavailable();
  TqvFlashPlayer* player = NewPlayer();
  EXPECT_FALSE(player->GetIsFlashAvailable());
  const WideString text(L"x");
  EXPECT_NO_THROW({
    player->SetZoomRect(0, 0, 1, 1);
    player->Zoom(2);
    player->Pan(1, 1, 0);
    player->Play();
    player->Stop();
    player->Back();
    player->Forward();
    player->Rewind();
    player->StopPlay();
    player->GotoFrame(1);
    player->TGotoFrame(text, 1);
    player->TGotoLabel(text, text);
    player->TPlay(text);
    player->TStopPlay(text);
    player->SetVariable(text, text);
    player->TSetProperty(text, 1, text);
    player->TCallFrame(text, 1);
    player->TCallLabel(text, text);
    player->TSetPropertyNum(text, 1, 1.0);
    player->Set_InlineData(nullptr);
    player->LoadMovie(0, text);
    player->SetIntegerProperty<Qv_flashplayer::dispQuality>(1);
    player->DoneFlash();
  });
  // What needs an answer from the control says that there is none.
  EXPECT_THROW(player->CurrentFrame(), EOleError);
  EXPECT_THROW(player->GetVariable(text), EOleError);
}

TEST_F(PlayerTest, PlayersComeAndGoWithoutLeakingObjectsOrReferences)
{
  // The first player makes what lives as long as the process (window classes, the screen).
  delete NewPlayer();
  Application()->ProcessMessages();
  const int gdi = LiveGdiObjects();
  const int windows = LiveWindows();
  for (int i = 0; i < 200; ++i) {
    TqvFlashPlayer* player = NewPlayer();
    player->SetBounds(0, 0, 60 + i % 7, 40);
    delete player;
  }
  Application()->ProcessMessages();
  EXPECT_EQ(gdi, LiveGdiObjects());
  EXPECT_EQ(windows, LiveWindows());
}

}  // namespace
}  // namespace flash_player_test
