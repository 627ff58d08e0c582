// Unit1: the main window. A borderless 746 by 454 window with two Flash players (the game, and the
// 50-pixel title bar whose FSCommands "Close" and "Min" close and minimise the window), three
// border strips, and an invisible area over the title bar's left part that drags the window.
#pragma once

#include "flash_player/Qv_flashplayer.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"

class TMainForm : public TForm {
  QV_CLASS(TMainForm, TForm)
public:
  using TForm::TForm;

  TqvFlashPlayer* Flash = nullptr;
  TqvFlashPlayer* FlashSystemMenu = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image3 = nullptr;
  TImage* WinMove = nullptr;
  TTimer* Timer = nullptr;

  void FormCreate(TObject* Sender);
  void FlashSystemMenuFSCommand(TObject* ASender, const WideString& command,
                                const WideString& args);
  void WinMoveMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void WinMoveMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void TimerTimer(TObject* Sender);

private:
  static void Publish(TPublisher<TMainForm>& p);
};

// The main window, once the application has made it.
extern TMainForm* MainForm;
