// TImage, a control that shows a picture, and TTimer, which fires an event at an interval.
#pragma once

#include "platform/Controls.h"

class TImage : public TGraphicControl {
  QV_CLASS(TImage, TGraphicControl)
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture* GetPicture() const { return FPicture; }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  // Whether the picture is stretched to the control's size or drawn at its own at the top left.
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool Value);

protected:
  void Paint() override;

private:
  static void Publish(TPublisher<TImage>& p);
  void PictureChanged(TObject* Sender);

  TPicture* FPicture;
  bool FStretch = false;
};

// Fires OnTimer every Interval milliseconds while Enabled, on the thread that made it, from its
// message loop. A timer without an interval or a handler does not run.
class TTimer : public TComponent {
  QV_CLASS(TTimer, TComponent)
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  uint32_t GetInterval() const { return FInterval; }
  void SetInterval(uint32_t Value);
  TNotifyEvent GetOnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);

protected:
  virtual void Timer();

private:
  static void Publish(TPublisher<TTimer>& p);
  static LRESULT CALLBACK WndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  void UpdateTimer();

  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  // The message-only window that receives the system timer's messages.
  HWND FWindow = nullptr;
};
