/*
 * Gives the player tests OLE and a form to host players on. SetUp registers the in-process class
 * factory from flash_control for the control's class, so creating that class in this process
 * reaches it. MakeControlUnavailable swaps that registration for a static class object that
 * refuses every instance. TearDown destroys the players, revokes whichever registration is left,
 * runs the pending messages, checks that no control lives on, and stops OLE. The free functions
 * write test files and small movies.
 */
#include "tests/flash_player/PlayerFixture.h"

#include <fstream>
#include <iterator>

#include "flash_control/com/ClassFactory.h"
#include "flash_control/com/Module.h"
#include "platform/ComObj.h"
#include "tools/swf/Movie.h"

namespace flash_player_test {

namespace {

// A class object that refuses every instance, as COM does for a class that is not registered.
class TRefusingFactory final : public IClassFactory {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
  {
    // Only IUnknown and IClassFactory are answered; for any other interface the out pointer is
    // cleared.
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // The object is static and keeps no count, so AddRef and Release return fixed values and never
  // free it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void** object) override
  {
    *object = nullptr;
    // The result COM gives for an unregistered class, so the player sees the same failure.
    return REGDB_E_CLASSNOTREG;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// One instance for the whole program, outliving every registration of it.
TRefusingFactory RefusingFactory;

AnsiString TestFolder()
{
  char path[MAX_PATH];
  // GetTempPathA follows TMP and TEMP, so under MovieTest the folder lands inside that test's own
  // folder.
  GetTempPathA(MAX_PATH, path);
  AnsiString folder = AnsiString(path) + "qv_player_test\\";
  // The result is not checked, so an existing folder is reused.
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

}  // namespace

AnsiString WriteTestFile(const AnsiString& name, const std::string& bytes)
{
  const AnsiString path = TestFolder() + name;
  // Written with an explicit length, so bytes holding zeros are written whole.
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  return path;
}

std::string FileBytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string FSCommandMovie(const std::string& command, const std::string& args)
{
  swfwriter::Movie movie({.version = 8, .frame = swfwriter::PxRect(0, 0, 100, 50)});
  // A GetURL to an "FSCommand:" target is how the frame sends the command.
  movie.DoAction(swfwriter::Actions().GetURL("FSCommand:" + command, args));
  movie.ShowFrame();
  const swfwriter::Bytes file = movie.Save();
  // The movie's bytes are copied into a string for WriteTestFile.
  return std::string(file.begin(), file.end());
}

void TEventLog::ReadyStateChange(TObject* sender, int32_t state)
{
  // Each handler records the player that fired it, so tests can tell which one did.
  LastSender = sender;
  Log.push_back(Format("ready %d", state));
}

void TEventLog::FSCommand(TObject* sender, const WideString& command, const WideString& args)
{
  LastSender = sender;
  Log.push_back("fscommand " + command.ToAnsi() + " " + args.ToAnsi());
}

void PlayerTest::SetUp()
{
  // A failed assertion returns from SetUp, leaving the later steps undone.
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  TComPtr<IUnknown> factory;
  ASSERT_EQ(S_OK, flash_control::CreateClassFactory(
                    IID_IUnknown, reinterpret_cast<void**>(factory.GetAddressOf())));
  // The cookie is kept so that TearDown can revoke this registration.
  ASSERT_EQ(S_OK, CoRegisterClassObject(Qv_flashplayer::CLASS_ShockwaveFlash, factory.Get(),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                        &FFactoryCookie));
  // Owned by the application, so Finalize in TearDown destroys it and every player on it.
  Form = new TForm(Application());
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(0, 0, 300, 200);
}

void PlayerTest::TearDown()
{
  // The players go before the class objects are revoked, and their posted messages run before the
  // module's use is checked; OLE is stopped last.
  Application()->Finalize();
  if (FRefusingCookie) CoRevokeClassObject(FRefusingCookie);
  if (FFactoryCookie) CoRevokeClassObject(FFactoryCookie);
  // Messages the controls posted to themselves must not outlive them.
  Application()->ProcessMessages();
  EXPECT_FALSE(flash_control::ModuleInUse()) << "a control still lives";
  OleUninitialize();
}

void PlayerTest::MakeControlUnavailable()
{
  CoRevokeClassObject(FFactoryCookie);
  // Cleared so that TearDown does not revoke this registration a second time.
  FFactoryCookie = 0;
  ASSERT_EQ(S_OK, CoRegisterClassObject(Qv_flashplayer::CLASS_ShockwaveFlash, &RefusingFactory,
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                        &FRefusingCookie));
}

TqvFlashPlayer* PlayerTest::NewPlayer()
{
  // Owned by the form, so it is destroyed with it.
  auto* player = new TqvFlashPlayer(Form);
  player->SetParent(Form);
  player->SetBounds(0, 0, 100, 50);
  return player;
}

void PlayerTest::LoadAndWait(TqvFlashPlayer* player, const AnsiString& path)
{
  player->LoadMovie(0, WideString(path));
  // Polls until the control reports the loaded state; the failure message names the path.
  ASSERT_TRUE(PumpUntil([&] { return player->GetIntegerProp(-525) == 4; }))
    << "the movie did not load: " << path;
}

}  // namespace flash_player_test
