// The base of the Flash player's tests: OLE started, our Flash control's class registered
// in-process, a form to put players on, and small movies written for the test.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flash_player/Qv_flashplayer.h"
#include "platform/Forms.h"

namespace flash_player_test {

// Runs the thread's messages until `done` answers true; false after `timeout` milliseconds.
bool PumpUntil(const std::function<bool()>& done, DWORD timeout = 5000);
// Writes a file into the test's temporary folder and returns its full path.
AnsiString WriteTestFile(const AnsiString& name, const std::string& bytes);
// A one-frame movie whose frame sends the FSCommand `command` with `args`.
std::string FSCommandMovie(const std::string& command, const std::string& args);
// The bytes of a file.
std::string ReadFileBytes(const AnsiString& path);

// What a player's events report.
class TEventLog : public TObject {
public:
  std::vector<std::string> Log;
  TObject* LastSender = nullptr;
  void ReadyStateChange(TObject* sender, int32_t state);
  void FSCommand(TObject* sender, const WideString& command, const WideString& args);
};

class PlayerTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  TqvFlashPlayer* NewPlayer();
  // Loads a movie and waits until the control reports it loaded (ready state 4).
  void LoadAndWait(TqvFlashPlayer* player, const AnsiString& path);
  // Registers a class object for the control's class that refuses to make one, as on a machine
  // without the control.
  void MakeControlUnavailable();

  TForm* Form = nullptr;
  TEventLog Events;

private:
  DWORD FFactoryCookie = 0;
  DWORD FRefusingCookie = 0;
};

}  // namespace flash_player_test
